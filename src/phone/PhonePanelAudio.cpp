// The main window's QSO audio: the one state, its button, the macros' and
// the logging's way into the recorder, start-up and shutdown.
#include "phone/PhonePanel.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "display/PSKDisplay.h"
#include "phone/PhoneShellLinks.h"
#include "phone/QSOAudioConfig.h"
#include "phone/QSOAudioModule.h"
#include "phone/QSOAudioRecorder.h"
#include "phone/QSOAudioState.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace phone {

namespace {

// Starting, saving and abandoning all pass this same alias, so it must not change while a
// recording is under way.
const QString kAudioAlias = QStringLiteral("MVQSOsound");

// A static inside a function is built on first use, so the observer can be set at any point of the
// start-up. It is returned by reference because setAudioStepObserver() assigns through it.
std::function<void(const char *)> &audioStepObserver()
{
    static std::function<void(const char *)> observer;
    return observer;
}

// An empty observer is the normal case and is skipped; calling an empty std::function would throw.
void announce(const char *procedure)
{
    if (audioStepObserver())
        audioStepObserver()(procedure);
}

void audioDebug(const QString &line)
{
    common::Common::DebugLog(line);
}

// A file or a link itself, never a folder; errors are not reported.
void deleteRecording(const QString &path)
{
    // isFile() follows links, so a link to a folder or to nothing passes only through isSymLink().
    // Removing it takes away the link and leaves its target.
    const QFileInfo file(path);
    if (!path.isEmpty() && (file.isSymLink() || file.isFile()))
        QFile::remove(path);
}

// The chosen input device, or -1 when none is. The window is not made
// here: before the start-up made it, nothing is chosen.
int chosenDevice()
{
    const QSOAudioConfig *config = QSOAudioConfig::loaded();
    if (!config)
        return -1;
    // A combo box without a selection has index -1, which is passed on as "no device". Otherwise
    // the device number is the entry's item data, not its position in the list.
    const QComboBox *devices = config->AudioRecordingSoundcardCombo;
    return devices->currentIndex() < 0 ? -1 : devices->itemData(devices->currentIndex()).toInt();
}

// Before the configuration window exists this answers false, so the panel then behaves as with
// manual start and stop.
bool automatic()
{
    const QSOAudioConfig *config = QSOAudioConfig::loaded();
    return config && config->QSOAudioAutoStartStop->isChecked();
}

// The name used when no pending one is set: built from the begin of the last recording, with no
// callsign. RenameAudioFile() passes the callsign to the same function.
QString audioName()
{
    return QSOAudioModule::GetPathname(QString(), QSOAudioModule::GetLastAudiBegin());
}

qint16 modifierSum(Qt::KeyboardModifiers modifiers)
{
    // Each conditional needs its parentheses, because | binds tighter than ?:. By the sums given
    // in the header, Shift with Alt makes 1 + 4 = 5.
    return qint16((modifiers & Qt::ShiftModifier ? kAudioShift : 0) |
                  (modifiers & Qt::ControlModifier ? kAudioCtrl : 0) |
                  (modifiers & Qt::AltModifier ? kAudioAlt : 0));
}

// Tells the panel of each press on an audio button, before its click.
class PressWatcher final : public QObject
{
public:
    // The button is passed as the parent, so the watcher is deleted with it. The panel is held by
    // reference and must outlive the button's events.
    PressWatcher(PhonePanel &panel, qint16 index, QObject *parent)
        : QObject(parent)
        , m_panel(panel)
        , m_index(index)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only mouse presses are stored. A click made from the keyboard does not come through here
        // and uses the modifiers of the last press.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            m_panel.AudioCmd_MouseDown(m_index, qint16(press->button()),
                                       modifierSum(press->modifiers()),
                                       qint32(press->position().x()),
                                       qint32(press->position().y()));
        }
        // Returning false lets the event go on to the button; true would swallow the press and no
        // click would follow.
        return false;
    }

private:
    PhonePanel &m_panel;
    qint16 m_index;
};

} // namespace

// The position in the array is the button's identity for the click handler and the tooltips. An
// absent button is therefore skipped without renumbering those after it.
void PhonePanel::connectAudioButtons()
{
    const std::array<QPushButton *, 5> buttons = shellLinks().audioButtons();
    for (qint16 i = 0; i < qint16(buttons.size()); ++i) {
        QPushButton *button = buttons[std::size_t(i)];
        if (!button)
            continue;
        button->installEventFilter(new PressWatcher(*this, i, button));
        QObject::connect(button, &QPushButton::clicked, &m_window, [this, i] { AudioCmd_Click(i); });
    }
}

void PhonePanel::showConfiguration()
{
    QSOAudioConfig &config = QSOAudioConfig::instance();
    // showNormal() also brings the window back when it is minimized; raise() then puts it above
    // the others.
    config.showNormal();
    config.raise();
}

// Callers check that a device is chosen first. The pending name is dropped even if the start
// fails, so an earlier recording's name cannot be used for the next one. The state moves to
// Recording only on success and otherwise stays as it was.
void PhonePanel::startRecording()
{
    PendingAudioPathname.clear();
    if (QSOAudioModule::StartRecording(kAudioAlias, qint16(chosenDevice())))
        m_audioState = qint16(AudioState::Recording);
}

// Returns whether the recorder could save. The pending name stays set, which later protects the
// file from deletion in act().
bool PhonePanel::saveRecording()
{
    return QSOAudioModule::StopSaveRecording(
        kAudioAlias, PendingAudioPathname.isEmpty() ? audioName() : PendingAudioPathname);
}

// The actions shared by the buttons and the stop macro.
void PhonePanel::act(int action)
{
    // Changes the state but not the buttons, so both callers run UpdateQSOAudioState() afterwards.
    // The header declares the parameter as a plain int, and the callers convert their AudioAction
    // to it.
    switch (AudioAction(action)) {
    case AudioAction::Nothing:
        break;
    case AudioAction::ShowConfiguration:
        showConfiguration();
        break;
    case AudioAction::StartRecording:
        // Without a device the state stays as it is, and the operator is led to the configuration
        // window to choose one.
        if (chosenDevice() < 0) {
            platform::prompts().messageBox(QStringLiteral("Ledgerly Audio Recording"),
                                           QStringLiteral("No audio recording soundcard selected"));
            showConfiguration();
        } else {
            startRecording();
        }
        break;
    case AudioAction::SaveKeepState:
        // A saved recording can be played, so the state becomes Stopped; after a failed save there
        // is nothing to play and it falls back to Ready.
        m_audioState = qint16(saveRecording() ? AudioState::Stopped : AudioState::Ready);
        break;
    case AudioAction::SaveToReady:
        // The result is not used: the panel goes to Ready whether or not the save worked.
        saveRecording();
        m_audioState = qint16(AudioState::Ready);
        break;
    case AudioAction::SavePendingOrAbandon:
        // A pending name means the recording was named for a QSO and is to be kept; without one it
        // is given up.
        if (!PendingAudioPathname.isEmpty())
            QSOAudioModule::StopSaveRecording(kAudioAlias, PendingAudioPathname);
        else
            QSOAudioModule::AbandonRecording(kAudioAlias);
        m_audioState = qint16(AudioState::Ready);
        break;
    case AudioAction::Play:
        QSOAudioModule::PlayLastQSOAudio();
        break;
    case AudioAction::StopPlayback:
        QSOAudioModule::StopPlayback();
        break;
    case AudioAction::ReadyKeepFile:
        m_audioState = qint16(AudioState::Ready);
        break;
    case AudioAction::ReadyDeleteUnlessPending:
        // The last file is deleted only while no pending name is set, so a recording that
        // RenameAudioFile() has named survives.
        if (PendingAudioPathname.isEmpty())
            deleteRecording(QSOAudioModule::GetLastAudioPathname());
        m_audioState = qint16(AudioState::Ready);
        break;
    }
}

// There is one observer for all panels. A new one replaces the old, and an empty function turns
// the announcements off.
void PhonePanel::setAudioStepObserver(std::function<void(const char *procedure)> observer)
{
    audioStepObserver() = std::move(observer);
}

// The state follows the Enable box only if the recording folder can be made. If it cannot, audio
// ends up disabled whatever the box says, and the operator is told.
void PhonePanel::InitializeAudio()
{
    common::trapErrors(QStringLiteral("MorvaneMain.InitializeAudio"), [this] {
        QSOAudioConfig &config = QSOAudioConfig::instance();
        m_audioState = qint16(config.QSOAudioEnable->isChecked() ? AudioState::Ready
                                                                 : AudioState::Disabled);
        if (QSOAudioModule::CreateAudioFolder()) {
            config.QSOAudioFolderPathname->setText(QSOAudioModule::GetQSOAudioPath());
            UpdateQSOAudioState();
            return;
        }
        // With the state already Disabled, EnableQSOAudio(false) has no recording to ask about and
        // goes straight to refreshing the buttons, before the message box opens.
        m_audioState = qint16(AudioState::Disabled);
        EnableQSOAudio(false);
        const QString message = QStringLiteral(
            "unable to create folder for audio recordings; audio recording functions are disabled");
        audioDebug(QStringLiteral("QSOAudioModule.CreateAudioFolder: ") + message);
        platform::prompts().messageBox(QStringLiteral("Ledgerly QSO Audio"), message);
    });
}

// Brings the buttons and tooltips in line with m_audioState and changes no state itself, so it can
// be called again at will. Code that sets the state has to call it for the change to show.
void PhonePanel::UpdateQSOAudioState()
{
    common::trapErrors(QStringLiteral("MorvaneMain.UpdateQSOAudioState"), [this] {
        audioDebug(QStringLiteral("MorvaneMain.UpdateQSOAudioState, AudioState = ") +
              QString::number(m_audioState));
        const auto state = AudioState(m_audioState);
        // Compared with each button's index below: one button at most is visible, and a number
        // outside 0 to 4 hides them all.
        const int shown = audioButtonFor(state);
        const std::array<QPushButton *, 5> buttons = shellLinks().audioButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (QPushButton *button = buttons[i]) {
                button->setVisible(int(i) == shown);
                // The play button, index 2, is left out because its tooltip depends on the state
                // and the last file; it is set at the end.
                if (i != 2)
                    display::PSKDisplay::SetControlToolTip(button, audioButtonToolTip(int(i)));
            }
        }
        shellLinks().setLogButtonToolTip(logButtonToolTip(
            suitelinks::radio::serverConnected(common::Server::Logging), state));
        if (state != AudioState::Stopped && state != AudioState::Saved)
            return;
        const QString last = QSOAudioModule::GetLastAudioPathname();
        // The tooltip names the file only if it is still on disk; otherwise it is built with an
        // empty name.
        const bool exists = !last.trimmed().isEmpty() && QFileInfo(last).isFile();
        if (QPushButton *play = buttons[2])
            display::PSKDisplay::SetControlToolTip(
                play, playButtonToolTip(state, exists ? common::Common::SimpleName(last) : QString()));
    });
}

// Enabling goes to Ready from any state. Disabling first settles the audio at hand: a recording
// under way is saved or abandoned, and a finished one is kept or deleted. From Ready or Disabled
// there is nothing to settle and no question is asked.
void PhonePanel::EnableQSOAudio(bool enable)
{
    common::trapErrors(QStringLiteral("MorvaneMain.EnableQSOAudio"), [this, enable] {
        if (enable) {
            m_audioState = qint16(AudioState::Ready);
        } else {
            const auto state = AudioState(m_audioState);
            if (state == AudioState::Recording) {
                // A recording that already has a pending name is saved under it without asking.
                if (!PendingAudioPathname.isEmpty()) {
                    QSOAudioModule::StopSaveRecording(kAudioAlias, PendingAudioPathname);
                } else {
                    const QString name = audioName();
                    // The recording is still running while the question is open. Any answer but
                    // Yes abandons it.
                    const int answer = platform::prompts().messageBox(
                        QStringLiteral("Ledgerly Audio Recording"),
                        QStringLiteral("Save the current audio recording in ") + name +
                            QStringLiteral(" ?"),
                        platform::Msg::YesNo);
                    if (answer == platform::Msg::Yes)
                        QSOAudioModule::StopSaveRecording(kAudioAlias, name);
                    else
                        QSOAudioModule::AbandonRecording(kAudioAlias);
                }
            } else if (state == AudioState::Stopped || state == AudioState::Saved) {
                // Playback ends before the question, so the file is not still being played when it
                // is deleted. Here any answer but Yes keeps it.
                QSOAudioModule::StopPlayback();
                const QString last = QSOAudioModule::GetLastAudioPathname();
                if (platform::prompts().messageBox(QStringLiteral("Ledgerly Audio Recording"),
                                                   QStringLiteral("Delete the current audio recording in ") +
                                                       last + QStringLiteral(" ?"),
                                                   platform::Msg::YesNo) == platform::Msg::Yes)
                    deleteRecording(last);
            }
            m_audioState = qint16(AudioState::Disabled);
        }
        UpdateQSOAudioState();
    });
}

void PhonePanel::ClearCaptureAudio()
{
    // Announced ahead of the automatic check, so the observer hears the call even when nothing is
    // cleared.
    announce("ClearCaptureAudio");
    common::trapErrors(QStringLiteral("MorvaneMain.ClearCaptureAudio"), [this] {
        if (!automatic())
            return;
        switch (AudioState(m_audioState)) {
        case AudioState::Recording:
            QSOAudioModule::AbandonRecording(kAudioAlias);
            break;
        case AudioState::Stopped:
            // Stopped means the recording does not belong to a logged QSO, so its file goes. A
            // Saved one keeps its file and only the state is reset.
            deleteRecording(QSOAudioModule::GetLastAudioPathname());
            break;
        case AudioState::Saved:
            break;
        case AudioState::Ready:
        case AudioState::Disabled:
            // Leaving here keeps a disabled panel disabled; falling through would set it to Ready.
            return;
        }
        m_audioState = qint16(AudioState::Ready);
        UpdateQSOAudioState();
    });
}

void PhonePanel::RenameAudioFile()
{
    common::trapErrors(QStringLiteral("MorvaneMain.RenameAudioFile"), [this] {
        if (automatic())
            return;
        const QString callsign = shellLinks().callsign();
        const auto state = AudioState(m_audioState);
        if (state == AudioState::Recording) {
            // While recording, only the name is noted. The file gets it when the recording is
            // saved, through saveRecording() or one of the direct saves.
            PendingAudioPathname =
                QSOAudioModule::GetPathname(callsign, QSOAudioModule::GetLastAudiBegin());
            AudioFilename->setText(PendingAudioPathname);
        } else if (state == AudioState::Stopped) {
            const QString last = QSOAudioModule::GetLastAudioPathname();
            const QString moved = renamedRecordingPathname(last, callsign);
            if (!moved.isEmpty()) {
                // The recording is finished, so the file itself is moved. Its new path becomes the
                // pending name only if the move worked.
                if (common::Common::MoveFile(last, moved))
                    PendingAudioPathname = moved;
                QSOAudioModule::SetLastAudioPathname(moved);
            }
            AudioFilename->setText(moved);
        }
        UpdateQSOAudioState();
    });
}

void PhonePanel::StartAudioRecording()
{
    common::trapErrors(QStringLiteral("MorvaneMain.StartAudioRecording"), [this] {
        const auto state = AudioState(m_audioState);
        // Unlike the button, this gives no message without a device: the call does nothing. It is
        // also ignored while recording, after a save with a logged QSO and when disabled.
        if ((state != AudioState::Ready && state != AudioState::Stopped) || chosenDevice() < 0)
            return;
        startRecording();
        if (AudioState(m_audioState) == AudioState::Recording)
            UpdateQSOAudioState();
    });
}

void PhonePanel::StopAudioRecording(const QString &operation)
{
    common::trapErrors(QStringLiteral("MorvaneMain.StopAudioRecording"), [this, &operation] {
        // The state and the operation together choose the action, whereas a button click chooses
        // by button and modifiers.
        act(int(stopMacroAction(AudioState(m_audioState), operation)));
        UpdateQSOAudioState();
    });
}

void PhonePanel::AudioCmd_MouseDown(qint16, qint16, qint16 shift, qint32, qint32)
{
    // Kept until the next press; a click reads it without clearing it.
    AudioCmdShift = shift;
}

void PhonePanel::AudioCmd_Click(qint16 index)
{
    common::trapErrors(QStringLiteral("MorvaneMain.AudioCmd_Click"), [this, index] {
        audioDebug(QStringLiteral("MorvaneMain.AudioCmd_Click, Index = ") + QString::number(index) +
              QStringLiteral(", AudioState = ") + QString::number(m_audioState));
        shellLinks().focusCallsign();
        // The stored modifiers can change what the same button does. The state may change in this
        // call, so the buttons are refreshed after it.
        act(int(audioButtonAction(index, AudioCmdShift)));
        UpdateQSOAudioState();
    });
}

void PhonePanel::ShutdownAudioRecording()
{
    announce("ShutdownAudioRecording");
    common::trapErrors(QStringLiteral("MorvaneMain.ShutdownAudioRecording"), [this] {
        // Only a recording with a pending name is saved, and no question is asked. The save has to
        // come before Terminate(), which ends the audio module's work.
        if (AudioState(m_audioState) == AudioState::Recording && !PendingAudioPathname.isEmpty())
            QSOAudioModule::StopSaveRecording(kAudioAlias, PendingAudioPathname);
        QSOAudioModule::Terminate();
    });
}

} // namespace phone
