// CW's view of the transceiver: the mode it asks for, the frequencies the CW
// frames show with the offset, and a partner's move to a CW frequency.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace cw::CWXcvr {

namespace {

// A box's number; 0 when it holds none.
double valueOr0(const QString &text)
{
    const platform::Result<double> value = platform::textToDouble(text.trimmed());
    // An infinite or NaN value counts as no number too, so it cannot spread into the frequencies
    // computed from it.
    return value && std::isfinite(*value) ? *value : 0.0;
}

QString dialText(double kHz)
{
    // One decimal and no thousands separator, so 7030 becomes 7030.0.
    return platform::formatNumber(kHz, QStringLiteral("#######.0"));
}

// The leading number of a text, 0 without one.
double leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // Takes digits and points, and a sign only in first place: "14027.5 up" gives 14027.5, while
    // "up 2" stops at once and gives 0.
    while (end < trimmed.size() &&
           (trimmed.at(end).isDigit() || trimmed.at(end) == u'.' ||
            (end == 0 && (trimmed.at(0) == u'-' || trimmed.at(0) == u'+'))))
        ++end;
    bool ok = false;
    // The scan lets "1.2.3" through whole; the conversion then refuses it and the result is 0.
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

QString TargetCWMode()
{
    QString mode = config::cwXcvrMode();
    // The transceiver's own mode is looked at only while the link is connected and the option is
    // ticked; otherwise the configured mode stands.
    if (suitelinks::radio::serverConnected(0) &&
        config::cwCheck(config::CwCheck::NoSidebandChange)) {
        const QString radio =
            suitelinks::radio::loadedItemText(suitelinks::radio::ClientItem::RadioMode)
                .trimmed()
                .toUpper();
        // Trimmed and in upper case, so " cw-r " matches as well. Another mode, such as USB,
        // leaves the configured choice in place.
        if (radio == QLatin1String("CW") || radio == QLatin1String("CW-R"))
            mode = radio;
    }
    return mode;
}

void UpdateReceiveFrequency()
{
    detail::announceStep("UpdateReceiveFrequency");
    common::trapErrors(detail::procedureName("UpdateReceiveFrequency"), [] {
        const ShellLinks &links = shellLinks();
        CwPanel *panel = links.panel();
        if (!panel)
            return;
        // The offset is in Hz and the boxes in kHz: an offset of 600 adds 0.6, so 7030 is shown as
        // 7,030.600.
        const double offsetKHz = valueOr0(config::cwOffset()) / 1000.0;
        const double receive = valueOr0(links.receiveFrequency()) + offsetKHz;
        const double transmit = valueOr0(links.qsoFrequency()) + offsetKHz;
        // A label whose caption changes tells the partners and the spot.
        const QString receiveText = platform::formatNumber(receive, QStringLiteral("#,###.000"));
        const QString transmitText = platform::formatNumber(transmit, QStringLiteral("#,###.000"));
        // Compared as formatted text, so a change too small to alter the third decimal calls no
        // handler. The handler is called by hand after the caption is set.
        if (panel->CWReceiveFreq->text() != receiveText) {
            panel->CWReceiveFreq->setText(receiveText);
            panel->CWReceiveFreq_change();
        }
        if (panel->CWTransmitFreq->text() != transmitText) {
            panel->CWTransmitFreq->setText(transmitText);
            panel->CWTransmitFreq_change();
        }
    });
}

void SetFreqMode(const QString &frequency, const QString &qsx)
{
    // Carries both arguments because it serves twice, as the debug line and as the name the error
    // trap is given.
    const QString name = QStringLiteral("CWXcvr.SetFreqMode, theFreq = ") + frequency +
                         QStringLiteral(", theQSX = ") + qsx;
    common::Common::DebugLog(name);
    common::trapErrors(name, [&frequency, &qsx] {
        // A peer's text: nothing is sent for one that is not a frequency.
        const platform::Result<double> kHz = platform::textToDouble(frequency.trimmed());
        if (!kHz || !std::isfinite(*kHz))
            throw int(platform::Err::TypeMismatch);
        // One text goes to both the transceiver and the frequency box, so the two agree to the
        // same decimal.
        const QString dial = dialText(*kHz);
        suitelinks::radio::xcvrFreqMode(dial, TargetCWMode(), QString());
        const ShellLinks &links = shellLinks();
        if (!links.isMode(common::OperatingMode::CW))
            links.selectMode(common::OperatingMode::CW);
        links.setQsoFrequency(dial);
        // Waiting events run here, so other handlers may change the boxes before the receive
        // frequency is written.
        QCoreApplication::processEvents();
        const double split = leadingNumber(qsx);
        // Zero, a negative number or text without a leading number means no split. A QSX of
        // "14027" sets the receive box to 14027.0, while the transceiver link gets the text as it
        // came.
        if (split > 0) {
            links.setReceiveFrequency(dialText(split));
            suitelinks::radio::setXcvrSplit(qsx, false, false);
        } else {
            // Read back from the box rather than taken from the dial text, so receive follows
            // whatever the events above left there.
            links.setReceiveFrequency(links.qsoFrequency());
        }
        QCoreApplication::processEvents();
        // Comes last, when both boxes hold their final values, because the CW frames are computed
        // from them.
        UpdateReceiveFrequency();
    });
}

} // namespace cw::CWXcvr
