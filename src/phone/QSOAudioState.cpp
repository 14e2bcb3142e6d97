/*
 * Pure decisions for the QSO audio controls: which action a button click or a stop macro leads to,
 * which button a state shows and what the tooltips say. The functions keep no state and touch no
 * file or widget; the caller passes in the state or the modifier sum and gets back an action, an
 * index or a text. The indexes returned by audioButtonFor must agree with those audioButtonAction
 * switches on, since the button shown for a state decides which actions a click can reach.
 */
#include "phone/QSOAudioState.h"

namespace phone {

// The modifier sum is compared as a whole, not bit by bit: Shift+Ctrl (3) on the stop button
// matches no case and does nothing, while on the record button anything but exactly Ctrl, such as
// 7, starts a recording.
AudioAction audioButtonAction(int index, qint16 modifiers)
{
    switch (index) {
    case 0:
        return modifiers == kAudioCtrl ? AudioAction::ShowConfiguration
                                       : AudioAction::StartRecording;
    case 1:
        if (modifiers == 0 || modifiers == kAudioCtrl)
            return AudioAction::SaveKeepState;
        if (modifiers == kAudioShift)
            return AudioAction::SaveToReady;
        if (modifiers == kAudioAlt)
            return AudioAction::SavePendingOrAbandon;
        return AudioAction::Nothing;
    case 2:
        switch (modifiers) {
        case 0:
            return AudioAction::Play;
        case kAudioCtrl:
            return AudioAction::StopPlayback;
        case kAudioShift:
            return AudioAction::ReadyKeepFile;
        case kAudioAlt:
            return AudioAction::ReadyDeleteUnlessPending;
        default:
            return AudioAction::Nothing;
        }
    case 4:
        return modifiers == kAudioCtrl ? AudioAction::ShowConfiguration : AudioAction::Nothing;
    default:
        return AudioAction::Nothing;
    }
}

AudioAction stopMacroAction(AudioState state, const QString &operation)
{
    const QString op = operation.toLower();
    if (state == AudioState::Recording) {
        if (op == QLatin1String("playable"))
            return AudioAction::SaveKeepState;
        if (op == QLatin1String("complete"))
            return AudioAction::SaveToReady;
        if (op == QLatin1String("discard"))
            return AudioAction::SavePendingOrAbandon;
        return AudioAction::Nothing;
    }
    // "playable" has no case here: the recording is already stopped, so it falls through to
    // Nothing, as every operation does in Ready and Disabled.
    if (state == AudioState::Stopped || state == AudioState::Saved) {
        if (op == QLatin1String("complete"))
            return AudioAction::ReadyKeepFile;
        if (op == QLatin1String("discard"))
            return AudioAction::ReadyDeleteUnlessPending;
    }
    return AudioAction::Nothing;
}

int audioButtonFor(AudioState state)
{
    switch (state) {
    case AudioState::Ready:
        return 0;
    case AudioState::Recording:
        return 1;
    case AudioState::Stopped:
    case AudioState::Saved:
        return 2;
    case AudioState::Disabled:
        // Leaves the switch for the 4 below, which a value outside the enum would also get.
        break;
    }
    return 4;
}

QString audioButtonToolTip(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("click to start recording audio; CTRL-click to display the Audio "
                              "Recording Configuration window");
    case 1:
        return QStringLiteral("recording QSO audio; click to stop recording;  Shift-click to stop, "
                              "close & save; Alt-click to stop, close, & discard");
    case 4:
        return QStringLiteral("Audio Recording is disabled; CTRL-click to display the Audio "
                              "Recording Configuration window, from which Audio Recording can be "
                              "enabled");
    // Button 2 gets no text here, because its tip depends on the state and the file name;
    // playButtonToolTip builds it.
    default:
        return QString();
    }
}

QString playButtonToolTip(AudioState state, const QString &lastFile)
{
    // Tested before the state, so a missing file gives the same tip in Stopped and Saved.
    if (lastFile.isEmpty())
        return QStringLiteral("clicking will not play an audio file, because none exists");
    const QString play = QStringLiteral("click to play ") + lastFile;
    if (state == AudioState::Saved)
        return play + QStringLiteral("; Ctrl-click to stop playback; Shift-click or Alt-click to "
                                     "set audio state to Ready");
    return play + QStringLiteral("; Ctrl-click to stop playback; Shift-click to close & save; "
                                 "Alt-click to close & discard");
}

QString logButtonToolTip(bool loggerConnected, AudioState state)
{
    QString tip = loggerConnected
                      ? QStringLiteral("click to save QSO info in Ledgerly and minilog, and clear QSO "
                                       "info fields; CTRL-click to also upload the QSO to eQSL")
                      : QStringLiteral("click to save QSO info in minilog, and clear QSO info fields");
    // Saved gets no suffix, unlike Stopped, though both show the play button.
    if (state == AudioState::Recording || state == AudioState::Stopped)
        tip += QStringLiteral("; Shift-click to save the recorded audio file with the QSO; "
                              "Alt-click to discard the recorded audio file");
    return tip;
}

} // namespace phone
