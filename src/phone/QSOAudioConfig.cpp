/*
 * Presents the recording settings in a fixed-size window where a change takes effect at once, with
 * no OK or Cancel step. The constructor builds the controls, connects their signals and then runs
 * Form_Load, which fills the controls from the stored settings. After that the handlers write
 * their setting back, and those for the enable box and the soundcard also call standBy, which
 * tells QSOAudioModule which input to keep running. A newly selected folder goes both to the
 * settings and to the module. The event bodies run inside handler, which traps errors under the
 * event's name.
 */
#include "phone/QSOAudioConfig.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "phone/MixerModule.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneShellLinks.h"
#include "phone/QSOAudioModule.h"
#include "platform/KeyAdapter.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SettingKey.h"
#include "platform/Shell.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace phone {

namespace {

const platform::SettingKey kEnable{"Configuration", "QSOAudioEnable", "0"};
const platform::SettingKey kAutoStartStop{"Configuration", "QSOAudioAutoStartStop", "0"};
const platform::SettingKey kSoundcard{"Configuration", "QSOAudioSoundcard"};
// QSOAudioRecorder.cpp has its own key with the same section and name and reads the folder through
// it in CreateAudioFolder, so the two keys must be changed together.
const platform::SettingKey kFolder{"Configuration", "QSOAudioFolder"};

// Places are given in twips, as the window's layout was drawn. A caption
// wider or taller in this font than in the drawing takes the room it needs.
void place(QWidget *w, int left, int top, int width, int height)
{
    constexpr int k = common::Common::kTwipsPerPixel;
    QSize size(width / k, height / k);
    // sizeHint depends on the text, so a label or check box must have its caption before it is
    // placed; the constructor passes the caption on creation for this reason. Other widgets keep
    // exactly the drawn size.
    if (qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w))
        size = size.expandedTo(w->sizeHint());
    w->setGeometry(left / k, top / k, size.width(), size.height());
}

// Builds a full name such as QSOAudioConfig.Form_Load for the error trap. A return inside the body
// leaves only the lambda, so code placed after the call to handler still runs.
void handler(const char *name, const std::function<void()> &body)
{
    common::trapErrors(QStringLiteral("QSOAudioConfig.") + QLatin1String(name), body);
}

// The result can be null, so callers test it before use.
PhonePanel *panel()
{
    return shellLinks().panel();
}

// Form_Load reads these values back as integers and compares them with 1, so the text must stay
// numeric.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QSOAudioConfig::QSOAudioConfig()
{
    setObjectName(QStringLiteral("QSOAudioConfig"));
    setWindowTitle(QStringLiteral("Morvane Audio Recording Configuration"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(6165 / common::Common::kTwipsPerPixel, 2850 / common::Common::kTwipsPerPixel);

    // Somewhere to put the focus after a button has been used. Its rectangle, 4920 to 5070 across
    // and 2190 to 2390 down, lies wholly inside that of the folder box, 360 to 5175 by 2160 to
    // 2445, so it stays hidden as long as it is stacked below that box.
    FocusTrap = new QLineEdit(QStringLiteral("Text1"), this);
    place(FocusTrap, 4920, 2190, 150, 200);
    QSOAudioEnable = new QCheckBox(QStringLiteral("Enable"), this);
    place(QSOAudioEnable, 120, 120, 1455, 195);
    QSOAudioEnable->setToolTip(QStringLiteral("check to enable audio recording via the Capture window"));
    QSOAudioAutoStartStop =
        new QCheckBox(QStringLiteral("Automatically start and stop recording"), this);
    place(QSOAudioAutoStartStop, 120, 480, 3135, 255);
    QSOAudioAutoStartStop->setToolTip(QStringLiteral(
        "when checked, audio recording is started when a callsign character is recorded in the "
        "Main window's QSO Info panel, and the resulting audio file is saved with the QSO when "
        "it's logged, or discarded when the QSO Info panel is cleared"));
    AudioRecordingSoundcardCombo = new QComboBox(this);
    place(AudioRecordingSoundcardCombo, 360, 1320, 4815, 315);
    AudioRecordingSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard from which to record audio"));
    AudioRecordingLabel[0] = new QLabel(QStringLiteral("Soundcard"), this);
    place(AudioRecordingLabel[0], 360, 1680, 975, 255);
    QSOAudioFolderPathname = new QLineEdit(this);
    place(QSOAudioFolderPathname, 360, 2160, 4815, 285);
    QSOAudioFolderPathname->setToolTip(QStringLiteral("QSOAudio folder pathname"));
    AudioRecordingLabel[1] = new QLabel(QStringLiteral("QSOAudio folder"), this);
    place(AudioRecordingLabel[1], 360, 2520, 1335, 255);
    AudioRecordingHelpCmd = new QPushButton(QStringLiteral("Help"), this);
    place(AudioRecordingHelpCmd, 5280, 1320, 735, 288);
    AudioRecordingHelpCmd->setToolTip(QStringLiteral("Click to display Online Help"));
    QSOAudioFolderCmd = new QPushButton(QStringLiteral("Display"), this);
    place(QSOAudioFolderCmd, 5280, 1980, 735, 288);
    QSOAudioFolderCmd->setToolTip(QStringLiteral("Click to display the QSO Audio folder"));
    QSOAudioSelectFolderCmd = new QPushButton(QStringLiteral("Select"), this);
    place(QSOAudioSelectFolderCmd, 5280, 2340, 735, 288);
    QSOAudioSelectFolderCmd->setToolTip(
        QStringLiteral("Click to select an existing folder in which to save QSO Audio files"));

    // The folder is chosen with Select, never typed.
    platform::KeyHandlers swallow;
    // Both handlers receive the key by reference and zero it, one for key codes and one for
    // characters, so keys that arrive only as a code, such as Delete, are covered as well. The box
    // stays enabled, and its text changes through setText.
    swallow.KeyDown = [](qint16 &code, qint16) { code = 0; };
    swallow.KeyPress = [](qint16 &ascii) { ascii = 0; };
    platform::KeyAdapter::attach(QSOAudioFolderPathname, std::move(swallow),
                                 platform::KeyAdapter::PasteOrder::KeyPressFirst);

    // The signals are connected before Form_Load runs, so restoring a stored 1 into a check box
    // already calls its click handler during construction. The handlers must therefore work while
    // the window is only partly loaded.
    connect(QSOAudioEnable, &QCheckBox::toggled, this, [this] { QSOAudioEnable_Click(); });
    connect(QSOAudioAutoStartStop, &QCheckBox::toggled, this, [this] { QSOAudioAutoStartStop_Click(); });
    connect(AudioRecordingSoundcardCombo, &QComboBox::currentIndexChanged, this,
            [this] { AudioRecordingSoundcardCombo_Click(); });
    connect(QSOAudioFolderCmd, &QPushButton::clicked, this, [this] { QSOAudioFolderCmd_Click(); });
    connect(QSOAudioSelectFolderCmd, &QPushButton::clicked, this,
            [this] { QSOAudioSelectFolderCmd_Click(); });
    connect(AudioRecordingHelpCmd, &QPushButton::clicked, this, [this] { AudioRecordingHelpCmd_Click(); });
    Form_Load();
}

// The window can be destroyed without its close box having been used, so the position is saved
// here as well as in closeEvent.
QSOAudioConfig::~QSOAudioConfig()
{
    handler("Form_Unload", [this] { common::Common::SaveWindowPosition(this); });
}

void QSOAudioConfig::Form_Load()
{
    handler("Form_Load", [this] {
        common::Common::DebugLog(QStringLiteral("QSOAudioConfig.Form_Load"));
        common::Common::RestoreWindowPosition(this);
        FocusTrap->lower();
        {
            // The first item added to an empty combo box becomes current and emits
            // currentIndexChanged. Unblocked, that would run AudioRecordingSoundcardCombo_Click
            // and overwrite the stored soundcard with the first device before the setting has been
            // read.
            const QSignalBlocker quiet(AudioRecordingSoundcardCombo);
            AudioRecordingSoundcardCombo->clear();
            // Device numbers 0 to 15 are tried. An empty name skips that number without ending the
            // search, so list positions and device numbers can differ; the number is kept as item
            // data for standBy.
            for (qint16 n = 0; n < 16; ++n) {
                const QString name = MixerModule::GetWaveInName(n);
                if (name.isEmpty())
                    continue;
                AudioRecordingSoundcardCombo->addItem(name, n);
                common::Common::DebugLog(QStringLiteral("   ") +
                                         QString::number(AudioRecordingSoundcardCombo->count() - 1) +
                                         QStringLiteral(" WaveInName(") + QString::number(n) +
                                         QStringLiteral(") = ") + name);
            }
            // Drops the automatic selection of the first item, so that a stored name that matches
            // no device does not leave device 0 chosen by accident.
            AudioRecordingSoundcardCombo->setCurrentIndex(-1);
        }
        QSOAudioEnable->setChecked(common::Common::GetIntegerSetting(kEnable) == 1);
        // The box starts unchecked and toggled fires only on a change, so a stored 0 would never
        // reach the panel through the click handler. This call tells the panel in both cases.
        if (PhonePanel *p = panel())
            p->EnableQSOAudio(QSOAudioEnable->isChecked());
        QSOAudioAutoStartStop->setChecked(common::Common::GetIntegerSetting(kAutoStartStop) == 1);
        // The card is looked up by its name, the form in which AudioRecordingSoundcardCombo_Click
        // stores it, and not by a device number.
        common::Common::SetCombo(AudioRecordingSoundcardCombo, common::Common::GetStringSetting(kSoundcard));
        // Shows the folder the recorder is using, which is not always the stored one:
        // CreateAudioFolder falls back to another when the configured folder is missing.
        QSOAudioFolderPathname->setText(QSOAudioModule::GetQSOAudioPath());
        common::Common::DebugLog(QStringLiteral("   selected soundcard: ") +
                                 AudioRecordingSoundcardCombo->currentText());
        // When the enable box was restored no card was selected yet, so its handler asked for
        // device -1. This call repeats the request now that both controls hold their final values.
        standBy();
    });
}

// Translates the two controls into one device number. With names found only for devices 0 and 2,
// the second entry has index 1 but item data 2, and 2 is what is passed on. Recording switched
// off, or no card selected, gives -1, which stands for no device.
void QSOAudioConfig::standBy()
{
    const int index = AudioRecordingSoundcardCombo->currentIndex();
    QSOAudioModule::StandBy(QSOAudioEnable->isChecked() && index >= 0
                                ? qint16(AudioRecordingSoundcardCombo->itemData(index).toInt())
                                : qint16(-1));
}

void QSOAudioConfig::closeEvent(QCloseEvent *event)
{
    handler("Form_QueryUnload", [this] { common::Common::SaveWindowPosition(this); });
    // Ignoring the event keeps the window object alive, so its controls go on holding the current
    // settings while it is hidden.
    event->ignore();
    hide();
}

void QSOAudioConfig::QSOAudioEnable_Click()
{
    handler("QSOAudioEnable_Click", [this] {
        if (PhonePanel *p = panel())
            p->EnableQSOAudio(QSOAudioEnable->isChecked());
        common::Common::SaveSetting(kEnable, flag(QSOAudioEnable->isChecked()));
        // Runs for both states of the box: checking it starts the selected card, unchecking it
        // passes -1 and lets the card go.
        standBy();
    });
}

void QSOAudioConfig::QSOAudioAutoStartStop_Click()
{
    handler("QSOAudioAutoStartStop_Click", [this] {
        common::Common::SaveSetting(kAutoStartStop, flag(QSOAudioAutoStartStop->isChecked()));
    });
}

void QSOAudioConfig::AudioRecordingSoundcardCombo_Click()
{
    handler("AudioRecordingSoundcardCombo_Click", [this] {
        // The name is stored because device numbers can shift when hardware is added or removed.
        // With nothing selected the text is empty, and an empty name is stored.
        common::Common::SaveSetting(kSoundcard, AudioRecordingSoundcardCombo->currentText());
        standBy();
    });
}

void QSOAudioConfig::QSOAudioFolderCmd_Click()
{
    handler("QSOAudioFolderCmd_Click", [this] {
        const QString folder = QSOAudioFolderPathname->text().trimmed();
        // Only a local folder that exists is opened.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            platform::shell().openUrl(QUrl::fromLocalFile(folder));
        // Moves the focus off the button, so that a later space bar press does not trigger it
        // again.
        FocusTrap->setFocus();
    });
}

void QSOAudioConfig::QSOAudioSelectFolderCmd_Click()
{
    handler("QSOAudioSelectFolderCmd_Click", [this] {
        const QString before = QSOAudioFolderPathname->text();
        const QString chosen = platform::prompts().folder(
            this, QStringLiteral("Select the folder into which QSO audio files will be placed"),
            before);
        // An empty answer means that no folder was chosen: the setting and the module's path stay
        // as they were, and the box gets its former text back.
        if (chosen.isEmpty()) {
            QSOAudioFolderPathname->setText(before);
            return;
        }
        QSOAudioFolderPathname->setText(chosen);
        // The setting serves the next start of the program, while SetQSOAudioPath below switches
        // the running recorder. Either one alone would leave the two out of step.
        common::Common::SaveSetting(kFolder, chosen);
        QSOAudioModule::SetQSOAudioPath(chosen);
    });
}

void QSOAudioConfig::AudioRecordingHelpCmd_Click()
{
    handler("AudioRecordingHelpCmd_Click", [this] {
        common::Common::InvokeHelp(QStringLiteral("AudioRecordingConfiguration.htm"));
        FocusTrap->setFocus();
    });
}

} // namespace phone
