#pragma once

#include <vector>

class QWidget;

namespace common {

// Each window's place in the final unloading, which follows this order. The
// shutdown unloads up to MorvaneInfo; the program's end unloads the rest,
// the main window last.
enum class UnloadRank {
    CWDelayedStart,
    CWForm,
    CWShutdown,
    DDEClient,
    DDEServer,
    Dispatcher,
    FieldEditor,
    GPSComm,
    GPSSetup,
    HeardForm,
    MacroToolTipForm,
    MonitorForm,
    MultiRadio,
    PhoneDelayedStart,
    OutgoingSpot,
    ProfileEditor,
    PSKDelayedStart,
    PTTComm,
    RTTYComm, // the external modem's port window
    QSOAudioConfig,
    RepeatMacroForm,
    SoundcardRTTYPTTErrorForm,
    TestHeard,
    MorvaneTimedMacros,
    Timers,
    Sorrelin,
    MorvaneInfo,
    MorvaneMacroEditor,
    MorvaneMacros,
    QSOInfoLayout,
    MorvaneSetup,
    MorvaneMain,
};

// The loaded windows, so that the shutdown unloads them without knowing
// their classes. A window enters when it is created and leaves when it is
// destroyed; one window a rank. Those still loaded when the application
// object is destroyed are unloaded first thing in its destructor.
namespace FormRegistry {

// `window` is the widget itself, null for an entry without one.
void enter(UnloadRank rank, void (*unload)(), QWidget *window = nullptr);
void leave(UnloadRank rank);
bool contains(UnloadRank rank);

// The program's loaded windows in the order they were created, hidden ones
// included; open popups and other top-level widgets are not among them.
std::vector<QWidget *> loadedWindows();

// Runs the unload of every entered window up to and including `last`, in
// rank order. A window that an earlier unload loads is unloaded too when its
// rank is still to come.
void unloadThrough(UnloadRank last);

} // namespace FormRegistry

} // namespace common
