// Which folders bring a page to the configuration window, and what the
// window's own tabs tell the modes: the shell knows them all, config none.
#include "config/ModeLinks.h"
#include "config/SetupPage.h"
#include "cw/CWXcvr.h"
#include "cw/settings/CwTab.h"
#include "logging/LogTab.h"
#include "logging/LoggingPanel.h"
#include "mainwindow/LinkConfig.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/BroadbandTab.h"
#include "phone/PhoneTab.h"
#include "phone/MixerModule.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "psk/PSKXcvr.h"
#include "psk/settings/PskTab.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/settings/ModemTab.h"
#include "rtty/settings/RttyTab.h"

namespace config {

namespace {

void linkModes()
{
    ModeLinks &links = modeLinks();
    links.pttModeChanged = [](qint16 mode) {
        cw::CWXcvr::UpdatePTTMode(mode);
        psk::PSKXcvr::UpdateTransmitPTTMode(mode);
        rtty::MMTTYModule::UpdatePTTSetting();
        phone::PhoneXcvr::UpdatePTTMode(mode);
        psk::PSKXcvr::SaveXmitPTTModeParameter();
    };
    links.pttPortChanged = [](qint16 port) {
        cw::CWXcvr::UpdatePTTPort(port);
        psk::PSKXcvr::UpdateTransmitPTTPort(port);
        rtty::MMTTYModule::UpdatePTTSetting();
        phone::PhoneXcvr::UpdatePTTPort(port);
        rtty::RTTYModemModule::UpdatePTTPort(port);
        psk::PSKXcvr::SaveXmitPTTPortParameter();
    };
    links.pskEnabled = [](bool enabled) {
        if (enabled)
            psk::PSKXcvr::Enable();
        else
            psk::PSKXcvr::Disable();
    };
    links.pskSoundcard = [](bool output, qint16 device, const QString &name) {
        if (output) {
            psk::PSKXcvr::SetOutputSoundCard(device, name);
            psk::PSKXcvr::SaveSoundcardOutputParameter();
        } else {
            psk::PSKXcvr::SetSoundCard(device, name);
            psk::PSKXcvr::SaveSoundcardParameter();
        }
    };
    links.phoneSoundcard = [](qint16 device, const QString &name) {
        phone::PhoneXcvr::SetSoundCard(device, name);
        phone::PhoneXcvr::SaveSoundcardParameter();
    };
    links.rttySoundSource = [](qint16 channel) { rtty::MMTTYModule::SendSoundSource(channel); };
    links.rttyEngineSoundChanged = [](bool restart) {
        if (restart)
            rtty::MMTTYModule::UpdateSoundcardRestartMMTTYOnMMTTYShutdown();
        else
            rtty::MMTTYModule::UpdateSoundcardOnMMTTYShutdown();
        rtty::MMTTYModule::StartShutdown(&mainwindow::MorvaneMain::instance());
    };
    links.myCallsignSaved = [](qint16 index) {
        switch (index) {
        case 0:
            psk::PSKXcvr::SaveStationCallsignParameter();
            break;
        case 1:
            psk::PSKXcvr::SaveOpCallsignParameter();
            break;
        case 2:
            psk::PSKXcvr::SaveOwnerCallsignParameter();
            break;
        case 3:
            psk::PSKXcvr::SaveOpFirstNameParameter();
            break;
        default:
            break;
        }
    };
    links.identification = [](const QString &callsign) {
        psk::PSKXcvr::SetIdentification(callsign);
    };
    links.idleTxStopSaved = [] { psk::PSKXcvr::SaveIdleTXStop(); };
    links.spotGridsFormatChanged = [] {
        if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
            main->logging().UpdateOutgoingSpot();
    };
    links.qsoAudioWindow = []() -> QWidget & { return phone::QSOAudioConfig::instance(); };
    links.soundDevicesReady = [] { return phone::MixerModule::Initialize(); };
    links.waveInName = [](qint16 device) { return phone::MixerModule::GetWaveInName(device); };
    links.waveOutName = [](qint16 device) { return phone::MixerModule::GetWaveOutName(device); };
}

} // namespace

void registerSetupPages()
{
    linkModes();
    mainwindow::linkConfig();
    phone::registerSetupPage();
    psk::registerSetupPage();
    monitor::registerSetupPage();
    rtty::registerRttySetupPage();
    rtty::registerModemSetupPage();
    cw::registerSetupPage();
    logging::registerSetupPage();
}

} // namespace config
