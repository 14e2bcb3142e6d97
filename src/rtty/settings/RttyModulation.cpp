/*
 * Carries out the changes made in the modulation controls, for the engine's path and the modem's
 * path alike. Each function runs its work inside trapErrors under the name of the control that was
 * used, and the path then decides which module saves. A mode change reaches furthest: it saves,
 * refreshes the displays that depend on the mode, and then checks a button of the other path,
 * whose handler can enter the same function again before the first call ends.
 */
#include "rtty/settings/RttyModulation.h"
#include "config/tabs/PttTab.h"

#include "common/ErrorTrap.h"
#include "rtty/settings/RTTYModulationGrid.h"
#include "rtty/settings/ModemTab.h"
#include "rtty/settings/RttyTab.h"
#include "rtty/RttyShellLinks.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"

#include <QRadioButton>

namespace config::RttyModulation {

namespace {

namespace MMTTYModule = rtty::MMTTYModule;
namespace RTTYModemModule = rtty::RTTYModemModule;
namespace RTTYXcvr = rtty::RTTYXcvr;

// The handler's name under the window's: the engine's controls carry the
// MMTTY (mode buttons and lists) or RTTY (offsets) prefix, the modem's RTTYModem.
QString handler(RttyPath path, const char *engine, const char *modem)
{
    return QStringLiteral("MorvaneSetup.")
           + QLatin1String(path == RttyPath::Engine ? engine : modem);
}

} // namespace

// The index is the position of the button just checked on the given path. The new mode is saved
// before anything is redrawn.
void ModeButton_Click(MorvaneSetup &setup, RttyPath path, qint16 index)
{
    const bool engine = path == RttyPath::Engine;
    common::trapErrors(handler(path, "MMTTYModeButton_Click", "RTTYModemModeButton_Click"),
                           [&setup, engine, index] {
        if (engine)
            MMTTYModule::SaveRTTYXcvrModeSetting();
        else
            RTTYModemModule::SaveRTTYXcvrModeSetting();
        // The scale and receive frequency are refreshed after a modem change too, as long as the
        // engine is enabled. Only the engine's own change goes on to the PTT setting.
        if (MMTTYModule::GetEnabled()) {
            MMTTYModule::DrawFrequencyScale();
            MMTTYModule::UpdateReceiveFrequency();
            if (engine)
                MMTTYModule::UpdatePTTSetting();
        }
        if (rtty::shellLinks().modeIsRtty())
            RTTYXcvr::UpdateChannelSelection(true);
        if (engine) {
            setup.ptt().UpdatePTTPortFrameCaption();
            RTTYXcvr::UpdateNetInvertAvailability();
        }
        // The other path keeps its modulation and follows the sideband; its
        // handler then finds both on one sideband and moves nothing.
        auto &other = engine ? setup.page<ModemTab>().RTTYModemModeButton : setup.page<RttyTab>().MMTTYModeButton;
        // A negative partner means the other path needs no move. Checking a button that is already
        // checked emits no signal, which also stops the two handlers from calling each other
        // endlessly.
        if (const int partner = rttySidebandPartner(other, index); partner >= 0)
            other[std::size_t(partner)]->setChecked(true);
        // These two come last so that they see both paths settled; any nested handler has finished
        // by the time setChecked returns.
        RTTYXcvr::UpdateTuneVisibility();
        RTTYXcvr::CheckSubmodeConsistency();
    });
}

// The work is the same for both paths; the path only selects the name under which an error is
// reported.
void XcvrModeCombo_Click(RttyPath path)
{
    common::trapErrors(handler(path, "MMTTYXcvrModeCombo_Click",
                                   "RTTYModemXcvrModeCombo_Click"),
                           [] {
                               RTTYXcvr::NewXcvrModeString();
                               RTTYXcvr::CheckSubmodeConsistency();
                           });
}

// The displays are refreshed before the offsets are saved. The engine's path also redraws the
// frequency scale, while the modem's only updates its receive frequency.
void ModeOffset_KeyUp(RttyPath path)
{
    common::trapErrors(handler(path, "RTTYModeOffset_KeyUp", "RTTYModemModeOffset_KeyUp"),
                           [path] {
                               if (path == RttyPath::Engine) {
                                   MMTTYModule::DrawFrequencyScale();
                                   MMTTYModule::UpdateReceiveFrequency();
                                   RTTYXcvr::SaveMMTTYModeOffsets();
                               } else {
                                   RTTYModemModule::UpdateReceiveFrequency();
                                   RTTYXcvr::SaveRTTYModemModeOffsets();
                               }
                           });
}

// Optimal offsets are saved and nothing is redrawn here.
void OptimalOffset_KeyUp(RttyPath path)
{
    common::trapErrors(handler(path, "RTTYOptimalOffset_KeyUp", "RTTYModemOptimalOffset_KeyUp"),
                           [path] {
                               if (path == RttyPath::Engine)
                                   RTTYXcvr::SaveMMTTYOptimalOffsets();
                               else
                                   RTTYXcvr::SaveRTTYModemOptimalOffsets();
                           });
}

} // namespace config::RttyModulation
