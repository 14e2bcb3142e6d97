// The PSK settings' loaders, in the order they must run: the sound cards
// before the modes, the receive settings before the transmit ones, the
// broadband monitor last. The PSK, PTT and Soundcard tabs' loaders are in
// PSKXcvrTabs.cpp; the others load nothing yet.
#include "psk/PSKXcvr.h"

namespace psk::PSKXcvr {

namespace {

void InitializeRcvFreq() {}
void InitializeRcvAFCEnabled() {}
void InitializeRcvSquelchThreshold() {}
void InitializeXmitFrequency() {}
void InitializeXmitLock() {}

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
