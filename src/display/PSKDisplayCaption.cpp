// The main window's title, the PSK receive frame's and net box's captions
// and the receive overload warning.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace display::PSKDisplay {

namespace {

void captionRecord(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("PSKDisplay.") + QLatin1String(procedure),
                                  arguments);
}

qint32 &lastOverloadReading()
{
    static qint32 reading = 0;
    return reading;
}

QString programAndVersion()
{
    return QString::fromLatin1(common::kProductName) + QLatin1Char(' ') +
           QString::number(common::kVersionMajor) + QLatin1Char('.') +
           QString::number(common::kVersionMinor) + QLatin1Char('.') +
           QString::number(common::kVersionRevision);
}

QString contestPart()
{
    if (!config::windowLoaded() || config::setupCheck(config::SetupCheck::ContestMode) != 1)
        return {};
    const QString id = config::setupText(config::SetupText::ContestID).trimmed();
    return QStringLiteral(" Contest: ") + (id.isEmpty() ? QStringLiteral("?") : id) +
           QLatin1Char(' ');
}

// The log's path as the title shows it: the operator's home folder as "~",
// so that a title on a shared screen names no home.
QString shownLogPath()
{
    const QString path = QDir::cleanPath(common::Common::GetErrorLogPathname());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home.size() > 1 && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace

void UpdateCaption(double time)
{
    const QDateTime utc = common::UTC::ToDateTime(time);
    captionRecord("UpdateCaption",
                  {platform::formatDate(utc, QStringLiteral("yyyy-mm-dd hh:nn:ss"))});
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateCaption"), [&utc] {
        QString title;
        if (common::Common::GetErrorLogExists()) {
            title = programAndVersion() + QStringLiteral(" >>> Check error log in ") +
                    shownLogPath() + QLatin1Char(' ') + GetInteropCaption();
        } else {
            const QString stamp = platform::formatDate(utc, QStringLiteral("yyyy-mm-dd  hh:nn"));
            const QString station = config::myCallsign(0);
            title = programAndVersion() +
                    (station.isEmpty() ? QString() : QStringLiteral(" for ") + station) +
                    QStringLiteral(" @ ") + stamp + QStringLiteral(" Z") + contestPart() +
                    GetInteropCaption();
        }
        mainwindow::MorvaneMain::instance().setWindowTitle(title);
        UpdateQSOInfoCaption();
    });
}

void SetModeCaptions()
{
    common::trapErrors(QStringLiteral("PSKDisplay.SetModeCaptions"), [] {
        mainwindow::MorvaneMain &m = mainwindow::MorvaneMain::instance();
        const QString n = QString::number(GetCurrentPane());
        m.ReceiveFrame->setTitle(QStringLiteral("Receive Channel ") + n + QStringLiteral(" (") +
                                 psk::PSKXcvr::ReceiveModulationName() + QLatin1Char(')'));
        const bool explain = config::setupCheck(config::SetupCheck::Tooltips) == 1;
        if (explain)
            m.psk().SetTXFreqFromRXFreqCmd->setToolTip(
                QStringLiteral("set transmit frequency to that of receive channel ") + n);
        if (m.psk().TXFreqLock->isChecked()) {
            m.psk().TXFreqLock->setText(QStringLiteral("net ch ") + n);
            if (explain)
                m.psk().TXFreqLock->setToolTip(
                    QStringLiteral("lock transmit frequency that of receive channel ") + n);
        } else {
            m.psk().TXFreqLock->setText(QStringLiteral("net"));
            if (explain)
                m.psk().StartXmitCmd->setToolTip(QStringLiteral("start transmitting"));
        }
    });
}

void UpdateOverloadIndicator(qint32 reading)
{
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateOverloadIndicator"), [reading] {
        mainwindow::MorvaneMain &m = mainwindow::MorvaneMain::instance();
        qint32 &previous = lastOverloadReading();
        if (reading <= 0) {
            SetModeCaptions();
            setFrameCaptionColour(m.ReceiveFrame, QColor(0, 0, 0));
        } else if (previous > 0) {
            m.ReceiveFrame->setTitle(QStringLiteral("Receive soundcard overload!"));
            setFrameCaptionColour(m.ReceiveFrame, QColor(255, 0, 0));
        }
        previous = reading;
    });
}


} // namespace display::PSKDisplay
