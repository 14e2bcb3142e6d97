#pragma once

#include <QString>
#include <QtGlobal>

namespace phone {

// The QSO audio states the main window shows.
enum class AudioState : qint16 { Ready = 0, Recording = 1, Stopped = 2, Saved = 3, Disabled = 4 };

// Modifier sums of an audio button press: 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr qint16 kAudioShift = 1;
inline constexpr qint16 kAudioCtrl = 2;
inline constexpr qint16 kAudioAlt = 4;

// What a click on an audio button, or a stop macro, does to the recording.
enum class AudioAction {
    Nothing,
    ShowConfiguration,    // the configuration window, in normal state
    StartRecording,       // without a device: the message, then the window
    SaveKeepState,        // save the recording in progress: Stopped if saved, else Ready
    SaveToReady,          // save the recording in progress: Ready
    SavePendingOrAbandon, // the pending name set: save under it; else abandon
    Play,
    StopPlayback,
    ReadyKeepFile,        // Ready; the file stays
    ReadyDeleteUnlessPending, // Ready; the file goes unless a pending name is set
};

// The action of audio button `index` (0 record, 1 stop, 2 play, 4
// disabled) under the last press's modifier sum.
AudioAction audioButtonAction(int index, qint16 modifiers);

// The action of the stop macro's operation (any letter case) in a state.
AudioAction stopMacroAction(AudioState state, const QString &operation);

// The index of the one button a state shows.
int audioButtonFor(AudioState state);

// Tooltips. The play button's: `lastFile` is the last recording's name
// without its folder, "" when there is none on disk.
QString audioButtonToolTip(int index);
QString playButtonToolTip(AudioState state, const QString &lastFile);
QString logButtonToolTip(bool loggerConnected, AudioState state);

} // namespace phone
