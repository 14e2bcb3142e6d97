// CW's view of the transceiver: the mode it asks for, the frequencies the CW
// frames show with the offset, and a partner's move to a CW frequency.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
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
    return value && std::isfinite(*value) ? *value : 0.0;
}

QString dialText(double kHz)
{
    return platform::formatNumber(kHz, QStringLiteral("#######.0"));
}

// The leading number of a text, 0 without one.
double leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() &&
           (trimmed.at(end).isDigit() || trimmed.at(end) == u'.' ||
            (end == 0 && (trimmed.at(0) == u'-' || trimmed.at(0) == u'+'))))
        ++end;
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

QString TargetCWMode()
{
    QString mode = config::cwXcvrMode();
    if (suitelinks::radio::serverConnected(0) &&
        config::cwCheck(config::CwCheck::NoSidebandChange)) {
        const QString radio =
            suitelinks::radio::loadedItemText(suitelinks::radio::ClientItem::RadioMode)
                .trimmed()
                .toUpper();
        if (radio == QLatin1String("CW") || radio == QLatin1String("CW-R"))
            mode = radio;
    }
    return mode;
}

void UpdateReceiveFrequency()
{
    detail::announceStep("UpdateReceiveFrequency");
    common::trapErrors(detail::procedureName("UpdateReceiveFrequency"), [] {
        mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
        if (!main)
            return;
        const double offsetKHz = valueOr0(config::cwOffset()) / 1000.0;
        const double receive = valueOr0(main->frequency.XCVR_RXFreq->text()) + offsetKHz;
        const double transmit = valueOr0(main->frequency.QSOFrequency->text()) + offsetKHz;
        // A label whose caption changes tells the partners and the spot.
        const QString receiveText = platform::formatNumber(receive, QStringLiteral("#,###.000"));
        const QString transmitText = platform::formatNumber(transmit, QStringLiteral("#,###.000"));
        if (main->cw().CWReceiveFreq->text() != receiveText) {
            main->cw().CWReceiveFreq->setText(receiveText);
            main->cw().CWReceiveFreq_change();
        }
        if (main->cw().CWTransmitFreq->text() != transmitText) {
            main->cw().CWTransmitFreq->setText(transmitText);
            main->cw().CWTransmitFreq_change();
        }
    });
}

void SetFreqMode(const QString &frequency, const QString &qsx)
{
    detail::journal("SetFreqMode",
                    {platform::CallJournal::Quote(frequency), platform::CallJournal::Quote(qsx)});
    const QString name = QStringLiteral("CWXcvr.SetFreqMode, theFreq = ") + frequency +
                         QStringLiteral(", theQSX = ") + qsx;
    common::Common::DebugLog(name);
    common::trapErrors(name, [&frequency, &qsx] {
        // A peer's text: nothing is sent for one that is not a frequency.
        const platform::Result<double> kHz = platform::textToDouble(frequency.trimmed());
        if (!kHz || !std::isfinite(*kHz))
            throw int(platform::Err::TypeMismatch);
        const QString dial = dialText(*kHz);
        suitelinks::radio::xcvrFreqMode(dial, TargetCWMode(), QString());
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        if (!main.modes.isMode(common::OperatingMode::CW))
            main.modes.setMode(common::OperatingMode::CW);
        main.frequency.QSOFrequency->setText(dial);
        QCoreApplication::processEvents();
        const double split = leadingNumber(qsx);
        if (split > 0) {
            main.frequency.XCVR_RXFreq->setText(dialText(split));
            suitelinks::radio::setXcvrSplit(qsx, false, false);
        } else {
            main.frequency.XCVR_RXFreq->setText(main.frequency.QSOFrequency->text());
        }
        QCoreApplication::processEvents();
        UpdateReceiveFrequency();
    });
}

} // namespace cw::CWXcvr
