// The RTTY tab's engine-window and tuning-display frames. The window options
// take effect when the engine starts, so a running engine is restarted.
#include "common/ErrorTrap.h"
#include "rtty/settings/RttyTab.h"
#include "config/tabs/TabWidgets.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyShellLinks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace config {

namespace {

namespace MMTTYModule = rtty::MMTTYModule;

bool engineRttyModeSet()
{
    return rtty::shellLinks().modeIsRtty();
}

} // namespace

// The option is saved before the test, so it is kept even when no restart follows. With the engine
// box clear, or the shell in a mode other than RTTY, the save is all that happens.
void RttyTab::MMTTYEngineWindowEnabled_Click()
{
    common::trapErrors(tabHandler("MMTTYEngineWindowEnabled_Click"), [this] {
        MMTTYModule::SaveMMTTYEngineWindowEnabled();
        if (!MMTTYEnabled->isChecked() || !engineRttyModeSet())
            return;
        // Enabled again when the restarted engine answers.
        MMTTYEngineWindowEnabled->setEnabled(false);
        // The on-top box is locked along with this one because its handler runs the same shutdown
        // sequence, and a click there would start a second shutdown in the middle of this one.
        MMTTYOnTopCheck->setEnabled(false);
        // The restart is requested before the shutdown starts, so the request is already in place
        // however soon the engine goes down.
        MMTTYModule::RestartOnMMTTYShutdown();
        MMTTYModule::StartShutdown(rtty::shellLinks().window());
    });
}

// Works like the window handler, with one more condition: staying on top means something only
// while the engine's window is shown. With the engine on and the mode RTTY but the window box
// clear, the choice is saved and the engine is left running.
void RttyTab::MMTTYOnTopCheck_Click()
{
    common::trapErrors(tabHandler("MMTTYOnTopCheck_Click"), [this] {
        MMTTYModule::SaveMMTTYEngineOnTop();
        if (!MMTTYEnabled->isChecked() || !engineRttyModeSet() ||
            !MMTTYEngineWindowEnabled->isChecked())
            return;
        MMTTYEngineWindowEnabled->setEnabled(false);
        MMTTYOnTopCheck->setEnabled(false);
        MMTTYModule::RestartOnMMTTYShutdown();
        MMTTYModule::StartShutdown(rtty::shellLinks().window());
    });
}

// Saved only; unlike the two window options above, a change here does not restart the engine.
void RttyTab::MMTTYAutoMinimizeCheck_Click()
{
    common::trapErrors(tabHandler("MMTTYAutoMinimizeCheck_Click"),
                           [] { MMTTYModule::SaveMMTTYAutoMinimize(); });
}

void RttyTab::MMTTYEngineXYSize_Click()
{
    common::trapErrors(tabHandler("MMTTYEngineXYSize_Click"), [] {
        // The engine's module also loads these controls, so its own flag is tested besides this
        // window's. Without the test, a value being loaded would be treated as the user's click
        // and saved again.
        if (ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            return;
        MMTTYModule::SaveMMTTYEngineXYSize();
        MMTTYModule::SetMMTTYEngineXYSize();
    });
}

// The index is the button's place in MMTTY_XYQuality, 0 to 3. The same number is both applied and
// saved, so the two cannot differ.
void RttyTab::MMTTY_XYQuality_Click(qint16 index)
{
    common::trapErrors(tabHandler("MMTTY_XYQuality_Click"), [index] {
        if (ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            return;
        MMTTYModule::SetXYQuality(index);
        MMTTYModule::SaveXYQuality(index);
    });
}

// The index counts the width buttons, not hertz: 0 is Auto, 1 is 500 Hz and 5 is 3000 Hz. That
// number, not the width, is what gets applied and saved.
void RttyTab::MMTTYEngineFFTWidth_Click(qint16 index)
{
    common::trapErrors(tabHandler("MMTTYEngineFFTWidth_Click"), [index] {
        if (ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            return;
        MMTTYModule::SetMMTTYEngineFFTWidth(index);
        MMTTYModule::SaveMMTTYEngineFFTWidth(index);
    });
}

// The index is unused, because the save takes no argument; both buttons lead to the same call.
void RttyTab::MMTTYRcvDisplayButton_Click(qint16)
{
    common::trapErrors(tabHandler("MMTTYRcvDisplayButton_Click"), [] {
        if (!ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            MMTTYModule::SaveRcvDisplaySetting();
    });
}

// There is no ignore test here, so the label follows the slider even while the window ignores
// changes. A slider at 7 gives the text "7". Nothing is saved; that is left to Scroll and Click.
void RttyTab::RttySlider_Change(RttySlider which)
{
    // One handler serves both sliders, and the choice also picks the name given to the error trap,
    // so a failure is reported under the slider concerned.
    const bool gain = which == RttySlider::Gain;
    common::trapErrors(tabHandler(gain ? "MMTTYRcvIntensitySlider_Change"
                                              : "MMTTYWaterfallTraceWidthSlider_Change"),
                           [this, gain] {
                               if (gain)
                                   MMTTYRcvIntensityDisplay->setText(
                                       QString::number(MMTTYRcvIntensitySlider->value()));
                               else
                                   MMTTYWaterfallTraceWidth->setText(
                                       QString::number(MMTTYWaterfallTraceWidthSlider->value()));
                           });
}

void RttyTab::RttySlider_Scroll(RttySlider which)
{
    const bool gain = which == RttySlider::Gain;
    common::trapErrors(tabHandler(gain ? "MMTTYRcvIntensitySlider_Scroll"
                                              : "MMTTYWaterfallTraceWidthSlider_Scroll"),
                           [this, which, gain] {
                               // The label update and the save are passed as separate steps, since
                               // the label has to follow the drag even when the save is held back.
                               refreshThenApply([this, which] { RttySlider_Change(which); },
                                                [gain] {
                                                    if (gain)
                                                        MMTTYModule::SaveRcvIntensitySetting();
                                                    else
                                                        MMTTYModule::SaveTraceWidthParameter();
                                                });
                           });
}

// Saves without touching the label, which Change keeps up to date. The test is on this window's
// flag alone, not the engine module's.
void RttyTab::RttySlider_Click(RttySlider which)
{
    const bool gain = which == RttySlider::Gain;
    common::trapErrors(tabHandler(gain ? "MMTTYRcvIntensitySlider_Click"
                                              : "MMTTYWaterfallTraceWidthSlider_Click"),
                           [this, gain] {
                               if (ignoringChanges())
                                   return;
                               if (gain)
                                   MMTTYModule::SaveRcvIntensitySetting();
                               else
                                   MMTTYModule::SaveTraceWidthParameter();
                           });
}

// The index, 0 for mono or 1 for synthetic, is saved and then used to set up the colour table
// again, so the new colours need no engine restart.
void RttyTab::MMTTYWaterfallColorButton_Click(qint16 index)
{
    common::trapErrors(tabHandler("MMTTYWaterfallColorButton_Click"), [this, index] {
        if (ignoringChanges())
            return;
        MMTTYModule::SaveWaterfallColorParameter(index);
        MMTTYModule::InitializeMMTTYWaterfallColorTable(index);
    });
}

void RttyTab::MMTTYXYDisplayEnabled_Click()
{
    common::trapErrors(tabHandler("MMTTYXYDisplayEnabled_Click"), [this] {
        if (ownerIgnores(MMTTYModule::IgnoreMMTTYControlClick()))
            return;
        // Only the XY display bit is changed, to the box's state, before the parameters are saved.
        MMTTYModule::SetDisplay(rtty::EngineWord::XYDisplayBit, MMTTYXYDisplayEnabled->isChecked());
        MMTTYModule::SaveMMTTYParameters();
    });
}

void RttyTab::MMTTYXYDisplayReversed_Click()
{
    // Errors are ignored here, unreported.
    try {
        MMTTYModule::SaveMMTTYParameters();
    } catch (...) {
    }
}

// The index must be 0 or 1, as it goes into the two-element array unchecked.
void RttyTab::RTTYMarkerFreq_DblClick(qint16 index)
{
    common::trapErrors(tabHandler("RTTYMarkerFreq_DblClick"), [this, index] {
        // The Change handler redraws the scale without that marker.
        RTTYMarkerFreq[std::size_t(index)]->clear();
    });
}

} // namespace config
