#include "mainwindow/Forms.h"

#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWShutdown.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroToolTipForm.h"
#include "macros/MorvaneMacros.h"
#include "macros/RepeatMacroForm.h"
#include "mainwindow/MorvaneInfo.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "monitor/TestHeard.h"
#include "multiradio/MultiRadio.h"
#include "phone/QSOAudioConfig.h"
#include "position/GPSComm.h"
#include "position/GPSSetup.h"
#include "psk/MorvaneComm.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/FieldEditor.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "rtty/CWDelayedStart.h"
#include "rtty/PSKDelayedStart.h"
#include "rtty/PTTComm.h"
#include "rtty/PhoneDelayedStart.h"
#include "rtty/ProfileEditor.h"
#include "rtty/Sorrelin.h"
#include "rtty/SoundcardRTTYPTTErrorForm.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"

namespace mainwindow {

void UnloadShutdownWindows()
{
    rtty::CWDelayedStart::unload();
    cw::CWForm::unload();
    cw::CWShutdown::unload();
    suitelinks::DDEClient::unload();
    suitelinks::DDEServer::unload();
    qsoinfo::Dispatcher::unload();
    qsoinfo::FieldEditor::unload();
    position::GPSComm::unload();
    position::GPSSetup::unload();
    monitor::HeardForm::unload();
    macros::MacroToolTipForm::unload();
    monitor::MonitorForm::unload();
    multiradio::MultiRadio::unload();
    rtty::PhoneDelayedStart::unload();
    logging::OutgoingSpot::unload();
    rtty::ProfileEditor::unload();
    rtty::PSKDelayedStart::unload();
    rtty::PTTComm::unload();
    phone::QSOAudioConfig::unload();
    macros::RepeatMacroForm::unload();
    rtty::SoundcardRTTYPTTErrorForm::unload();
    monitor::TestHeard::unload();
    Timers::unload();
    rtty::Sorrelin::unload();
    psk::MorvaneComm::unload();
    MorvaneInfo::unload();
}

void ReleaseWindows()
{
    UnloadShutdownWindows();
    macros::MorvaneMacros::unload();
    qsoinfo::QSOInfoLayout::unload();
    config::unloadWindow();
    MorvaneMain::unload();
}

} // namespace mainwindow
