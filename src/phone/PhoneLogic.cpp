/*
 * Works out the Phone tab's frequencies, modes, voice-file names and PTT lines from plain texts
 * and numbers. Frequencies are in kHz and offsets in Hz, so an offset is divided by 1000 before it
 * is added. The functions return results for the caller to apply and change no control. Only
 * AnnounceRing keeps state: a fixed ring that is filled at one index and emptied at the other.
 */
#include "phone/PhoneLogic.h"

#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

namespace phone {

namespace {

const QString kLabelPattern = QStringLiteral("#,###.000");
const QString kBoxPattern = QStringLiteral("#######.0");

double numberOrZero(const QString &text)
{
    return platform::textToDouble(text).valueOr(0.0);
}

double offsetKHz(const QString &offsetHz)
{
    return double(platform::textToSingle(offsetHz, platform::currentSymbols()).valueOr(0.0f)) /
           1000.0;
}

} // namespace

bool FreqIsUSB(double frequencyKHz)
{
    // The tests run from the top down, each relying on the one before. Exactly 10000 kHz is still
    // lower sideband, 5000 up to but not including 6000 is upper, and anything below 5000 is
    // lower.
    if (frequencyKHz > 10000.0)
        return true;
    if (frequencyKHz >= 6000.0)
        return false;
    return frequencyKHz >= 5000.0;
}

PhoneFrequencies phoneFrequencies(const QString &xcvrMode, const QString &receiveKHz,
                                  const QString &qsoKHz, const QString &offsetHz)
{
    const double receive = numberOrZero(receiveKHz);
    const double qso = numberOrZero(qsoKHz);
    // The receive frequency decides the shift for both labels, even when the QSO frequency lies on
    // the other side of a band limit. Receiving on 14200 in SSB with an offset of 1500 Hz gives
    // 14198.5; on 7200 it gives 7201.5.
    const bool upperSideband = xcvrMode.toUpper() == QLatin1String("SSB") && FreqIsUSB(receive);
    const double shift = (upperSideband ? -1.0 : 1.0) * offsetKHz(offsetHz);
    return {platform::formatNumber(receive + shift, kLabelPattern),
            platform::formatNumber(qso + shift, kLabelPattern)};
}

QString phoneModeForRadioMode(const QString &radioMode)
{
    QString mode = radioMode.toLower();
    // Variants that merely begin with am or fm are cut to two letters, so "FM-N" selects FM.
    // Sideband names must match whole.
    if (mode.startsWith(QLatin1String("am")) || mode.startsWith(QLatin1String("fm")))
        mode.truncate(2);
    if (mode == QLatin1String("lsb") || mode == QLatin1String("usb") || mode == QLatin1String("ssb"))
        return QStringLiteral("SSB");
    if (mode == QLatin1String("am"))
        return QStringLiteral("AM");
    if (mode == QLatin1String("fm"))
        return QStringLiteral("FM");
    return {};
}

QString xcvrModeToSend(const QString &comboText, const QString &frequencyKHz)
{
    if (comboText != QLatin1String("SSB"))
        return comboText;
    // A frequency that is no number counts as 0 and so sends LSB.
    return FreqIsUSB(numberOrZero(frequencyKHz)) ? QStringLiteral("USB") : QStringLiteral("LSB");
}

std::optional<PublishedFrequency> publishedFrequency(const QString &caption)
{
    const platform::Result<double> kHz = platform::textToDouble(caption);
    // Zero and negative values are refused too, so a blank or cleared label publishes nothing.
    if (!kHz || *kHz <= 0.0)
        return std::nullopt;
    return PublishedFrequency{platform::formatNumber(*kHz / 1000.0, QStringLiteral("###.######")),
                              platform::formatNumber(*kHz, QStringLiteral("###,###.0"))};
}

platform::Result<std::optional<SpotMove>> spotMove(const QString &mode, const QString &frequencyKHz,
                                                   const QString &qsxKHz, const QString &offsetHz)
{
    using Move = std::optional<SpotMove>;
    // The mode is judged first: an unknown mode gives an empty success even when the frequency is
    // no number.
    const QString upper = mode.toUpper();
    SpotMove move;
    double sign = 1.0;
    if (upper == QLatin1String("USB")) {
        move.comboMode = QStringLiteral("SSB");
        // Only USB shifts down; LSB, AM and FM keep the sign of +1.
        sign = -1.0;
    } else if (upper == QLatin1String("LSB")) {
        move.comboMode = QStringLiteral("SSB");
        move.phoneBeforeFrequency = true;
    } else if (upper == QLatin1String("AM") || upper == QLatin1String("FM")) {
        move.comboMode = upper;
        move.phoneBeforeFrequency = true;
    } else {
        return Move{};
    }
    const platform::Result<double> frequency = platform::textToDouble(frequencyKHz);
    if (!frequency)
        return platform::Result<Move>::failure(platform::Err::TypeMismatch);
    // An offset that does not convert to a 16-bit whole number counts as 0 rather than failing the
    // move.
    const double offset = platform::textToInt16(offsetHz).valueOr(0);
    // USB at 14200 with an offset of 1500 gives 14200 - 1.5 = 14198.5; LSB at 7200 gives 7201.5.
    move.qsoKHz = platform::formatNumber(*frequency + sign * offset / 1000.0, kBoxPattern);
    const double qsx = platform::leadingNumber(qsxKHz);
    move.split = qsx > 0.0;
    // The QSX frequency is used as it stands, without the offset.
    move.receiveKHz = move.split ? platform::formatNumber(qsx, kBoxPattern) : move.qsoKHz;
    return Move{move};
}

namespace MixerModule {
QString StripAtNull(const QString &text)
{
    const qsizetype end = text.indexOf(QChar(0));
    // Differs from DeNull, which returns the whole text when there is no NUL; the two cannot be
    // exchanged.
    return end < 0 ? QString() : text.left(end);
}
} // namespace MixerModule

QStringList announceFileNames(const QString &text, bool phonetic)
{
    QStringList names;
    // With phonetic set, "K1/" gives "k_phonetic", "1" and "slash": only letters have a phonetic
    // form.
    for (QChar c : text) {
        // The slashed zero is taken before lower-casing, which would turn it
        // into another letter.
        c = c.unicode() == 216 ? QLatin1Char('0') : c.toLower();
        const char16_t code = c.unicode();
        if (code >= u'a' && code <= u'z')
            names << (phonetic ? QString(c) + QStringLiteral("_phonetic") : QString(c));
        else if (code >= u'0' && code <= u'9')
            names << QString(c);
        else if (code == u'/')
            names << QStringLiteral("slash");
        else if (code == u' ')
            names << QStringLiteral("space");
    }
    return names;
}

QString DeNull(const QString &text)
{
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

void AnnounceRing::reset()
{
    m_entries = {};
    m_in = 0;
    m_out = 0;
}

bool AnnounceRing::enqueue(const QString &path)
{
    Entry &entry = m_entries[m_in];
    // The slot about to be filled is still waiting to be played, so all 256 are taken. The inUse
    // flag tells full from empty, as m_in equals m_out in both cases.
    if (entry.inUse)
        return false;
    entry = {true, path};
    m_in = (m_in + 1) % kSize;
    return true;
}

QString AnnounceRing::takeNext()
{
    Entry &entry = m_entries[m_out];
    // The path is moved out before the slot is cleared; the other order would lose it.
    QString path = std::move(entry.pathname);
    entry = {};
    // Advances even if the slot was empty, which would put m_out ahead of m_in; hence the need for
    // hasNext() first.
    m_out = (m_out + 1) % kSize;
    return path;
}

std::vector<PttLine> pttLines(common::PttMethod method, qint16 cwKeyingMode)
{
    using common::PttMethod;
    switch (method) {
    case PttMethod::DTR:
        return {PttLine::Dtr};
    case PttMethod::RTS:
        return {PttLine::Rts};
    case PttMethod::RTSAndDTR:
        // When CW keys on one line of this port, Phone gets only the other: with CW on RTS, PTT
        // uses DTR alone.
        if (cwKeyingMode == kCwKeyingPttPortRts)
            return {PttLine::Dtr};
        if (cwKeyingMode == kCwKeyingPttPortDtr)
            return {PttLine::Rts};
        return {PttLine::Rts, PttLine::Dtr};
    // Neither method keys a serial line, so the result is empty.
    case PttMethod::None:
    case PttMethod::XcvrControl:
        break;
    }
    return {};
}

} // namespace phone
