// The configuration window's load, its closing and unloading.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/ConfigShellLinks.h"
#include "config/MacroTemplates.h"
#include "config/ModeLinks.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/GeneralTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/SoundcardTab.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace config {

namespace {

using common::GeneralSettings;

constexpr int kSoundDevices = 16;
constexpr int kComPorts = 64;
const QString kDefaultSoundcard = QStringLiteral("Windows Default Soundcard");

// The entries after the blank first entry, by row (CW, CW-R, USB, LSB, RTTY,
// RTTY-R, PKT, PKT-R, AM, FM).
const QStringList kOpModeEntries[MorvaneSetup::kOpModes] = {
    {"CW"},
    {"CW"},
    {"PSK31", "PSK63", "PSK125", "RTTY", "Phone"},
    {"PSK31", "PSK63", "PSK125", "RTTY", "Phone"},
    {"RTTY", "PSK31", "PSK63", "PSK125"},
    {"RTTY", "PSK31", "PSK63", "PSK125"},
    {"PSK31", "PSK63", "PSK125", "RTTY"},
    {"PSK31", "PSK63", "PSK125", "RTTY"},
    {"Phone"},
    {"Phone"},
};

const QString kLoad = QStringLiteral("MorvaneSetup.Form_Load");

// An empty link gives an empty name, which fillSoundcardLists takes as no device under that
// number.
QString waveInName(qint16 device)
{
    const std::function<QString(qint16)> &name = modeLinks().waveInName;
    return name ? name(device) : QString();
}

QString waveOutName(qint16 device)
{
    const std::function<QString(qint16)> &name = modeLinks().waveOutName;
    return name ? name(device) : QString();
}

// A check box's stored value: 0 clear, 1 ticked, 2 grayed.
Qt::CheckState checkStateOf(qint16 value)
{
    switch (value) {
    case 0:
        return Qt::Unchecked;
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        // Thrown inside a reported step of Form_Load, so a stored 3, say, is reported and the box
        // keeps the state it had.
        throw platform::Err::InvalidPropertyValue;
    }
}

// A load step that fails is reported and the load carries on: later steps
// do not depend on it, and the rest of the program needs what they build.
template <typename Step> void reportedStep(Step &&step)
{
    common::trapErrors(kLoad, std::forward<Step>(step));
}

// From the operating-mode selections on, a failing step is skipped quietly.
template <typename Step> bool quietStep(Step &&step)
{
    // Swallows whatever the step throws; the result lets the caller fall back, as the
    // operating-mode loop does with its blank entry.
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Lists are filled before anything is selected in them, and each step is trapped on its own.
// Failures are reported up to fillOpModeLists and pass silently after it.
void MorvaneSetup::Form_Load()
{
    reportedStep([this] { general().DualMonitorCheck->setChecked(common::Common::GetDualMonitor()); });
    reportedStep([this] {
        general().DiagModeCheck->setCheckState(
            checkStateOf(common::Common::GetIntegerSetting(GeneralSettings::Debug)));
    });
    reportedStep([] { common::Common::DebugLog(kLoad); });
    // Runs before fillPortLists, which empties the pages' port lists and leaves them without a
    // selection, so a port selected in a page's load would be lost.
    for (SetupPage *page : m_pages)
        reportedStep([page] { page->load(); });
    DialogBusy = false;
    reportedStep([this] { fillPortLists(); });
    reportedStep([this] { display().UpdateDisplayFontsColors(); });
    reportedStep([this] { general().LoadPresetFrequencies(); });
    reportedStep([] {
        const std::function<bool()> &ready = modeLinks().soundDevicesReady;
        // The throw ends only this step: the soundcard lists are filled next all the same. An
        // empty link counts as ready.
        if (ready && !ready())
            throw platform::Err::DeviceIoError;
    });
    reportedStep([this] { fillSoundcardLists(); });
    reportedStep([this] { fillOpModeLists(); });

    for (qint16 i = 0; i < kOpModes; ++i) {
        QComboBox *list = general().OpModeSelectCombo[std::size_t(i)];
        const bool selected = quietStep([&] {
            const qint16 entry = common::Common::GetIntegerSetting(GeneralSettings::OpMode.at(i));
            // The count includes the blank entry at 0. The CW row holds two entries, so a stored 1
            // selects "CW" while a stored 2 is refused and falls back to blank.
            if (entry < 0 || entry >= list->count())
                throw platform::Err::InvalidPropertyValue;
            // Signals are not blocked here, and the list stands at -1, so even entry 0 is a change
            // that reaches the connected handlers.
            list->setCurrentIndex(entry);
        });
        if (!selected)
            quietStep([&] { list->setCurrentIndex(0); });
    }
    // Creating the window runs its load, once.
    quietStep([] { follow(shellLinks().multiRadioWindow); });
    // If the read throws, the member keeps its present text, and that is what Form_Unload will
    // write back.
    quietStep([this] {
        SpotPropagation =
            common::Common::GetStringSetting(common::DisplaySettings::SpotPropagation);
    });
    // Declared outside the step because the loop below needs it; while it is null no templates are
    // added.
    QComboBox *templates = nullptr;
    quietStep([&] {
        templates = answer(shellLinks().macroTemplates, static_cast<QComboBox *>(nullptr));
        if (templates)
            templates->clear();
    });
    if (templates) {
        // One step for each entry, so a template that cannot be added does not cost the ones after
        // it.
        for (const char *entry : kMacroTemplates)
            quietStep([&] { common::Common::AddSorted(templates, QString::fromLatin1(entry)); });
    }
}

void MorvaneSetup::fillPortLists()
{
    // With "none" first, an entry's index equals its port number: 0 is none, 1 is COM1 and 64 is
    // COM64. Another entry in front would shift them all.
    QStringList ports{QStringLiteral("none")};
    for (int n = 1; n <= kComPorts; ++n)
        ports << QStringLiteral("COM") + QString::number(n);
    QList<QComboBox *> lists{ptt().XmitPTTPortSel};
    for (const SetupPage *page : m_pages)
        lists += page->portLists();
    for (QComboBox *list : lists) {
        // Adding items to an empty combo box makes Qt select the first one; unblocked, that would
        // reach the handlers as a change to "none".
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(ports);
        // Takes back the selection Qt made while the items were added.
        list->setCurrentIndex(-1);
    }
}

void MorvaneSetup::fillSoundcardLists()
{
    const std::array<QComboBox *, 3> lists{soundcard().InputSoundcardCombo, soundcard().PSKRTTYOutputSoundcardCombo,
                                           soundcard().PhoneOutputSoundcardCombo};
    for (QComboBox *list : lists) {
        const QSignalBlocker quiet(list);
        list->clear();
        // The item data holds the device number, with -1 for the default entry. Rows do not match
        // device numbers, because unnamed devices are left out: if 0 and 2 have names and 1 has
        // none, row 1 is device 0 and row 2 is device 2.
        list->addItem(kDefaultSoundcard, -1);
    }
    for (qint16 n = 0; n < kSoundDevices; ++n) {
        const QString in = waveInName(n);
        if (!in.isEmpty()) {
            const QSignalBlocker quiet(soundcard().InputSoundcardCombo);
            soundcard().InputSoundcardCombo->addItem(in, n);
        }
    }
    for (qint16 n = 0; n < kSoundDevices; ++n) {
        const QString out = waveOutName(n);
        if (out.isEmpty())
            continue;
        for (QComboBox *list : {soundcard().PSKRTTYOutputSoundcardCombo, soundcard().PhoneOutputSoundcardCombo}) {
            const QSignalBlocker quiet(list);
            list->addItem(out, n);
        }
    }
    for (QComboBox *list : lists) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(-1);
    }
    // What follows only writes the lists to the log, so it is skipped unless debugging is on.
    if (!common::Common::GetDebug())
        return;
    // Names are asked for again by device number instead of being taken from the list. Row 2
    // holding device 2 gives "   2 WaveInName(2) = " and the name; the default entry has no device
    // and is logged by its text.
    const auto logList = [](const QComboBox *list, const char *nameCall, auto nameOf) {
        for (int i = 0; i < list->count(); ++i) {
            const int device = list->itemData(i).toInt();
            const QString number = QStringLiteral("   ") + QString::number(i);
            if (device < 0)
                common::Common::WriteLogLine(number + QLatin1Char(' ') + list->itemText(i));
            else
                common::Common::WriteLogLine(number + QLatin1String(nameCall) +
                                             QString::number(device) + QStringLiteral(") = ") +
                                             nameOf(qint16(device)));
        }
    };
    logList(soundcard().InputSoundcardCombo, " WaveInName(", waveInName);
    // The phone output list is not logged because the same loop gave it the same entries.
    logList(soundcard().PSKRTTYOutputSoundcardCombo, " WaveOutName(", waveOutName);
}

void MorvaneSetup::fillOpModeLists()
{
    // Takes one row of kOpModeEntries for each combo box, so there must not be more boxes than
    // kOpModes.
    for (std::size_t i = 0; i < general().OpModeSelectCombo.size(); ++i) {
        QComboBox *list = general().OpModeSelectCombo[i];
        const QSignalBlocker quiet(list);
        list->clear();
        // The blank entry takes index 0, so a stored 3 in the USB row means "PSK125". Reordering a
        // row of kOpModeEntries changes what saved settings select.
        list->addItem(QString());
        list->addItems(kOpModeEntries[i]);
        list->setCurrentIndex(-1);
    }
}

// Form_QueryUnload sets Cancel to 1 on every call, so the event is ignored and the window, already
// hidden by then, stays alive.
void MorvaneSetup::closeEvent(QCloseEvent *event)
{
    qint16 Cancel = 0;
    Form_QueryUnload(Cancel);
    if (Cancel == 1)
        event->ignore();
    else
        event->accept();
}

void MorvaneSetup::Form_QueryUnload(qint16 &Cancel)
{
    const QString name = QStringLiteral("MorvaneSetup.Form_QueryUnload");
    saveClosingKeys(name);
    // Every subsystem reads these controls for the whole run, so a close
    // hides the window whatever the saves did.
    Cancel = 1;
    hide();
    common::trapErrors(name, [] { follow(shellLinks().restoreFocus); });
}

// Changes to the spot propagation stay in memory during the run; this is where they reach the
// settings. The closing keys are saved again here, since the window may have changed since its
// last close or never have been closed.
void MorvaneSetup::Form_Unload()
{
    const QString name = QStringLiteral("MorvaneSetup.Form_Unload");
    saveClosingKeys(name);
    common::trapErrors(name, [&] {
        if (!common::Common::SaveSetting(common::DisplaySettings::SpotPropagation, SpotPropagation))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError, name);
    });
}

void MorvaneSetup::saveClosingKeys(const QString &procedure)
{
    // Each save stands alone: a failed one is reported and the next still runs.
    const auto save = [&](const platform::SettingKey &key, const auto &value) {
        // The value is a callable evaluated inside the trap, so a failure while reading a control
        // is handled like one while writing the key.
        common::trapErrors(procedure, [&] {
            if (!common::Common::SaveSetting(key, value()))
                common::Common::ReportProgramError(platform::Err::PathFileAccessError, procedure);
        });
    };
    // The place of the normal window, whatever the state now.
    QPoint corner;
    common::trapErrors(procedure, [&] {
        const Qt::WindowStates remembered = windowState();
        // A minimized, maximized or full-screen window does not show its normal corner, so it is
        // put into the normal state for the reading and set back afterwards. If this step fails
        // before the reading, corner stays at 0, 0 and that is saved.
        if (remembered & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            setWindowState(Qt::WindowNoState);
        corner = frameGeometry().topLeft();
        if (windowState() != remembered)
            setWindowState(remembered);
    });
    // Stored in twips, not pixels, so whoever reads the place back has to divide by the same
    // factor. The key is formed from the object name, and renaming the window would lose the saved
    // place.
    save(GeneralSettings::WindowLeft.of(objectName()),
         [&] { return QString::number(corner.x() * common::Common::kTwipsPerPixel); });
    save(GeneralSettings::WindowTop.of(objectName()),
         [&] { return QString::number(corner.y() * common::Common::kTwipsPerPixel); });
    save(GeneralSettings::Debug, [this] { return checkValueText(general().DiagModeCheck->checkState()); });
    // Pages save through the same helper, so one failed key does not stop the rest. The callback
    // refers to locals of this call, and a page must not keep it for later.
    for (SetupPage *page : m_pages)
        page->saveClosingKeys(
            [&](const platform::SettingKey &key, const std::function<QString()> &value) {
                save(key, value);
            });
}

} // namespace config
