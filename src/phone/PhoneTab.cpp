// The Phone tab: the transceiver mode, offset and PTT for Phone, and the
// voice messages' folder and player. The phone transceiver applies and
// saves each change.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/FolderBrowser.h"
#include "common/SettingsKeys.h"
#include "config/KeyFilters.h"
#include "config/NumberRanges.h"
#include "config/LiveSettings.h"
#include "phone/PhoneTab.h"
#include "platform/AppFolders.h"
#include "config/MultiMedia.h"
#include "config/PttPortCaption.h"
#include "config/tabs/TabWidgets.h"
#include "phone/PhoneShellLinks.h"
#include "phone/PhoneXcvr.h"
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

// Before the main window fills the shell links the answer is false, so PhoneXcvrModeCombo_Click()
// then does nothing.
bool phoneModeSet(Index mode)
{
    return phone::shellLinks().isMode(mode);
}

} // namespace

PhoneTab::PhoneTab(MorvaneSetup &setup) : SetupPage(setup)
{
    createControls();
}

// Runs from the constructor, so page(), connectSignals() and load() can use the control pointers
// without a null check. The window is the first parent; the layouts in page() later move the
// controls onto the page.
void PhoneTab::createControls()
{
    WaveFileFolder = new QLineEdit(window());
    PhoneXcvrModeCombo = new QComboBox(window());
    PhonePTTEnableCheck = new QCheckBox(QStringLiteral("assert PTT during Phone"), window());
    PhonePTTEnableCheck->setToolTip(
        QStringLiteral("check to assert PTT during Phone transmission"));
    PhoneXcvrModeCombo->setToolTip(QStringLiteral("Transceiver mode for phone operation"));
    PhoneOffset = new QLineEdit(window());
    PhoneOffset->setToolTip(QStringLiteral("an offset in Hertz that aligns the displayed phone "
                                           "receive frequency with a known phone frequency"));
    WaveFileFolder->setToolTip(QStringLiteral(
        "pathname of the folder containing .wav files referenced in <play> macros"));
    BrowseWaveFileFolderCmd = new QPushButton(QStringLiteral("Browse"), window());
    BrowseWaveFileFolderCmd->setToolTip(
        QStringLiteral("click to select the folder contain .wav files referenced by <play> macros"));
    MultiMedia = new config::MultiMedia(window());
}


// Returns a widget without a parent, so the caller must place it. The power box in the last row
// belongs to the setup window, not to this tab; its index 4 is the number under which
// registerSetupPage() enters the tab.
QWidget *PhoneTab::page()
{
    auto *page = new QWidget;
    auto *rows = new QFormLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    PhoneXcvrModeCombo->setMinimumWidth(100);
    PhoneOffset->setMaximumWidth(100);
    setup().ModeTransmitPower[4]->setMaximumWidth(60);
    WaveFileFolder->setMinimumWidth(400);
    rows->addRow(tabCaption("Xcvr mode"), PhoneXcvrModeCombo);
    rows->addRow(tabCaption("Phone offset (hz)"), PhoneOffset);
    rows->addRow(PhonePTTEnableCheck);
    auto *folder = new QHBoxLayout;
    folder->addWidget(WaveFileFolder, 1);
    folder->addWidget(BrowseWaveFileFolderCmd);
    rows->addRow(tabCaption(".wav file folder"), folder);
    rows->addRow(tabCaption("Default TxPwr"), setup().ModeTransmitPower[4]);
    return page;
}

// These signals also fire when code changes a control, not only the operator. Handlers must
// therefore stand being called while the settings are loaded.
void PhoneTab::connectSignals()
{
    connect(PhoneOffset, &QLineEdit::textChanged, this, &PhoneTab::PhoneOffset_Change);
    attachKeyFilter(PhoneOffset, KeyFilter::SignedDigits);
    keepInRange(PhoneOffset, ranges::kDisplayOffset);
    // The index is -1 when the list is emptied or nothing is selected. Passing that on would save
    // an empty mode.
    connect(PhoneXcvrModeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            PhoneXcvrModeCombo_Click();
    });
    connect(PhonePTTEnableCheck, &QCheckBox::toggled, this,
            &PhoneTab::PhonePTTEnableCheck_Click);
    connect(BrowseWaveFileFolderCmd, &QPushButton::clicked, this,
            &PhoneTab::BrowseWaveFileFolderCmd_Click);
    connect(MultiMedia, &MultiMedia::Done, this, &PhoneTab::MultiMedia_Done);
}

// Runs at each change of the text, so every keystroke is saved and both frequency captions are
// worked out again at once.
void PhoneTab::PhoneOffset_Change()
{
    common::trapErrors(tabHandler("PhoneOffset_Change"), [] {
        phone::PhoneXcvr::SavePhoneOffset();
        phone::PhoneXcvr::UpdateReceiveFrequency();
    });
}

// With another operating mode selected, a new choice here is neither saved nor sent to the radio,
// and the mode label keeps the other mode's text.
void PhoneTab::PhoneXcvrModeCombo_Click()
{
    common::trapErrors(tabHandler("PhoneXcvrModeCombo_Click"), [this] {
        if (!phoneModeSet(Index::Phone))
            return;
        phone::PhoneXcvr::NewXcvrMode();
        phone::shellLinks().setModeLabel(PhoneXcvrModeCombo->currentText());
    });
}

void PhoneTab::PhonePTTEnableCheck_Click()
{
    common::trapErrors(tabHandler("PhonePTTEnableCheck_Click"),
                           [] { phone::PhoneXcvr::SavePhonePTTEnable(); });
}

void PhoneTab::BrowseWaveFileFolderCmd_Click()
{
    common::trapErrors(tabHandler("BrowseWaveFileFolderCmd_Click"), [this] {
        const QString folder = common::FolderBrowser::BrowseForFolder(
            window(),
            QStringLiteral("Select the folder that contains the .wav files referenced in <play> "
                           "macros"),
            WaveFileFolder->text(), false);
        // An empty path means no folder was chosen; the box and the saved path stay as they were.
        if (folder.isEmpty())
            return;
        WaveFileFolder->setText(folder);
        // A failed save is only reported. The box keeps the new folder, and saveClosingKeys()
        // offers it for saving again.
        if (!common::Common::SaveSetting(common::GeneralSettings::WaveFileFolderPath, folder))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               tabHandler("BrowseWaveFileFolderCmd_Click"));
    });
}

void PhoneTab::MultiMedia_Done()
{
    common::trapErrors(tabHandler("MultiMedia_Done"),
                           [] { phone::PhoneXcvr::HandleMultimediaDone(); });
}

void PhoneTab::load()
{
    // Serves only when no path is saved: a program folder /opt/app gives /opt/app/Phone.
    const QString folder =
        platform::joinPath(common::Common::ProgramFolder(), QStringLiteral("Phone"));
    WaveFileFolder->setText(common::Common::GetStringSetting(
        common::GeneralSettings::WaveFileFolderPath.orElse(folder)));
}

// A path typed straight into the box has no change handler and is saved only here, while Browse
// saves at once. The text is handed over as a function, so it is read when save calls it.
void PhoneTab::saveClosingKeys(const SaveKey &save)
{
    save(common::GeneralSettings::WaveFileFolderPath, [this] { return WaveFileFolder->text(); });
}

// Mode 0 means no PTT, so there is nothing to assert and the box is greyed; its tick is kept. The
// port is of no interest here, as the tab shows no port control.
void PhoneTab::showPttMode(qint16 mode, bool port)
{
    Q_UNUSED(port);
    PhonePTTEnableCheck->setEnabled(mode != 0);
}

} // namespace config

namespace phone {

void registerSetupPage()
{
    // The page is given as a function that makes it, so no PhoneTab exists until that function is
    // called with a setup window.
    config::registerSetupPage(
        {4, "Phone", "PhoneSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::PhoneTab(setup); }});
}

} // namespace phone
