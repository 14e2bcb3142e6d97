// The control explanations of the program's six main windows, switched off
// and on together, and the receive panes' explanations for each mode.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"

#include <QPointer>
#include <QTextEdit>

#include <vector>

namespace display::PSKDisplay {

namespace {

constexpr std::size_t kTipWindows = 6;

// The designed explanations, per control. Kept by the control itself, not by
// its place among its siblings: the layout raises controls, which reorders them.
struct SavedTip
{
    QPointer<QWidget> control;
    QString tip;
};

std::array<std::vector<SavedTip>, kTipWindows> &savedTips()
{
    static std::array<std::vector<SavedTip>, kTipWindows> tips;
    return tips;
}

// In the order the explanations are saved: main, configuration, Macros,
// macro editor, monitor, heard. Referring to a window creates it hidden.
std::array<QWidget *, kTipWindows> tipWindows()
{
    const ShellLinks &shell = shellLinks();
    QWidget *main = shell.controls().window;
    QWidget *configuration = &config::window();
    const std::array<QWidget *, kTipWindows - 2> others = shell.tooltipWindows();
    return {main, configuration, others[0], others[1], others[2], others[3]};
}

QList<QWidget *> controlsOf(QWidget *window)
{
    return window->findChildren<QWidget *>();
}

void blank(QWidget *window)
{
    for (QWidget *control : controlsOf(window))
        control->setToolTip(QString());
}

void restore(std::size_t index)
{
    for (const SavedTip &saved : savedTips()[index]) {
        if (saved.control)
            saved.control->setToolTip(saved.tip);
    }
}

bool explanationsOn()
{
    return config::setupCheck(config::SetupCheck::Tooltips) == 1;
}

} // namespace

void SaveToolTips()
{
    const auto windows = tipWindows();
    for (std::size_t w = 0; w < kTipWindows; ++w) {
        std::vector<SavedTip> &tips = savedTips()[w];
        tips.clear();
        for (QWidget *control : controlsOf(windows[w]))
            tips.push_back({control, control->toolTip()});
    }
}

void InitializeTooltips()
{
    detail::announce("InitializeTooltips");
    common::trapErrors(QStringLiteral("PSKDisplay.InitializeTooltips"), [] {
        SaveToolTips();
        // Unticking the box runs its handler, which blanks them all.
        if (!common::Common::GetBooleanSetting(common::GeneralTabKeys::ShowTooltips))
            config::setSetupCheck(config::SetupCheck::Tooltips, 0);
    });
}

void ClearToolTips()
{
    const auto windows = tipWindows();
    for (QWidget *window : windows)
        blank(window);
}

void RestoreToolTips()
{
    restore(0);
    const qint16 mode = shellLinks().currentMode();
    if (mode >= 0 && mode < common::OperatingMode::kCount)
        UpdateDisplayToolTips(common::isPskMode(mode) ? 0 : mode);
    for (std::size_t w = 1; w < kTipWindows; ++w)
        restore(w);
    const qint16 pane = GetCurrentPane();
    SetReceivePane(pane);
    SetPaneSuspended(pane, PaneSuspended(pane));
    // The other panes' identity boxes explain their own state too; the copy
    // saved at start-up predates the layout that first set them.
    for (qint16 other = 0; other < 3; ++other) {
        if (other != pane)
            UpdatePanelToolTip(other);
    }
}

void SetControlToolTip(QWidget *control, const QString &tip)
{
    bool saved = false;
    for (std::vector<SavedTip> &tips : savedTips()) {
        for (SavedTip &entry : tips) {
            if (entry.control == control) {
                entry.tip = tip;
                saved = true;
            }
        }
    }
    // Before the explanations are saved, the text is simply the designed one.
    if (!saved || explanationsOn())
        control->setToolTip(tip);
}

void UpdateDisplayToolTips(qint16 mode)
{
    common::trapErrors(QStringLiteral("PSKDisplay.UpdateDisplayToolTips"), [&] {
        auto &panes = shellLinks().panes()->Display;
        if (!explanationsOn()) {
            for (QTextEdit *pane : panes)
                pane->setToolTip(QString());
            return;
        }
        if (common::isPskMode(mode)) {
            for (std::size_t i = 0; i < panes.size(); ++i)
                panes[i]->setToolTip(QStringLiteral("information received from channel ")
                                     + QString::number(i));
        } else if (mode == common::OperatingMode::RTTY) {
            panes[0]->setToolTip(QStringLiteral("information received from the MMTTY engine"));
            panes[1]->setToolTip(QStringLiteral("information received from the RTTY modem"));
            panes[2]->setToolTip(QStringLiteral("information received from the Sorrelin engine"));
        } else if (mode == common::OperatingMode::CW) {
            panes[0]->setToolTip(QStringLiteral("information received from the CW modem"));
        }
    });
}

} // namespace display::PSKDisplay
