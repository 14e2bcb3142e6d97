#include "common/WindowPlacement.h"

#include "common/Common.h"
#include "common/CommonState.h"
#include "common/SettingsKeys.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/Screens.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace common::Common {

using detail::state;
using common::WindowsSettings;

namespace {

constexpr qint32 kCascadeStepTwips = 360;

QSize primaryScreenTwips()
{
    const QList<QRect> screens = platform::screens().screens();
    if (screens.isEmpty())
        return {};
    return screens.first().size() * kTwipsPerPixel;
}

int toPixels(qint32 twips)
{
    return static_cast<int>(platform::roundHalfEven(double(twips) / kTwipsPerPixel));
}

qint32 halfRounded(int twips)
{
    return static_cast<qint32>(platform::roundHalfEven(twips / 2.0));
}

qint32 reasonablePlace(qint32 value, int screenTwips)
{
    // Whole-number forms of 0.95 and 1.1 keep the limits themselves exact.
    if (state().DualMonitor || (value >= 0 && qint64(value) * 100 <= qint64(screenTwips) * 95))
        return value;
    return 0;
}

qint32 reasonableSize(qint32 value, int screenTwips)
{
    if (value < 0 || (qint64(value) * 10 > qint64(screenTwips) * 11 && !state().DualMonitor))
        return halfRounded(screenTwips);
    return value;
}

QString formName(const QWidget *window)
{
    if (!window->objectName().isEmpty())
        return window->objectName();
    const QString className = QString::fromLatin1(window->metaObject()->className());
    return className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
}

int stateNumber(const QWidget *window)
{
    if (window->isMinimized())
        return 1;
    if (window->isMaximized())
        return 2;
    return 0;
}

bool setStateNumber(QWidget *window, int number)
{
    static constexpr Qt::WindowStates kStates[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                                   Qt::WindowMaximized};
    if (number < 0 || number > 2)
        return false;
    const Qt::WindowStates others =
        window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    window->setWindowState(others | kStates[number]);
    return true;
}

// Left and top are the frame's corner; width and height the window without
// its frame. Qt learns a frame's size only after the window is shown, so an
// outer size restored before that would grow the window by its frame each time.
struct Place
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
};

Place placeOf(const QWidget *window)
{
    const QPoint corner = outerGeometry(window).topLeft();
    return {corner.x() * kTwipsPerPixel, corner.y() * kTwipsPerPixel,
            window->width() * kTwipsPerPixel, window->height() * kTwipsPerPixel};
}

QString placeText(const Place &p)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(p.left).arg(p.top).arg(p.width).arg(p.height);
}

bool save(const platform::SettingKey &key, qint64 value)
{
    return SaveSetting(key, QString::number(value));
}

} // namespace

qint32 ReasonableLeft(qint32 left)
{
    return reasonablePlace(left, primaryScreenTwips().width());
}

qint32 ReasonableTop(qint32 top)
{
    return reasonablePlace(top, primaryScreenTwips().height());
}

qint32 ReasonableWidth(qint32 width)
{
    return reasonableSize(width, primaryScreenTwips().width());
}

qint32 ReasonableHeight(qint32 height)
{
    return reasonableSize(height, primaryScreenTwips().height());
}

QRect outerGeometry(const QWidget *window)
{
    const QWindow *handle = window->isWindow() ? window->windowHandle() : nullptr;
    if (!handle || !handle->handle())
        return window->frameGeometry();
    return window->geometry().marginsAdded(handle->frameMargins());
}

void RestoreWindowPosition(QWidget *window)
{
    const QString procedure = QStringLiteral("Common.RestoreWindowPosition");
    if (!window) {
        ReportProgramError(platform::Err::ObjectVariableNotSet, procedure);
        return;
    }
    const QString name = formName(window);
    DebugLog(QStringLiteral("Common.RestoreWindowPosition Form = ") + name);
    setStateNumber(window, 0);

    const Place current = placeOf(window);
    const Place saved{
        GetLongSetting(WindowsSettings::Left.of(name).orElse(QString::number(current.left))),
        GetLongSetting(WindowsSettings::Top.of(name).orElse(QString::number(current.top))),
        GetLongSetting(WindowsSettings::Width.of(name).orElse(QString::number(current.width))),
        GetLongSetting(WindowsSettings::Height.of(name).orElse(QString::number(current.height)))};

    detail::CommonState &s = state();
    if (s.DualMonitor) {
        const QRect pixels(QPoint(toPixels(saved.left), toPixels(saved.top)),
                           QSize(std::max(toPixels(saved.width), 1),
                                 std::max(toPixels(saved.height), 1)));
        bool onMonitor = false;
        for (const QRect &monitor : platform::screens().screens())
            onMonitor = onMonitor || monitor.intersects(pixels);
        if (onMonitor) {
            window->move(toPixels(saved.left), toPixels(saved.top));
        } else {
            // The offsets are 16-bit: a cascade past 32767 twips is an overflow.
            if (s.WindowCascadeLeft > 32767 - kCascadeStepTwips
                || s.WindowCascadeTop > 32767 - kCascadeStepTwips) {
                ReportProgramError(platform::Err::Overflow, procedure);
                return;
            }
            s.WindowCascadeLeft = static_cast<qint16>(s.WindowCascadeLeft + kCascadeStepTwips);
            s.WindowCascadeTop = static_cast<qint16>(s.WindowCascadeTop + kCascadeStepTwips);
            window->move(toPixels(s.WindowCascadeLeft), toPixels(s.WindowCascadeTop));
        }
    } else {
        window->move(toPixels(ReasonableLeft(saved.left)), toPixels(ReasonableTop(saved.top)));
    }

    if (window->minimumSize() != window->maximumSize())
        window->resize(std::max(toPixels(ReasonableWidth(saved.width)), 0),
                       std::max(toPixels(ReasonableHeight(saved.height)), 0));

    const qint16 windowState =
        GetIntegerSetting(WindowsSettings::WindowstateRead.of(name).orElse(
            QString::number(stateNumber(window))));
    if (!setStateNumber(window, windowState)) {
        ReportProgramError(platform::Err::InvalidPropertyValue, procedure);
        return;
    }

    if (!GetDebug())
        return;
    DebugLog(QStringLiteral("Common.RestoreWindowPosition: ") + name
             + QStringLiteral(", DualMonitor = ")
             + (s.DualMonitor ? QStringLiteral("True") : QStringLiteral("False")));
    DebugLog(QStringLiteral("   from registry = ") + placeText(saved));
    DebugLog(QStringLiteral("   restored to   = ") + placeText(placeOf(window)));
    DebugLog(QStringLiteral("   WindowState   = ") + QString::number(stateNumber(window)));
}

void SaveWindowPosition(QWidget *window)
{
    const QString procedure = QStringLiteral("Common.SaveWindowPosition");
    if (!window) {
        ReportProgramError(platform::Err::ObjectVariableNotSet, procedure);
        return;
    }
    const QString name = formName(window);
    const int remembered = stateNumber(window);
    DebugLog(QStringLiteral("Common.SaveWindowPosition Form = ") + name);
    DebugLog(QStringLiteral("   WindowState   = ") + QString::number(remembered));
    if (!save(WindowsSettings::WindowState.of(name), remembered)) {
        ReportProgramError(platform::Err::PathFileAccessError, procedure);
        return;
    }

    if (remembered != 0) {
        setStateNumber(window, 0);
        QCoreApplication::processEvents();
        for (int attempt = 0; attempt < 10 && !window->isVisible(); ++attempt) {
            QThread::msleep(1);
            QCoreApplication::processEvents();
        }
    }

    const Place place = placeOf(window);
    const bool saved = save(WindowsSettings::Left.of(name), place.left)
                       && save(WindowsSettings::Top.of(name), place.top)
                       && save(WindowsSettings::Height.of(name), place.height)
                       && save(WindowsSettings::Width.of(name), place.width);
    if (!saved) {
        ReportProgramError(platform::Err::PathFileAccessError, procedure);
        return;
    }
    DebugLog(QStringLiteral("   Left   = ") + QString::number(place.left));
    DebugLog(QStringLiteral("   Top    = ") + QString::number(place.top));
    DebugLog(QStringLiteral("   Height = ") + QString::number(place.height));
    DebugLog(QStringLiteral("   Width  = ") + QString::number(place.width));
    DebugLog(QStringLiteral("Common.SaveWindowPosition complete"));

    setStateNumber(window, remembered);
}

} // namespace common::Common
