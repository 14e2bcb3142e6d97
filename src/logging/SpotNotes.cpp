/*
 * Composes the texts of an outgoing spot: the mode word, the frequency and the parts of its notes.
 * The functions work on their arguments alone and keep no state. Grid, split and reference notes
 * come back empty when there is nothing to say, and joinNotes() skips empty parts, so no stray
 * comma appears.
 */
#include "logging/SpotNotes.h"

#include "position/DXGridModule.h"

#include <cmath>

namespace logging {

namespace {

constexpr qint16 kPSK31 = 0, kRTTY = 1, kPSK63 = 2, kCW = 3, kPhone = 4, kPSK125 = 5;
constexpr double kVhfKHz = 50000;
constexpr float kQsxKHz = 9.9f;

bool isPsk(qint16 mode)
{
    return mode == kPSK31 || mode == kPSK63 || mode == kPSK125;
}

// Standard form, a point left at the end by the pattern dropped.
QString plainNumber(double value, const char *pattern)
{
    QString text =
        platform::formatNumber(value, QLatin1String(pattern), platform::standardSymbols());
    // "##.#" turns 2 into "2.", which has to read "2".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

QString modeWord(qint16 mode, bool qpsk, const QString &phoneMode)
{
    const QString q = qpsk ? QStringLiteral("Q") : QString();
    switch (mode) {
    case kPSK31:
        return q + QStringLiteral("PSK31");
    case kPSK63:
        return q + QStringLiteral("PSK63");
    case kPSK125:
        return q + QStringLiteral("PSK125");
    case kRTTY:
        return QStringLiteral("RTTY");
    case kCW:
        return QStringLiteral("CW");
    case kPhone:
        return phoneMode;
    default:
        return QString();
    }
}

QString spotFrequencyText(double kHz, const platform::NumberSymbols &symbols)
{
    // A double surely holds 15 significant digits, so 14070.15 shows no binary remainder.
    constexpr int kDigits = 15;
    return platform::generalNumberText(kHz, kDigits, symbols);
}

QString gridNote(double receiveKHz, const QString &ownGrid, const QString &dxGrid,
                 const QString &propagation, qint16 format)
{
    if (receiveKHz <= kVhfKHz)
        return QString();
    const QString own = position::DXGridModule::formatgrid(ownGrid);
    const bool dxValid = position::DXGridModule::IsGridSquare(dxGrid);
    const QString dx = position::DXGridModule::formatgrid(dxGrid);
    // Tested before the forms below, so none of them is built with an empty own grid.
    if (own.isEmpty())
        return dxValid ? dx : QString();
    if (!dxValid)
        return QLatin1Char('>') + own;
    if (format == 1)
        return own + QLatin1Char('<') + propagation.trimmed().toUpper() + QLatin1Char('>') + dx;
    return dx + QLatin1Char('>') + own;
}

QString splitNote(qint16 mode, double receiveKHz, double transmitKHz)
{
    if (receiveKHz == 0 || transmitKHz == 0)
        return QString();
    // Narrowed to float to match the thresholds: 14030.3 - 14030 is slightly under 0.3 as a
    // double, but rounds to 0.3f and so counts as a split.
    const float difference = float(transmitKHz - receiveKHz);
    const float threshold = mode == kPSK31    ? 0.031f
                            : mode == kPSK63  ? 0.063f
                            : mode == kPSK125 ? 0.125f
                                              : 0.3f;
    const float size = std::fabs(difference);
    if (size < threshold)
        return QString();
    if (size <= kQsxKHz) {
        // PSK splits can be under 0.1 kHz, so they need three decimals: 0.05 gives ".05".
        return (difference < 0 ? QStringLiteral("dn ") : QStringLiteral("up ")) +
               plainNumber(double(size), isPsk(mode) ? "##.###" : "##.#");
    }
    // Beyond 9.9 kHz the note names the transmit frequency itself, not the offset.
    return QStringLiteral("QSX ") + plainNumber(transmitKHz, "#######.#");
}

QString referenceNote(const QString &iota, const QString &sota, const QString &pota,
                      const QString &wwff)
{
    const std::pair<const char *, QString> references[] = {
        {"IOTA ", iota.trimmed()}, {"SOTA ", sota.trimmed()},
        {"POTA ", pota.trimmed()}, {"WWFF ", wwff.trimmed()}};
    QStringList present;
    QString kind;
    for (const auto &[word, reference] : references) {
        if (!reference.isEmpty()) {
            present << reference;
            // Holds the word of the last reference found, which is the right one only because it
            // is used when exactly one is present.
            kind = QLatin1String(word);
        }
    }
    const QString joined = present.join(QLatin1Char(' '));
    return (present.size() == 1 ? kind + joined : joined).trimmed().toUpper();
}

QString joinNotes(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(", "));
}

} // namespace logging
