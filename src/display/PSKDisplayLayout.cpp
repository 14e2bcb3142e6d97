// The layout engine's memory of window and display heights per mode, its
// store step, and placing a secondary window on a reasonable screen place.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/Screens.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <optional>

namespace display::PSKDisplay {

namespace {

constexpr qint32 kDefaultDisplayHeight = 1000; // twips
constexpr qint32 kTwipsPerPixel = 15;

int toPixels(qint64 twips)
{
    return int(platform::roundHalfEven(double(twips) / kTwipsPerPixel));
}

bool cwPaneOn()
{
    return config::cwDisplayTransmittedCharacters() != config::CheckValue::Clear;
}

// The remembered-height family of the selected mode: 0 PSK, 1 RTTY, 3 CW,
// 4 Phone; none while no button is set. Buttons in the order 0, 2, 5, 1, 3, 4.
std::optional<int> family()
{
    const mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    static constexpr struct
    {
        std::size_t button;
        int family;
    } kOrder[] = {{0, 0}, {2, 0}, {5, 0}, {1, 1}, {3, 3}, {4, 4}};
    for (const auto &row : kOrder) {
        if (main.modes.ModeButton[row.button]->isChecked())
            return row.family;
    }
    return std::nullopt;
}

bool panelessCW()
{
    return family() == 3 && !cwPaneOn();
}

} // namespace

void ResizeWindow()
{
    record("ResizeWindow");
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    if (main.isMinimized())
        return;
    // Paneless CW has a fixed height; nothing to remember.
    const std::optional<int> m = family();
    if (!m || panelessCW())
        return;
    common::Common::SaveSetting(common::DisplaySettings::LastWindowHeight.at(*m),
                                QString::number(main.outerHeightTwips()));
}

qint32 GetLastDisplayHeight()
{
    record("GetLastDisplayHeight");
    const std::optional<int> m = family();
    if (!m || *m == 4)
        return kDefaultDisplayHeight;
    return common::Common::GetLongSetting(common::DisplaySettings::LastDisplayHeight.at(*m).orElse(
        QString::number(kDefaultDisplayHeight)));
}

qint32 GetLastWindowHeight(qint32 defaultHeight)
{
    record("GetLastWindowHeight", {QString::number(defaultHeight)});
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.GetLastDisplayHeight, DefaultLastWindowHeight = ")
        + QString::number(defaultHeight));
    if (panelessCW()) {
        ResizeQSOInfoPanel();
        return mainwindow::MorvaneMain::instance().PanelessCWWindowHeight();
    }
    const qint32 height = common::Common::GetLongSetting(
        common::DisplaySettings::LastWindowHeight.at(family().value_or(0))
            .orElse(QString::number(defaultHeight)));
    common::Common::DebugLog(QStringLiteral("PSKDisplay.GetLastDisplayHeight, GetLastWindowHeight = ")
                             + QString::number(height));
    return height;
}

void PositionWindow(QWidget *form, qint32 left, qint32 top, qint32 width, qint32 height,
                    bool withSize)
{
    record("PositionWindow",
           {form ? form->objectName() : QStringLiteral("Nothing"), QString::number(left),
            QString::number(top), QString::number(width), QString::number(height),
            platform::CallJournal::Flag(withSize)});
    if (!form) {
        common::Common::ReportProgramError(platform::Err::ObjectVariableNotSet,
                                           QStringLiteral("PSKDisplay.PositionWindow"));
        return;
    }
    form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (common::Common::GetDualMonitor()) {
        const QRect pixels(QPoint(toPixels(left), toPixels(top)),
                           QSize(std::max(toPixels(width), 1), std::max(toPixels(height), 1)));
        bool onMonitor = false;
        for (const QRect &monitor : platform::screens().screens())
            onMonitor = onMonitor || monitor.intersects(pixels);
        if (onMonitor)
            form->move(toPixels(left), toPixels(top));
        else
            form->move(0, 0);
    } else {
        form->move(toPixels(common::Common::ReasonableLeft(left)),
                   toPixels(common::Common::ReasonableTop(top)));
    }
    if (withSize) {
        // Width and height are the outer size.
        const QSize frame = form->frameGeometry().size() - form->size();
        form->resize(std::max(toPixels(width) - frame.width(), 0),
                     std::max(toPixels(height) - frame.height(), 0));
    }
}

} // namespace display::PSKDisplay
