// The main window's title, the PSK receive frame's and net box's captions
// and the receive overload warning.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QGroupBox>

namespace display::PSKDisplay {

namespace {

// Kept between calls so that UpdateOverloadIndicator can tell a first overload reading from a
// repeated one.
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
    // Empty until the window has loaded, and while contest mode is off. An ID that is blank once
    // trimmed shows as "?", giving " Contest: ? ".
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
    // The slash after the home folder keeps a neighbour from matching: with home "/home/op",
    // "/home/op/logs/e.txt" becomes "~/logs/e.txt", while "/home/op2/e.txt" stays whole. A home of
    // just "/" is not shortened.
    if (home.size() > 1 && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace

void UpdateCaption(double time)
{
    const QDateTime utc = common::UTC::ToDateTime(time);
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateCaption"), [&utc] {
        QString title;
        // While an error log exists its path takes the place of the callsign, time and contest,
        // until a later call finds no log.
        if (common::Common::GetErrorLogExists()) {
            title = programAndVersion() + QStringLiteral(" >>> Check error log in ") +
                    shownLogPath() + QLatin1Char(' ') + GetInteropCaption();
        } else {
            // In this format "mm" is the month and "nn" the minutes, as in "2024-03-05  14:07".
            const QString stamp = platform::formatDate(utc, QStringLiteral("yyyy-mm-dd  hh:nn"));
            const QString station = config::myCallsign(0);
            title = programAndVersion() +
                    (station.isEmpty() ? QString() : QStringLiteral(" for ") + station) +
                    QStringLiteral(" @ ") + stamp + QStringLiteral(" Z") + contestPart() +
                    GetInteropCaption();
        }
        shellLinks().controls().window->setWindowTitle(title);
        UpdateQSOInfoCaption();
    });
}

void SetModeCaptions()
{
    common::trapErrors(QStringLiteral("PSKDisplay.SetModeCaptions"), [] {
        const QString n = QString::number(GetCurrentPane());
        shellLinks().controls().receiveFrame->setTitle(
            QStringLiteral("Receive Channel ") + n + QStringLiteral(" (") +
            shellLinks().pskReceiveModulationName() + QLatin1Char(')'));
        shellLinks().showPskNetChannel(n, config::setupCheck(config::SetupCheck::Tooltips) == 1);
    });
}

void UpdateOverloadIndicator(qint32 reading)
{
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateOverloadIndicator"), [reading] {
        QGroupBox *frame = shellLinks().controls().receiveFrame;
        // A reference, so the assignment at the end updates the remembered reading for the next
        // call.
        qint32 &previous = lastOverloadReading();
        if (reading <= 0) {
            // The warning replaced the frame's title, so the normal one is built again before the
            // colour goes back to black.
            SetModeCaptions();
            setFrameCaptionColour(frame, QColor(0, 0, 0));
        } else if (previous > 0) {
            // Shown only from the second positive reading in a row: of the readings 0, 5, 7, 0,
            // the 5 changes nothing, the 7 warns and the last 0 restores the caption.
            frame->setTitle(QStringLiteral("Receive soundcard overload!"));
            setFrameCaptionColour(frame, QColor(255, 0, 0));
        }
        // Stored last: set any earlier, a single positive reading would already count as repeated.
        previous = reading;
    });
}


} // namespace display::PSKDisplay
