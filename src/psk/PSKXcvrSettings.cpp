// The PSK settings' loaders, in the order they must run: the sound cards
// before the modes, the receive settings before the transmit ones, the
// broadband monitor last. Most load nothing yet.
#include "psk/PSKXcvr.h"

namespace psk::PSKXcvr {

namespace {

void InitializeSoundCard() {}
void InitializeClockAdjust() {}
void InitializePSKMode() {}
void InitializeRcvModulation() {}
void InitializeRcvFreq() {}
void InitializeRcvIntensity() {}
void InitializeRcvClipping() {}
void InitializeRcvSmoothing() {}
void InitializeRcvAFCLimit() {}
void InitializeRcvAFCEnabled() {}
void InitializeRcvSearchLimit() {}
void InitializeTraceWidth() {}
void InitializeRcvSquelchThreshold() {}
void InitializeRcvSquelchSpeed() {}
void InitializeRcvSquelchSpeedSetting() {}
void InitializeRcvDisplay() {}
void InitializeRcvOptimalOffset() {}
void InitializeWaterfallColor() {}
void InitializeWaterfallChannelID() {}
void InitializeXmitModulation() {}
void InitializeXmitFrequency() {}
void InitializeXmitLock() {}
void InitializeXmitOffset() {}
void InitializeXmitCWIDSpeed() {}
void InitializeXmitCWIDString() {}
void InitializeXmitPTTMode() {}
void InitializeXmitPTTPort() {}
void InitializePSKOffset() {}
void InitializeMonitor() {}

} // namespace

void InitializeSettings()
{
    InitializeCallsign();
    InitializeSoundCard();
    InitializeClockAdjust();
    InitializePSKMode();
    InitializeRcvModulation();
    InitializeRcvFreq();
    InitializeRcvIntensity();
    InitializeRcvClipping();
    InitializeRcvSmoothing();
    InitializeRcvAFCLimit();
    InitializeRcvAFCEnabled();
    InitializeRcvSearchLimit();
    InitializeTraceWidth();
    InitializeRcvSquelchThreshold();
    InitializeRcvSquelchSpeed();
    InitializeRcvSquelchSpeedSetting();
    InitializeRcvDisplay();
    InitializeRcvOptimalOffset();
    InitializeWaterfallColor();
    InitializeWaterfallChannelID();
    InitializeSpectrumDisplayColor();
    InitializeXmitModulation();
    InitializeXmitFrequency();
    InitializeXmitLock();
    InitializeXmitOffset();
    InitializeXmitCWIDSpeed();
    InitializeXmitCWIDString();
    InitializeXmitPTTMode();
    InitializeXmitPTTPort();
    InitializePSKOffset();
    InitializeIdleTXStop();
    InitializeMonitor();
}

} // namespace psk::PSKXcvr
