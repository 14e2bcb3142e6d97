// The Soundcard tab: the sound devices of PSK, RTTY and Phone, the RTTY
// audio channel and the desktop's mixer. The owning modules apply and save
// each change.
#include "config/tabs/SoundcardTab.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/FolderBrowser.h"
#include "common/SettingsKeys.h"
#include "config/ConfigShellLinks.h"
#include "config/KeyFilters.h"
#include "config/LiveSettings.h"
#include "config/ModeLinks.h"
#include "config/MultiMedia.h"
#include "config/PttPortCaption.h"
#include "config/tabs/TabWidgets.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Shell.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace config {

namespace {

using common::OperatingMode::Index;

bool soundModeSet(Index mode)
{
    return answer(shellLinks().modeIs, false, qint16(mode));
}

// The three PSK speeds count as one here, since a new sound device concerns them alike.
bool soundPskModeSet()
{
    return soundModeSet(Index::PSK31) || soundModeSet(Index::PSK63) || soundModeSet(Index::PSK125);
}

// True while the program is switching radios. The handlers then pass on the new value but leave
// the engines alone.
bool soundXcvrChangeInProgress()
{
    return answer(shellLinks().xcvrChangeInProgress, false);
}

// The mixer's tab of pavucontrol 5.0 (1 Playback, 2 Recording, 3 Output
// Devices, 4 Input Devices, 5 Configuration) for reception and transmission.
QStringList soundMixerArguments(const QString &program, qint16 index)
{
    // Only the file name is compared, so "/usr/bin/pavucontrol" gets the tab argument as well.
    // Another mixer is started without arguments, as it may not know this option.
    if (QFileInfo(program).fileName() != QLatin1String("pavucontrol"))
        return {};
    return {index == 0 ? QStringLiteral("--tab=4") : QStringLiteral("--tab=3")};
}

} // namespace

SoundcardTab::SoundcardTab(MorvaneSetup &setup) : TabBase(setup)
{
    // The other methods use the controls unchecked, so they are made before anything can call
    // page() or connectSignals().
    createControls();
}

void SoundcardTab::createControls()
{
    // The lists start empty. Whoever fills them must give each entry its device number as item
    // data, because the handlers read that and not the position.
    InputSoundcardCombo = new QComboBox(window());
    PSKRTTYOutputSoundcardCombo = new QComboBox(window());
    PhoneOutputSoundcardCombo = new QComboBox(window());
    InputSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard section to be used for PSK and RTTY reception"));
    PSKRTTYOutputSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard section to be used for PSK and RTTY transmission"));
    PhoneOutputSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard section to be used for Phone transmission"));
    // The rows match RTTYChannel by position. The first column is more than a caption:
    // RTTYChannel_Click saves the button's text as the setting, so rewording "Left" also changes
    // what is stored.
    static const char *const channels[][2] = {
        {"Mono", "demodule RTTY from a monophonic soundcard"},
        {"Left", "demodule RTTY from a stereo soundcard's left channel"},
        {"Right", "demodule RTTY from a stereo soundcard's right channel"}};
    m_rttyChannelGroup = new QButtonGroup(this);
    for (std::size_t i = 0; i < RTTYChannel.size(); ++i) {
        RTTYChannel[i] = new QRadioButton(QString::fromLatin1(channels[i][0]), window());
        RTTYChannel[i]->setToolTip(QString::fromLatin1(channels[i][1]));
        // The id equals the array index, which lets RTTYChannel_Click use it to find the button
        // again: 2 is Right in both.
        m_rttyChannelGroup->addButton(RTTYChannel[i], int(i));
    }
    // Index 0 is reception and 1 transmission; MixerCmd_Click chooses its device list, messages
    // and mixer tab by the same numbers.
    MixerCmd[0] = new QPushButton(QStringLiteral("Reception"), window());
    MixerCmd[0]->setToolTip(QStringLiteral(
        "display the multimedia mixer's record controls for receive-level adjustments"));
    MixerCmd[1] = new QPushButton(QStringLiteral("Transmission"), window());
    MixerCmd[1]->setToolTip(QStringLiteral(
        "display the multimedia mixer's playback controls for transmit-level adjustments"));

}

// Moves the controls from the window into a new page, which the caller has to give a parent. The
// device lists span both columns, with the channel and mixer frames side by side below them.
QWidget *SoundcardTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    // A label shows "&" as it is; a button or frame soundCaption would double it.
    auto *lists = new QFormLayout;
    // The caption goes in as a finished label. Given a string, QFormLayout would make the list the
    // label's buddy, and a label with a buddy takes "&" as a shortcut mark.
    lists->addRow(tabCaption("PSK & RTTY Reception"), InputSoundcardCombo);
    lists->addRow(tabCaption("PSK & RTTY Transmission"), PSKRTTYOutputSoundcardCombo);
    lists->addRow(tabCaption("Phone Transmission"), PhoneOutputSoundcardCombo);
    grid->addLayout(lists, 0, 0, 1, 2);
    auto *channels = new QVBoxLayout;
    for (QRadioButton *b : RTTYChannel)
        channels->addWidget(b);
    auto *channelFrame = new QGroupBox(QStringLiteral("RTTY demodulation audio channel"));
    channelFrame->setLayout(channels);
    grid->addWidget(channelFrame, 1, 0);
    auto *mixers = new QVBoxLayout;
    mixers->addWidget(MixerCmd[0]);
    mixers->addWidget(MixerCmd[1]);
    mixers->addStretch(1);
    auto *mixerFrame = new QGroupBox(QStringLiteral("Mixer adjustments"));
    mixerFrame->setLayout(mixers);
    grid->addWidget(mixerFrame, 1, 1);
    return page;
}

void SoundcardTab::connectSignals()
{
    // The index signal also comes when code fills or clears a list. The -1 of an emptied list is
    // dropped here, and the handlers themselves drop changes made during loading.
    connect(InputSoundcardCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            InputSoundcardCombo_Click();
    });
    connect(PSKRTTYOutputSoundcardCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            PSKRTTYOutputSoundcardCombo_Click();
    });
    connect(PhoneOutputSoundcardCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            PhoneOutputSoundcardCombo_Click();
    });
    // Each change toggles one button off and another on; the checked one alone is passed on, so
    // the handler runs once.
    connect(m_rttyChannelGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            RTTYChannel_Click(qint16(id));
    });
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    for (qint16 i = 0; i < 2; ++i)
        connect(MixerCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { MixerCmd_Click(i); });
}

// Gives the PSK side a new device, with PSK switched off around the change if a PSK mode is on. In
// PSK31 the calls are pskEnabled false, pskSoundcard, pskEnabled true, then rttyEngineSoundChanged
// false. During a change of radio pskSoundcard is the only one made.
void SoundcardTab::restartForSoundcard(QComboBox *list, bool output)
{
    if (!soundXcvrChangeInProgress() && soundPskModeSet())
        follow(modeLinks().pskEnabled, false);
    // The item data is the device number, with -1 for the default. An entry without data would
    // read as 0, which looks like a real device number.
    const qint16 device = qint16(list->currentData().toInt());
    follow(modeLinks().pskSoundcard, output, device, list->currentText());
    // A change of radio re-enters the mode afterwards, which restarts the engines.
    if (soundXcvrChangeInProgress())
        return;
    if (soundPskModeSet())
        follow(modeLinks().pskEnabled, true);
    // The call is made in every mode; its argument is true only when the engine is enabled and the
    // program is in RTTY.
    follow(modeLinks().rttyEngineSoundChanged, mmttyEnabled() && soundModeSet(Index::RTTY));
}

void SoundcardTab::InputSoundcardCombo_Click()
{
    common::trapErrors(tabHandler("InputSoundcardCombo_Click"), [this] {
        if (!ignoringChanges())
            restartForSoundcard(InputSoundcardCombo, false);
    });
}

void SoundcardTab::PSKRTTYOutputSoundcardCombo_Click()
{
    common::trapErrors(tabHandler("PSKRTTYOutputSoundcardCombo_Click"), [this] {
        if (!ignoringChanges())
            restartForSoundcard(PSKRTTYOutputSoundcardCombo, true);
    });
}

void SoundcardTab::PhoneOutputSoundcardCombo_Click()
{
    common::trapErrors(tabHandler("PhoneOutputSoundcardCombo_Click"), [this] {
        if (ignoringChanges())
            return;
        // Phone has no engine to stop and restart here, so the device number and name simply go to
        // the owner.
        follow(modeLinks().phoneSoundcard, qint16(PhoneOutputSoundcardCombo->currentData().toInt()),
               PhoneOutputSoundcardCombo->currentText());
    });
}

void SoundcardTab::RTTYChannel_Click(qint16 index)
{
    common::trapErrors(tabHandler("RTTYChannel_Click"), [this, index] {
        if (ignoringChanges())
            return;
        follow(modeLinks().rttySoundSource, index);
        // The channel is applied before it is saved, and a failed save is reported without undoing
        // it: the engine is still told below. The stored value is the caption, such as "Left", not
        // the index.
        if (!common::Common::SaveSetting(common::PskTabKeys::RTTYSoundSource,
                                         RTTYChannel.at(std::size_t(index))->text()))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               tabHandler("RTTYChannel_Click"));
        // The new channel is already applied and saved at this point; a change of radio skips only
        // the notice to the engine.
        if (soundXcvrChangeInProgress())
            return;
        follow(modeLinks().rttyEngineSoundChanged, mmttyEnabled() && soundModeSet(Index::RTTY));
    });
}

void SoundcardTab::MixerCmd_Click(qint16 index)
{
    const QString name = tabHandler("MixerCmd_Click, Index = ") + QString::number(index);
    // The transmission button checks the PSK and RTTY output list; the Phone list plays no part in
    // either button.
    QComboBox *list = index == 0 ? InputSoundcardCombo : PSKRTTYOutputSoundcardCombo;
    const QString listName = index == 0 ? QStringLiteral("InputSoundcardCombo")
                                        : QStringLiteral("PSKRTTYOutputSoundcardCombo");
    // The errors are caught here and not by trapErrors because the log also gets the list's
    // position after the report.
    try {
        common::Common::DebugLog(tabHandler("MixerCmd_Click, Index = ") +
                                 QString::number(index) + QStringLiteral(", OS = ") +
                                 common::Common::ShortOSName());
        // No selection is the operator's to put right, so it ends in a message and not in an error
        // report.
        if (list->currentIndex() < 0) {
            if (index == 0)
                platform::prompts().messageBox(
                    QStringLiteral("Morvane Reception Mixer Adjustment"),
                    QStringLiteral("No soundcard is selected for PSK & RTTY reception"));
            else
                platform::prompts().messageBox(
                    QStringLiteral("Morvane Transmission Mixer Adjustment"),
                    QStringLiteral("No soundcard is selected for PSK & RTTY Transmission"));
            return;
        }
        // The setting names a program only: it is looked up on the PATH and
        // started with fixed arguments, never through a shell. No process
        // is ended: one owning a window called "Sound" may hold someone's work.
        const QString program =
            common::Common::GetStringSetting(common::PskTabKeys::MixerProgram).trimmed();
        // findExecutable returns an empty string for a program it cannot find, so an empty setting
        // and an unknown name look the same to the test below.
        const QString found =
            program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
        // A failed start counts as a file not found too. The arguments depend on the name in the
        // setting, not on the path it was found at.
        if (found.isEmpty() ||
            !platform::shell().startDetached(found, soundMixerArguments(program, index), QString()))
            throw int(platform::Err::FileNotFound);
    } catch (int error) {
        // Errors thrown as numbers are reported under that number; anything else falls to the
        // handler below, which reports one fixed number.
        common::Common::ReportProgramError(error, name);
        common::Common::WriteLogLine(QStringLiteral("   MorvaneSetup.") + listName +
                                     QStringLiteral(".ListIndex = ") +
                                     QString::number(list->currentIndex()));
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall, name);
        common::Common::WriteLogLine(QStringLiteral("   MorvaneSetup.") + listName +
                                     QStringLiteral(".ListIndex = ") +
                                     QString::number(list->currentIndex()));
    }
}

} // namespace config
