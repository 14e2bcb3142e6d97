// The PTT, Soundcard and Phone tabs: the one PTT method and port every
// transmitter shares, the sound devices of PSK, RTTY and Phone, the RTTY
// audio channel, the desktop's mixer, and the Phone settings. The owning
// modules apply and save each change.
#include "common/Common.h"
#include "common/FolderBrowser.h"
#include "common/SettingsKeys.h"
#include "config/KeyFilters.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/MultiMedia.h"
#include "config/PttPortCaption.h"
#include "cw/CWXcvr.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadio.h"
#include "phone/PhoneXcvr.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "psk/PSKXcvr.h"
#include "rtty/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"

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

namespace PSKXcvr = psk::PSKXcvr;
using common::OperatingMode::Index;

QString portsHandler(const char *name)
{
    return QStringLiteral("MorvaneSetup.") + QLatin1String(name);
}

mainwindow::MorvaneMain &portsMainWindow()
{
    return mainwindow::MorvaneMain::instance();
}

bool portsModeSet(Index mode)
{
    return portsMainWindow().modes.isMode(mode);
}

// The three PSK modes count as one here. A further PSK mode has to be added to this test, or
// restartForSoundcard would neither stop nor restart the PSK engine for it.
bool portsPskModeSet()
{
    return portsModeSet(Index::PSK31) || portsModeSet(Index::PSK63) || portsModeSet(Index::PSK125);
}

// While this is true, the soundcard and channel handlers still store the new choice but leave the
// restart of the engines to the radio change.
bool portsXcvrChangeInProgress()
{
    return multiradio::MultiRadio::instance().GetXcvrChangeInProgress();
}

// The set button's index; -1 when none is.
template <std::size_t N> int portsSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    // Skips entries that have not been created, so it can be called on a partly filled array. The
    // first set button wins.
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return int(i);
    }
    return -1;
}

// The mixer's tab of pavucontrol 5.0 (1 Playback, 2 Recording, 3 Output
// Devices, 4 Input Devices, 5 Configuration) for reception and transmission.
QStringList portsMixerArguments(const QString &program, qint16 index)
{
    // Compares the file name alone, so a setting with a full path also matches. Another mixer gets
    // no arguments, as it may not know --tab.
    if (QFileInfo(program).fileName() != QLatin1String("pavucontrol"))
        return {};
    // Index 0 is the Reception button and opens the input devices; index 1 is Transmission and
    // opens the output devices.
    return {index == 0 ? QStringLiteral("--tab=4") : QStringLiteral("--tab=3")};
}

QLabel *portsCaption(const char *text)
{
    // Made without a parent, so the caller must put it into a layout, which hands it to the page
    // that will delete it.
    return new QLabel(QString::fromLatin1(text));
}

} // namespace

// Creates some controls and only adds tooltips to others, such as XmitPTTButton and the soundcard
// lists, which must therefore exist already. It has to run before the page builders and
// connectPortSignals, which use both kinds.
void MorvaneSetup::createPortControls()
{
    // The order is that of the PTT mode index: 0 none, 1 RTS, 2 DTR, 3 both, 4 the control
    // application. XmitPTTButton_Click depends on the same numbers.
    static const char *const pttTips[] = {
        "do not assert modem control signals when transmitting",
        "assert RequestToSend on the designated PTT port when transmitting",
        "assert DataTerminalReady on the designated PTT port when transmitting",
        "assert both RequestToSend and DataTerminalReady on the designated PTT port when "
        "transmitting",
        "direct a transceiver control application (e.g. Tunewright) to switch the transceiver "
        "between RX and TX"};
    // Runs over the buttons and not over the tips, so a new button needs a tip as well, or the
    // read goes past the end of the array.
    for (std::size_t i = 0; i < XmitPTTButton.size(); ++i)
        XmitPTTButton[i]->setToolTip(QString::fromLatin1(pttTips[i]));
    XmitPTTPortSel->setToolTip(QStringLiteral(
        "serial port on which  modem control signals are asserted when transmitting "));
    // The title is a starting value that UpdatePTTPortFrameCaption may replace. The frame's
    // contents are laid out in pttPage.
    PTTPortFrame = new QGroupBox(QStringLiteral("Port"), this);
    CWPTTEnableCheck = new QCheckBox(QStringLiteral("assert PTT during CW"), this);
    PhonePTTEnableCheck = new QCheckBox(QStringLiteral("assert PTT during Phone"), this);
    PhonePTTEnableCheck->setToolTip(
        QStringLiteral("check to assert PTT during Phone transmission"));
    // Starts with no entries, which is why UpdatePTTPortFrameCaption tests the current index
    // before using the entry's data.
    FSKPortCombo = new QComboBox(this);

    InputSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard section to be used for PSK and RTTY reception"));
    PSKRTTYOutputSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard section to be used for PSK and RTTY transmission"));
    PhoneOutputSoundcardCombo->setToolTip(
        QStringLiteral("select the soundcard section to be used for Phone transmission"));
    // The first column is both the caption and, through RTTYChannel_Click, the text stored in the
    // settings, so rewording a caption changes the stored value.
    static const char *const channels[][2] = {
        {"Mono", "demodule RTTY from a monophonic soundcard"},
        {"Left", "demodule RTTY from a stereo soundcard's left channel"},
        {"Right", "demodule RTTY from a stereo soundcard's right channel"}};
    m_rttyChannelGroup = new QButtonGroup(this);
    for (std::size_t i = 0; i < RTTYChannel.size(); ++i) {
        RTTYChannel[i] = new QRadioButton(QString::fromLatin1(channels[i][0]), this);
        RTTYChannel[i]->setToolTip(QString::fromLatin1(channels[i][1]));
        // The id equals the array index, and RTTYChannel_Click uses it to find the button again.
        m_rttyChannelGroup->addButton(RTTYChannel[i], int(i));
    }
    MixerCmd[0] = new QPushButton(QStringLiteral("Reception"), this);
    MixerCmd[0]->setToolTip(QStringLiteral(
        "display the multimedia mixer's record controls for receive-level adjustments"));
    MixerCmd[1] = new QPushButton(QStringLiteral("Transmission"), this);
    MixerCmd[1]->setToolTip(QStringLiteral(
        "display the multimedia mixer's playback controls for transmit-level adjustments"));

    PhoneXcvrModeCombo->setToolTip(QStringLiteral("Transceiver mode for phone operation"));
    PhoneOffset = new QLineEdit(this);
    PhoneOffset->setToolTip(QStringLiteral("an offset in Hertz that aligns the displayed phone "
                                           "receive frequency with a known phone frequency"));
    WaveFileFolder->setToolTip(QStringLiteral(
        "pathname of the folder containing .wav files referenced in <play> macros"));
    BrowseWaveFileFolderCmd = new QPushButton(QStringLiteral("Browse"), this);
    BrowseWaveFileFolderCmd->setToolTip(
        QStringLiteral("click to select the folder contain .wav files referenced by <play> macros"));
    // The member has the same name as its class and hides it here, so the class must be written
    // with its namespace.
    MultiMedia = new config::MultiMedia(this);
}

// Returns a page without a parent, so the caller must place it. The layouts move the existing
// controls from the dialog onto the page, so this is to be called once.
QWidget *MorvaneSetup::pttPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto *modes = new QVBoxLayout;
    for (QRadioButton *b : XmitPTTButton)
        modes->addWidget(b);
    modes->addStretch(1);
    auto *modeFrame = new QGroupBox(QStringLiteral("Mode"));
    modeFrame->setLayout(modes);
    row->addWidget(modeFrame);
    // Installs the layout on the frame itself. A widget can hold only one layout, so the frame
    // must not have been given one before.
    auto *port = new QVBoxLayout(PTTPortFrame);
    port->addWidget(XmitPTTPortSel);
    auto *version = new QHBoxLayout;
    version->addWidget(portsCaption("Scomm version: "));
    version->addWidget(ScommVersion, 1);
    port->addLayout(version);
    port->addStretch(1);
    row->addWidget(PTTPortFrame);
    row->addStretch(1);
    return page;
}

QWidget *MorvaneSetup::soundcardPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    // A label shows "&" as it is; a button or frame portsCaption would double it.
    auto *lists = new QFormLayout;
    lists->addRow(portsCaption("PSK & RTTY Reception"), InputSoundcardCombo);
    lists->addRow(portsCaption("PSK & RTTY Transmission"), PSKRTTYOutputSoundcardCombo);
    lists->addRow(portsCaption("Phone Transmission"), PhoneOutputSoundcardCombo);
    // Spans both columns, so the device lists use the full width above the channel and mixer
    // frames, which share the next row.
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

QWidget *MorvaneSetup::phonePage()
{
    auto *page = new QWidget;
    auto *rows = new QFormLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    // Keeps the fields from stretching with the page, so the widths set below decide how wide they
    // are.
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    PhoneXcvrModeCombo->setMinimumWidth(100);
    PhoneOffset->setMaximumWidth(100);
    // Entry 4 of the power fields is the one for Phone; it is shown on this page as the default
    // transmit power.
    ModeTransmitPower[4]->setMaximumWidth(60);
    WaveFileFolder->setMinimumWidth(400);
    rows->addRow(portsCaption("Xcvr mode"), PhoneXcvrModeCombo);
    rows->addRow(portsCaption("Phone offset (hz)"), PhoneOffset);
    // With no caption given, the check box takes the whole row, across both columns.
    rows->addRow(PhonePTTEnableCheck);
    auto *folder = new QHBoxLayout;
    folder->addWidget(WaveFileFolder, 1);
    folder->addWidget(BrowseWaveFileFolderCmd);
    rows->addRow(portsCaption(".wav file folder"), folder);
    rows->addRow(portsCaption("Default TxPwr"), ModeTransmitPower[4]);
    return page;
}

// Needs createOptionGroups and createPortControls to have run, since it connects objects that both
// make. The loaders raise these signals too; the PTT, soundcard and channel handlers test
// ignoringChanges to tell a load from a choice by the operator.
void MorvaneSetup::connectPortSignals()
{
    // Group 4 of createOptionGroups is the PTT mode.
    connect(m_optionGroups[4], &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            XmitPTTButton_Click(qint16(id));
    });
    // The index is -1 when the list is emptied or nothing is selected; there is then no port to
    // apply, so the handler is not called. The device and phone mode lists below follow the same
    // rule.
    connect(XmitPTTPortSel, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            XmitPTTPortSel_Click();
    });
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
    connect(m_rttyChannelGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            RTTYChannel_Click(qint16(id));
    });
    // The index is captured by value because the loop variable is gone by the time a button is
    // clicked.
    for (qint16 i = 0; i < 2; ++i)
        connect(MixerCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { MixerCmd_Click(i); });
    connect(PhoneOffset, &QLineEdit::textChanged, this, &MorvaneSetup::PhoneOffset_Change);
    attachKeyFilter(PhoneOffset, KeyFilter::SignedDigits);
    connect(PhoneXcvrModeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            PhoneXcvrModeCombo_Click();
    });
    connect(PhonePTTEnableCheck, &QCheckBox::toggled, this,
            &MorvaneSetup::PhonePTTEnableCheck_Click);
    connect(BrowseWaveFileFolderCmd, &QPushButton::clicked, this,
            &MorvaneSetup::BrowseWaveFileFolderCmd_Click);
    // A name before "::" is looked up among types and namespaces only, so here MultiMedia finds
    // the class, although the first argument is the member of the same name.
    connect(MultiMedia, &MultiMedia::Done, this, &MorvaneSetup::MultiMedia_Done);
}

void MorvaneSetup::XmitPTTButton_Click(qint16 index)
{
    mainwindow::trapErrors(portsHandler("XmitPTTButton_Click"), [this, index] {
        // The enabling follows the mode even while the loaders set it.
        rtty::RTTYXcvr::UpdateTuneVisibility();
        // Mode 0 asserts no line, so the choices to assert PTT during CW or Phone have no effect
        // and are greyed.
        CWPTTEnableCheck->setEnabled(index != 0);
        PhonePTTEnableCheck->setEnabled(index != 0);
        // Entry 0 of the port list counts as no port, and so does -1 for no selection.
        const bool port = XmitPTTPortSel->currentIndex() > 0;
        // Keying mode 7 is offered with the PTT modes that assert DTR (2 and 3), mode 8 with those
        // that assert RTS (1 and 3). With a port chosen and PTT mode 1, mode 7 is greyed and mode
        // 8 enabled; PTT mode 4 greys both.
        CWKeyingMode[7]->setEnabled(port && (index == 2 || index == 3));
        CWKeyingMode[8]->setEnabled(port && (index == 1 || index == 3));
        cw::CWXcvr::UpdatePTTPortKeyingCaptions();
        // A change made by the loaders ends here: the controls are already enabled or greyed to
        // match, but no module is told and nothing is written back to the settings.
        if (ignoringChanges())
            return;
        cw::CWXcvr::UpdatePTTMode(index);
        PSKXcvr::UpdateTransmitPTTMode(index);
        rtty::MMTTYModule::UpdatePTTSetting();
        phone::PhoneXcvr::UpdatePTTMode(index);
        // Takes no argument, so it comes after PSKXcvr has been given the new mode above.
        PSKXcvr::SaveXmitPTTModeParameter();
        UpdatePTTPortFrameCaption();
    });
}

// Gathers the current PTT, RTTY and FSK choices and leaves the wording to pttPortFrameCaption.
// When that returns no text, the frame keeps the title it has.
void MorvaneSetup::UpdatePTTPortFrameCaption()
{
    mainwindow::trapErrors(portsHandler("UpdatePTTPortFrameCaption"), [this] {
        PttPortUse use;
        use.pttMode = portsSetIndex(XmitPTTButton);
        use.rtty = portsModeSet(Index::RTTY);
        use.engine = MMTTYEnabled->isChecked();
        use.fskLsb = MMTTYModeButton[1]->isChecked();
        use.fskUsb = MMTTYModeButton[3]->isChecked();
        // Only an entry whose data is 1 counts as the plug-in; with nothing selected the answer is
        // false.
        use.plugIn = FSKPortCombo->currentIndex() >= 0 && FSKPortCombo->currentData().toInt() == 1;
        if (const std::optional<QString> text = pttPortFrameCaption(use))
            PTTPortFrame->setTitle(*text);
    });
}

void MorvaneSetup::XmitPTTPortSel_Click()
{
    mainwindow::trapErrors(portsHandler("XmitPTTPortSel_Click"), [this] {
        if (ignoringChanges())
            return;
        // The port is handed on as its position in the list, not as its displayed name, so the
        // order of the list's entries matters to each module called below.
        const qint16 port = qint16(XmitPTTPortSel->currentIndex());
        common::Common::DebugLog(QStringLiteral("MorvaneSetup.XmitPTTPortSel_Click: ") +
                                 QString::number(port));
        cw::CWXcvr::UpdatePTTPort(port);
        PSKXcvr::UpdateTransmitPTTPort(port);
        rtty::MMTTYModule::UpdatePTTSetting();
        phone::PhoneXcvr::UpdatePTTPort(port);
        rtty::RTTYModemModule::UpdatePTTPort(port);
        PSKXcvr::SaveXmitPTTPortParameter();
    });
}

// Shared by the reception and transmission lists: stops PSK, applies and saves the device, starts
// PSK again, then shuts MMTTY down so that it takes up the change. Callers must test
// ignoringChanges first, as this method does not.
void MorvaneSetup::restartForSoundcard(QComboBox *list, bool output)
{
    // PSK is stopped before its device is replaced, and only if one of its modes is set. During a
    // radio change it is left alone here, and the matching Enable below is skipped too.
    if (!portsXcvrChangeInProgress() && portsPskModeSet())
        PSKXcvr::Disable();
    // The device number is kept in the entry's data and can differ from its position in the list.
    // The displayed name is passed along with it.
    const qint16 device = qint16(list->currentData().toInt());
    if (output) {
        PSKXcvr::SetOutputSoundCard(device, list->currentText());
        PSKXcvr::SaveSoundcardOutputParameter();
    } else {
        PSKXcvr::SetSoundCard(device, list->currentText());
        PSKXcvr::SaveSoundcardParameter();
    }
    // A change of radio re-enters the mode afterwards, which restarts the engines.
    if (portsXcvrChangeInProgress())
        return;
    if (portsPskModeSet())
        PSKXcvr::Enable();
    // Chooses what is to follow the shutdown, so it must come before StartShutdown. MMTTY is
    // restarted only when it is enabled and RTTY is the current mode; otherwise only its soundcard
    // setting is updated.
    if (MMTTYEnabled->isChecked() && portsModeSet(Index::RTTY))
        rtty::MMTTYModule::UpdateSoundcardRestartMMTTYOnMMTTYShutdown();
    else
        rtty::MMTTYModule::UpdateSoundcardOnMMTTYShutdown();
    rtty::MMTTYModule::StartShutdown(&portsMainWindow());
}

void MorvaneSetup::InputSoundcardCombo_Click()
{
    mainwindow::trapErrors(portsHandler("InputSoundcardCombo_Click"), [this] {
        if (!ignoringChanges())
            restartForSoundcard(InputSoundcardCombo, false);
    });
}

void MorvaneSetup::PSKRTTYOutputSoundcardCombo_Click()
{
    mainwindow::trapErrors(portsHandler("PSKRTTYOutputSoundcardCombo_Click"), [this] {
        if (!ignoringChanges())
            restartForSoundcard(PSKRTTYOutputSoundcardCombo, true);
    });
}

// Unlike the other two lists, this only sets and saves the device. It does not go through
// restartForSoundcard, so the PSK and RTTY engines keep running.
void MorvaneSetup::PhoneOutputSoundcardCombo_Click()
{
    mainwindow::trapErrors(portsHandler("PhoneOutputSoundcardCombo_Click"), [this] {
        if (ignoringChanges())
            return;
        phone::PhoneXcvr::SetSoundCard(qint16(PhoneOutputSoundcardCombo->currentData().toInt()),
                                       PhoneOutputSoundcardCombo->currentText());
        phone::PhoneXcvr::SaveSoundcardParameter();
    });
}

void MorvaneSetup::RTTYChannel_Click(qint16 index)
{
    mainwindow::trapErrors(portsHandler("RTTYChannel_Click"), [this, index] {
        if (ignoringChanges())
            return;
        // The engine is sent the number while the settings get the caption: choosing index 1 sends
        // 1 and stores "Left".
        rtty::MMTTYModule::SendSoundSource(index);
        if (!common::Common::SaveSetting(common::PskTabKeys::RTTYSoundSource,
                                         RTTYChannel.at(std::size_t(index))->text()))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               portsHandler("RTTYChannel_Click"));
        // The choice is already stored at this point; only the shutdown and restart of MMTTY are
        // skipped during a radio change.
        if (portsXcvrChangeInProgress())
            return;
        // The same choice as in restartForSoundcard, and again it has to precede StartShutdown.
        if (MMTTYEnabled->isChecked() && portsModeSet(Index::RTTY))
            rtty::MMTTYModule::UpdateSoundcardRestartMMTTYOnMMTTYShutdown();
        else
            rtty::MMTTYModule::UpdateSoundcardOnMMTTYShutdown();
        rtty::MMTTYModule::StartShutdown(&portsMainWindow());
    });
}

// Uses its own try block and not trapErrors, because a failure must also log which entry of the
// device list was selected.
void MorvaneSetup::MixerCmd_Click(qint16 index)
{
    const QString name = portsHandler("MixerCmd_Click, Index = ") + QString::number(index);
    // The list only shows whether a device is chosen and supplies the logged index; the device
    // itself is not passed to the mixer.
    QComboBox *list = index == 0 ? InputSoundcardCombo : PSKRTTYOutputSoundcardCombo;
    const QString listName = index == 0 ? QStringLiteral("InputSoundcardCombo")
                                        : QStringLiteral("PSKRTTYOutputSoundcardCombo");
    try {
        common::Common::DebugLog(portsHandler("MixerCmd_Click, Index = ") +
                                 QString::number(index) + QStringLiteral(", OS = ") +
                                 common::Common::ShortOSName());
        // With no device selected the operator gets a message and no program is started. This is
        // not treated as an error, so nothing is logged.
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
        // An empty setting skips the search and gives an empty path, which is then handled like a
        // program that was not found.
        const QString found =
            program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
        // The path is tested first, so nothing is started when the search failed. Both a missing
        // program and a failed start throw FileNotFound, which the int handler below reports.
        if (found.isEmpty() ||
            !platform::shell().startDetached(found, portsMixerArguments(program, index), QString()))
            throw int(platform::Err::FileNotFound);
    } catch (int error) {
        common::Common::ReportProgramError(error, name);
        common::Common::WriteLogLine(QStringLiteral("   MorvaneSetup.") + listName +
                                     QStringLiteral(".ListIndex = ") +
                                     QString::number(list->currentIndex()));
    } catch (...) {
        // Other exceptions carry no error number, so a general one is reported in its place,
        // followed by the same log line.
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall, name);
        common::Common::WriteLogLine(QStringLiteral("   MorvaneSetup.") + listName +
                                     QStringLiteral(".ListIndex = ") +
                                     QString::number(list->currentIndex()));
    }
}

// Runs for each keystroke: typing 150 saves and applies 1, then 15, then 150. It does not test
// ignoringChanges, so setting the box from code has the same effect.
void MorvaneSetup::PhoneOffset_Change()
{
    mainwindow::trapErrors(portsHandler("PhoneOffset_Change"), [] {
        phone::PhoneXcvr::SavePhoneOffset();
        phone::PhoneXcvr::UpdateReceiveFrequency();
    });
}

void MorvaneSetup::PhoneXcvrModeCombo_Click()
{
    mainwindow::trapErrors(portsHandler("PhoneXcvrModeCombo_Click"), [this] {
        // In other modes the choice just stays in the list: the transceiver is not switched and
        // the main window's mode label, which then shows another mode, is not overwritten.
        if (!portsModeSet(Index::Phone))
            return;
        phone::PhoneXcvr::NewXcvrMode();
        portsMainWindow().modes.ModeLabel->setText(PhoneXcvrModeCombo->currentText());
    });
}

void MorvaneSetup::PhonePTTEnableCheck_Click()
{
    mainwindow::trapErrors(portsHandler("PhonePTTEnableCheck_Click"),
                           [] { phone::PhoneXcvr::SavePhonePTTEnable(); });
}

void MorvaneSetup::BrowseWaveFileFolderCmd_Click()
{
    mainwindow::trapErrors(portsHandler("BrowseWaveFileFolderCmd_Click"), [this] {
        const QString folder = common::FolderBrowser::BrowseForFolder(
            this,
            QStringLiteral("Select the folder that contains the .wav files referenced in <play> "
                           "macros"),
            WaveFileFolder->text(), false);
        // An empty result means no folder was chosen, so both the box and the stored path stay as
        // they were.
        if (folder.isEmpty())
            return;
        // The box is changed before the save, so it shows the new folder even when writing the
        // setting fails and an error is reported.
        WaveFileFolder->setText(folder);
        if (!common::Common::SaveSetting(common::GeneralSettings::WaveFileFolderPath, folder))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               portsHandler("BrowseWaveFileFolderCmd_Click"));
    });
}

// Only passes the signal on; what follows is decided in PhoneXcvr.
void MorvaneSetup::MultiMedia_Done()
{
    mainwindow::trapErrors(portsHandler("MultiMedia_Done"),
                           [] { phone::PhoneXcvr::HandleMultimediaDone(); });
}

} // namespace config
