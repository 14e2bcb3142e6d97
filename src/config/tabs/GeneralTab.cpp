// The General tab: the station's identity, program-wide options, outgoing
// spots, automatic archiving, the preset frequencies, the help browser, the
// buttons that open other windows and the default transmit powers.
#include "config/tabs/GeneralTab.h"

#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/FolderBrowser.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/ConfigShellLinks.h"
#include "config/KeyFilters.h"
#include "config/ModeLinks.h"
#include "config/NumberRanges.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/TabWidgets.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/Numbers.h"
#include "suitelinks/radio/RadioControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace config {

namespace {

using common::GeneralTabKeys;

// Shared by the boxes, their settings keys and the entries of the frequency list. Raising it needs
// that many elements in FreqPreset and PresetFreq, and a wider grid in page().
constexpr qint16 kPresets = 12;

// Saves a key of the handler's, reporting a failed write under its name.
void save(const platform::SettingKey &key, const QString &value, const char *handler)
{
    // SaveSetting() signals failure by its result. save() returns nothing itself, so a handler
    // cannot tell whether its key was written.
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           tabHandler(handler));
}

QCheckBox *generalCheck(const char *caption, const char *tip, QWidget *parent)
{
    // Caption and tip are read as Latin-1, one byte per character, which lets a caption carry \xd8
    // directly.
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setToolTip(QString::fromLatin1(tip));
    return box;
}

// A place kept in twips, in pixels (15 twips to a pixel, rounded half to even).
int twipsToPixels(qint64 twips)
{
    // The conversion to double comes before the division, so nothing is cut off early: 1000 twips
    // are 66.67 pixels and give 67, where whole-number division would give 66.
    return static_cast<int>(
        platform::roundHalfEven(double(twips) / common::Common::kTwipsPerPixel));
}

// Shows a window of another subsystem beside this one, not modal.
void showRestored(QWidget &window)
{
    // Clearing the state brings back a window that was left minimized or maximized, which show()
    // alone would not do.
    window.show();
    window.setWindowState(Qt::WindowNoState);
}

} // namespace

// Creates the controls and no more. page() lays them out and connectSignals() wires them; both use
// the pointers set here. As no signal is connected yet, initial values set during construction run
// no handler.
GeneralTab::GeneralTab(MorvaneSetup &setup) : TabBase(setup)
{
    createControls();
}

// The controls start as children of window(), so they have an owner before page() moves them into
// its layouts. The boxes of setup().ModeTransmitPower are not created here but do get tips, so
// they must exist before this tab is constructed.
void GeneralTab::createControls()
{
    // The row number is the index that ConfigCmd_Click() switches on, so rows and cases must be
    // reordered together. Captions double the ampersand because a single one marks a shortcut key;
    // tool tips show it as written.
    static const char *const commands[][2] = {
        {"Display Error Log", "display Morvane's Errorlog"},
        {"TMC", "display the Timed Macro configuration window"},
        {"Position && Vector", "Click to display the Position & Vector configuration window"},
        {"About", "display information about Morvane"},
        {"MultiRadio", "Click to display the MultiRadio configuration window"},
        {"Audio Recording", "display Morvane's Audio Recording Configuration window"}};
    for (std::size_t i = 0; i < ConfigCmd.size(); ++i) {
        ConfigCmd[i] = new QPushButton(QString::fromLatin1(commands[i][0]), window());
        ConfigCmd[i]->setToolTip(QString::fromLatin1(commands[i][1]));
    }

    DualMonitorCheck = new QCheckBox(QStringLiteral("use multiple monitors"), window());
    DiagModeCheck = new QCheckBox(QStringLiteral("log debugging information"), window());
    IdleTXStopCheck = new QCheckBox(QStringLiteral("terminate transmission after long idle"), window());
    // The loop variable is a reference to the pointer, so the assignment fills the array element
    // and not a copy.
    for (QLineEdit *&box : FreqPreset) {
        box = new QLineEdit(window());
        // Two separate guards: the filter judges what is typed, while keepInRange() holds the
        // number to the preset limits.
        attachKeyFilter(box, KeyFilter::SingleSeparatorDecimal);
        keepInRange(box, ranges::kPresetKHz);
    }
    SplitEnabledCheckbox = new QCheckBox(QStringLiteral("split frequency operation"), window());

    OpModeFrame = new QGroupBox(QStringLiteral(" Operating Mode Selection"), window());
    // The lists are created without entries. Their order on screen differs from their index;
    // page() does the mapping.
    for (QComboBox *&list : OpModeSelectCombo)
        list = new QComboBox(window());
    // The rows for modes 6 and 7 have member labels instead of fixed names, and page() takes these
    // two in place of its null entries.
    OpModePKTDataLabel[0] = new QLabel(QStringLiteral("PKT"), window());
    OpModePKTDataLabel[1] = new QLabel(QStringLiteral("PKT-R"), window());

    PostQSYCommand = new QLineEdit(window());
    // Same order as identityCaptions in page() and as the cases of MyCallsign_Change(): index 0 is
    // the station callsign.
    static const char *const identityTips[] = {"callsign used over the air", "operator's callsign",
                                               "station owner's callsign",
                                               "station operator's first name"};
    for (std::size_t i = 0; i < MyCallsign.size(); ++i) {
        MyCallsign[i] = new QLineEdit(window());
        MyCallsign[i]->setToolTip(QString::fromLatin1(identityTips[i]));
    }
    WaterfallRightclickModeCheck = generalCheck(
        "waterfall right-click",
        "if unchecked, right-clicking in the waterfall sets the transmit frequency and "
        "CTRL-right clicking invokes the optimal offset function; if checked, right-clicking in "
        "the waterfall invokes the optimal offset function and CTRL-right clicking sets the "
        "transmit frequency",
        window());
    // \xd8 is the slashed O in Latin-1. A hex escape runs on as long as hex digits follow, so the
    // space after it in the tip is needed to end it.
    SlashZeroCheckbox =
        generalCheck("show 0 as \xd8", "if checked, displays zero as \xd8 in receive panes", window());
    TooltipsCheckbox = generalCheck("show control explanations",
                             "if checked, explanations like this one appear when the mouse "
                             "lingers over a control",
                             window());
    // Ticked before connectSignals() can have run, so this does not call TooltipsCheckbox_Click().
    TooltipsCheckbox->setChecked(true);
    SpotIOTAPOTASOTAWWFFCheck =
        generalCheck("Spot  IOTA,POTA,SOTA, && WWFF tags",
              "if checked, outing spot notes will include a logged QSO's IOTA, POTA, SOTA, and "
              "WWFF tags",
              window());
    SpotGridsFormat[0] = new QRadioButton(QStringLiteral("use DXGrid>SpotterGrid format"), window());
    SpotGridsFormat[0]->setToolTip(
        QStringLiteral("when selected, outgoing spot notes that specify grid squares will use "
                       "the 'DXGrid>SpotterGrid' format"));
    SpotGridsFormat[1] = new QRadioButton(QStringLiteral("use SpotterGrid<P>DXGrid format"), window());
    SpotGridsFormat[1]->setToolTip(
        QStringLiteral("when selected, outgoing spot notes that specify grid squares will use "
                       "the 'SpotterGrid<P>DXGrid' format"));
    // The group makes the two buttons exclusive whatever their parent is, and its ids, 0 and 1,
    // match the values SpotGridsFormat_Click() stores.
    m_spotGridsGroup = new QButtonGroup(this);
    m_spotGridsGroup->addButton(SpotGridsFormat[0], 0);
    m_spotGridsGroup->addButton(SpotGridsFormat[1], 1);
    SpotSplitCheckbox =
        generalCheck("spot split frequency",
              "if checked, spot notes specify the TX frequency if different than the RX "
              "frequency",
              window());
    AutoArchiveFrame = new QGroupBox(QStringLiteral("Auto Archiving"), window());
    AutoArchiveCheckbox[0] =
        generalCheck("enable",
              "if checked, automatically save each pane's incoming RX and TX data to a file in "
              "the Archive subfolder",
              window());
    AutoArchiveCheckbox[1] = generalCheck("timestamp",
                                   "if checked and automatic archiving is enabled, write a "
                                   "timestamp into each pane's archive file every 5 minutes",
                                   window());
    ArchiveFoldername = new QLineEdit(window());
    ArchiveFoldername->setToolTip(
        QStringLiteral("the pathname of the folder into which archive files will be placed if "
                       "auto archiving is enabled"));
    ArchiveFoldernameSelectCmd = new QPushButton(QStringLiteral("Select"), window());
    ArchiveFoldernameSelectCmd->setToolTip(
        QStringLiteral("click to select the archive foldername"));
    BrowserPathname = new QLineEdit(window());
    BrowserPathname->setToolTip(QStringLiteral(
        "if empty, your system's default browser is used to view online help pages"));
    BrowserSelectCmd = new QPushButton(QStringLiteral("Select"), window());
    BrowserSelectCmd->setToolTip(QStringLiteral(
        "click to select the browser with which you wish to view online help pages"));

    SplitEnabledCheckbox->setToolTip(
        QStringLiteral("if checked, the transmit frequency follows the transceiver's transmit "
                       "frequency; otherwise its primary VFO"));
    IdleTXStopCheck->setToolTip(
        QStringLiteral("automatically stop transmitting after 15 seconds of sending idle "
                       "characters (PSK and RTTY modes)"));
    DualMonitorCheck->setToolTip(QStringLiteral(
        "when checked, windows that resided on a secondary monitor during the previous session "
        "will be restored to the same secondary monitor on startup; when not checked, all "
        "windows are restored to the primary monitor on startup"));
    DiagModeCheck->setToolTip(
        QStringLiteral("if checked, log debugging information into the file errorlog.txt"));
    PostQSYCommand->setToolTip(QStringLiteral(
        "name of a User-defined Command Sequence in Tunewright to be executed after Morvane "
        "directs Tunewright to change the transceiver's frequency"));
    for (QLineEdit *box : FreqPreset)
        box->setToolTip(QStringLiteral("enter a preset transceiver frequency in kHz"));
    // Indexed like ModeTransmitPower, so the names have to keep that array's order: index 3 is CW
    // and comes after PSK63. A further power box needs a further name here, because the loop is
    // bounded by the boxes.
    static const char *const modeNames[] = {"PSK31", "RTTY", "PSK63", "CW", "Phone", "PSK125"};
    for (std::size_t i = 0; i < setup().ModeTransmitPower.size(); ++i)
        setup().ModeTransmitPower[i]->setToolTip(QStringLiteral("Default transmit power in ") +
                                         QLatin1String(modeNames[i]));
}

// Builds the tab's page from the controls made earlier and returns it without a parent, so the
// caller has to give it one. Laying a control out moves it into this page; a second call would
// take the controls away from the first page. The ConfigCmd buttons and the transmit power boxes
// are not placed here.
QWidget *GeneralTab::page()
{
    // Returns a row that has no parent until the caller adds it to a layout or sets it on a box.
    // The stretch of 1 gives spare width to the field, so a button appended later keeps its own
    // size.
    const auto labelled = [](const char *caption, QWidget *field) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(caption)));
        row->addWidget(field, 1);
        return row;
    };
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // No margins of its own, so the page does not add a border inside whatever holds it.
    grid->setContentsMargins(0, 0, 0, 0);

    auto *identity = new QFormLayout;
    static const char *const identityCaptions[] = {"station callsign", "operator callsign",
                                                   "owner callsign", "operator first name"};
    for (std::size_t i = 0; i < MyCallsign.size(); ++i)
        identity->addRow(new QLabel(QString::fromLatin1(identityCaptions[i])), MyCallsign[i]);
    auto *general = new QVBoxLayout;
    general->addLayout(identity);
    for (QCheckBox *box : {SplitEnabledCheckbox, IdleTXStopCheck, WaterfallRightclickModeCheck,
                           DualMonitorCheck, DiagModeCheck, SlashZeroCheckbox, TooltipsCheckbox})
        general->addWidget(box);
    auto *generalBox = new QGroupBox(QStringLiteral("General"));
    generalBox->setLayout(general);
    grid->addWidget(generalBox, 0, 0, 2, 1);

    auto *presets = new QGridLayout;
    for (int i = 0; i < kPresets; ++i) {
        // Wide enough for "144000.000"; the tab's width goes to the mode table.
        FreqPreset[std::size_t(i)]->setMaximumWidth(100);
        // Fills downwards, six to a column: preset 7 lands in row 7 % 6 = 1, column 7 / 6 = 1.
        presets->addWidget(FreqPreset[std::size_t(i)], i % 6, i / 6);
    }
    auto *presetBox = new QGroupBox(QStringLiteral("Preset Frequencies"));
    presetBox->setLayout(presets);
    grid->addWidget(presetBox, 0, 1);

    auto *spots = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{
             SpotIOTAPOTASOTAWWFFCheck, SpotGridsFormat[0], SpotGridsFormat[1], SpotSplitCheckbox})
        spots->addWidget(w);
    auto *spotBox = new QGroupBox(QStringLiteral("Outgoing Spots"));
    spotBox->setLayout(spots);
    grid->addWidget(spotBox, 1, 1);

    auto *modes = new QGridLayout;
    modes->addWidget(new QLabel(QStringLiteral("Transceiver Mode")), 0, 0);
    modes->addWidget(new QLabel(QStringLiteral("Operating Mode")), 0, 1);
    // On screen CW, CW-R, AM, FM, USB, LSB, RTTY, RTTY-R, then the data modes.
    static const int order[] = {0, 1, 8, 9, 2, 3, 4, 5, 6, 7};
    // Indexed by operating mode number, not by screen position. The two null entries, 6 and 7, are
    // the data modes with labels of their own.
    static const char *const rowNames[] = {"CW",     "CW-R",  "USB",   "LSB", "RTTY",
                                           "RTTY-R", nullptr, nullptr, "AM",  "FM"};
    int row = 1;
    // Changes the position on screen without renumbering anything: the third pass has i = 8, so
    // row 3 shows "AM" beside OpModeSelectCombo[8], and its handler still saves under mode 8.
    for (int i : order) {
        // The cast gives both branches a common type. For the data modes the label index is i - 6,
        // so mode 7 takes label 1.
        QWidget *name = rowNames[i]
                            ? new QLabel(QString::fromLatin1(rowNames[i]))
                            : static_cast<QWidget *>(OpModePKTDataLabel[std::size_t(i - 6)]);
        modes->addWidget(name, row, 0);
        modes->addWidget(OpModeSelectCombo[std::size_t(i)], row, 1);
        ++row;
    }
    // Ten modes were placed from row 1 on, so row is now 11. Stretching this empty row takes up
    // spare height and keeps the modes together at the top.
    modes->setRowStretch(row, 1);
    OpModeFrame->setLayout(modes);
    // Spans three rows beside the smaller boxes, since this table is much the tallest.
    grid->addWidget(OpModeFrame, 0, 2, 3, 1);

    // Passing the frame to the constructor installs the layout at once; the inner rows get their
    // owner through addLayout().
    auto *archive = new QVBoxLayout(AutoArchiveFrame);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(AutoArchiveCheckbox[0]);
    boxes->addWidget(AutoArchiveCheckbox[1]);
    boxes->addStretch(1);
    archive->addLayout(boxes);
    auto *folder = labelled("archive folder", ArchiveFoldername);
    // Appended after the stretched field, so the button sits at the right end of the row.
    folder->addWidget(ArchiveFoldernameSelectCmd);
    archive->addLayout(folder);
    grid->addWidget(AutoArchiveFrame, 2, 0);

    auto *qsy = new QVBoxLayout;
    qsy->addWidget(new QLabel(QStringLiteral("User-defined Sequence after QSY")));
    qsy->addWidget(PostQSYCommand);
    auto *qsyBox = new QGroupBox(QStringLiteral("QSY"));
    qsyBox->setLayout(qsy);
    grid->addWidget(qsyBox, 2, 1);

    auto *browser = labelled("browser pathname", BrowserPathname);
    browser->addWidget(BrowserSelectCmd);
    auto *browserBox = new QGroupBox(QStringLiteral("Help Browser"));
    browserBox->setLayout(browser);
    grid->addWidget(browserBox, 3, 0, 1, 2);
    return page;
}

// Connects the controls to their handlers and should run once, as a second run would make each
// change act twice. The toggled and textChanged signals also fire when code changes a control, so
// values loaded after this call run the handlers too. Loop indexes are captured by value because
// the lambdas outlive the loops.
void GeneralTab::connectSignals()
{
    connect(DiagModeCheck, &QCheckBox::toggled, this, &GeneralTab::DiagModeCheck_Click);
    connect(SplitEnabledCheckbox, &QCheckBox::toggled, this,
            &GeneralTab::SplitEnabledCheckbox_Click);
    for (qint16 i = 0; i < MorvaneSetup::kOpModes; ++i) {
        connect(OpModeSelectCombo[std::size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i](int index) {
                    // Clearing a list reports index -1; without this test "-1" would be saved as
                    // the mode's selection.
                    if (index >= 0)
                        OpModeSelectCombo_Click(i);
                });
    }
    for (qint16 i = 0; i < qint16(MyCallsign.size()); ++i)
        connect(MyCallsign[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { MyCallsign_Change(i); });
    connect(IdleTXStopCheck, &QCheckBox::toggled, this, &GeneralTab::IdleTXStopCheck_Click);
    connect(DualMonitorCheck, &QCheckBox::toggled, this, &GeneralTab::DualMonitorCheck_Click);
    connect(TooltipsCheckbox, &QCheckBox::toggled, this, &GeneralTab::TooltipsCheckbox_Click);
    connect(SpotIOTAPOTASOTAWWFFCheck, &QCheckBox::toggled, this,
            &GeneralTab::SpotIOTAPOTASOTAWWFFCheck_Click);
    // Switching from one format to the other reports twice, as (0, false) and then (1, true).
    // Acting on the checked button alone gives one save and one notice per switch.
    connect(m_spotGridsGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            SpotGridsFormat_Click(qint16(id));
    });
    connect(SpotSplitCheckbox, &QCheckBox::toggled, this, &GeneralTab::SpotSplitCheckbox_Click);
    for (qint16 i = 0; i < 2; ++i)
        connect(AutoArchiveCheckbox[std::size_t(i)], &QCheckBox::toggled, this,
                [this, i] { AutoArchiveCheckbox_Click(i); });
    // The folder is saved on key release, so text put in by code does not reach the settings this
    // way; the Select button saves for itself.
    platform::KeyHandlers archiveKeys;
    archiveKeys.KeyUp = [this](qint16 &KeyCode, qint16 Shift) {
        ArchiveFoldername_KeyUp(KeyCode, Shift);
    };
    // The handlers are moved into the adapter, so archiveKeys must not be used after this.
    platform::KeyAdapter::attach(ArchiveFoldername, std::move(archiveKeys));
    connect(ArchiveFoldernameSelectCmd, &QPushButton::clicked, this,
            &GeneralTab::ArchiveFoldernameSelectCmd_Click);
    // Loading a preset with setText() also emits textChanged when the text differs, so after this
    // connection LoadPresetFrequencies() brings the frequency list up to date as well.
    for (qint16 i = 0; i < kPresets; ++i)
        connect(FreqPreset[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { FreqPreset_Change(i); });
    connect(BrowserSelectCmd, &QPushButton::clicked, this, &GeneralTab::BrowserSelectCmd_Click);
    for (qint16 i = 0; i < qint16(ConfigCmd.size()); ++i)
        connect(ConfigCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { ConfigCmd_Click(i); });
    // Each power box gets all three key stages: KeyDown and KeyUp pass function keys on, KeyPress
    // handles moving between fields, and KeyUp also saves the text. Codes travel by reference so
    // that a handler can change them.
    for (qint16 i = 0; i < qint16(setup().ModeTransmitPower.size()); ++i) {
        platform::KeyHandlers keys;
        keys.KeyDown = [this, i](qint16 &KeyCode, qint16 Shift) {
            ModeTransmitPower_KeyDown(i, KeyCode, Shift);
        };
        keys.KeyPress = [this, i](qint16 &KeyAscii) { ModeTransmitPower_KeyPress(i, KeyAscii); };
        keys.KeyUp = [this, i](qint16 &KeyCode, qint16 Shift) {
            ModeTransmitPower_KeyUp(i, KeyCode, Shift);
        };
        platform::KeyAdapter::attach(setup().ModeTransmitPower[std::size_t(i)], std::move(keys));
    }
}

void GeneralTab::LoadPresetFrequencies()
{
    // A box that cannot be loaded keeps its text; nothing is reported.
    for (qint16 i = 0; i < kPresets; ++i) {
        // The try block is inside the loop, so a failure with one preset does not stop the ones
        // after it.
        try {
            FreqPreset[std::size_t(i)]->setText(
                common::Common::GetStringSetting(GeneralTabKeys::PresetFreq.at(i)));
        } catch (...) {
        }
    }
}

// Runs on each change of an identity box, including one made by code. All four are passed on
// through myCallsignSaved with their index, which tells the receiver which one changed; the
// station callsign, index 0, has further effects.
void GeneralTab::MyCallsign_Change(qint16 index)
{
    common::trapErrors(tabHandler("MyCallsign_Change"), [this, index] {
        switch (index) {
        case 0: {
            follow(modeLinks().myCallsignSaved, index);
            // The previews show the callsign as typed, while the identification link gets it in
            // capitals: "n0call" gives the sample "de n0call" and the identification "N0CALL".
            const QString sample = QStringLiteral("de ") + MyCallsign[0]->text();
            for (QLineEdit *preview : setup().display().TrialTransmit)
                preview->setText(sample);
            setup().display().KeyboardTrialTransmit->setText(sample);
            follow(modeLinks().identification, MyCallsign[0]->text().toUpper());
            break;
        }
        // The other identity fields appear in no preview and are not transmitted as
        // identification, so passing them on is enough.
        case 1:
        case 2:
        case 3:
            follow(modeLinks().myCallsignSaved, index);
            break;
        default:
            break;
        }
    });
}

void GeneralTab::SplitEnabledCheckbox_Click()
{
    common::trapErrors(tabHandler("SplitEnabledCheckbox_Click"), [this] {
        // The key is written first, then the radio side updates its split state, and the
        // frequenciesChanged link is followed last, so whoever listens there acts after the
        // change.
        save(GeneralTabKeys::SplitEnabled, MorvaneSetup::checkValueText(SplitEnabledCheckbox->checkState()),
             "SplitEnabledCheckbox_Click");
        suitelinks::radio::updateSplit();
        follow(shellLinks().frequenciesChanged);
    });
}

void GeneralTab::IdleTXStopCheck_Click()
{
    // Nothing is saved in this handler and the link is given no value; it says just that the box
    // has changed.
    common::trapErrors(tabHandler("IdleTXStopCheck_Click"),
                           [] { follow(modeLinks().idleTxStopSaved); });
}

void GeneralTab::DualMonitorCheck_Click()
{
    common::trapErrors(tabHandler("DualMonitorCheck_Click"), [this] {
        // A partly checked box counts as off. The choice goes to Common directly and not through
        // save().
        common::Common::SetDualMonitor(DualMonitorCheck->checkState() == Qt::Checked);
    });
}

void GeneralTab::TooltipsCheckbox_Click()
{
    common::trapErrors(tabHandler("TooltipsCheckbox_Click"), [this] {
        // Any state other than fully checked takes the tips away. The two calls are a pair:
        // RestoreToolTips() brings back what ClearToolTips() removed.
        if (TooltipsCheckbox->checkState() == Qt::Checked)
            display::PSKDisplay::RestoreToolTips();
        else
            display::PSKDisplay::ClearToolTips();
    });
}

void GeneralTab::SpotIOTAPOTASOTAWWFFCheck_Click()
{
    common::trapErrors(tabHandler("SpotIOTAPOTASOTAWWFFCheck_Click"), [this] {
        // Writes the key and notifies nobody, unlike the grid format below, which also follows a
        // link.
        save(GeneralTabKeys::SpotIOTAPOTASOTAWWFF, MorvaneSetup::checkValueText(SpotIOTAPOTASOTAWWFFCheck->checkState()),
             "SpotIOTAPOTASOTAWWFFCheck_Click");
    });
}

void GeneralTab::SpotGridsFormat_Click(qint16)
{
    common::trapErrors(tabHandler("SpotGridsFormat_Click"), [this] {
        // The buttons themselves are read and the id passed in is ignored. If neither is checked
        // no key is written, though the link below is still followed.
        if (SpotGridsFormat[0]->isChecked())
            save(GeneralTabKeys::SpotGridsFormat, QStringLiteral("0"), "SpotGridsFormat_Click");
        else if (SpotGridsFormat[1]->isChecked())
            save(GeneralTabKeys::SpotGridsFormat, QStringLiteral("1"), "SpotGridsFormat_Click");
        follow(modeLinks().spotGridsFormatChanged);
    });
}

void GeneralTab::SpotSplitCheckbox_Click()
{
    common::trapErrors(tabHandler("SpotSplitCheckbox_Click"), [this] {
        save(GeneralTabKeys::SpotSplit, MorvaneSetup::checkValueText(SpotSplitCheckbox->checkState()), "SpotSplitCheckbox_Click");
    });
}

// Serves two boxes with different rules. The timestamp box, index 1, passes its state on even
// while changes are being ignored; the enable box, index 0, obeys ignoringChanges().
void GeneralTab::AutoArchiveCheckbox_Click(qint16 index)
{
    common::trapErrors(tabHandler("AutoArchiveCheckbox_Click"), [this, index] {
        const bool ticked = AutoArchiveCheckbox.at(std::size_t(index))->checkState() == Qt::Checked;
        if (index == 1) {
            follow(shellLinks().autoArchiveTimeStamp, ticked);
            return;
        }
        // Stops here while the setup marks changes as its own, so ticking the box from code in
        // that state neither resets the title nor switches archiving.
        if (ignoringChanges())
            return;
        // Puts the plain caption back, whatever the frame's title was changed to in the meantime.
        AutoArchiveFrame->setTitle(QStringLiteral("Auto Archiving"));
        display::PSKDisplay::SetAutoArchiveEnable(ticked);
    });
}

void GeneralTab::ArchiveFoldername_KeyUp(qint16, qint16)
{
    common::trapErrors(tabHandler("ArchiveFoldername_KeyUp"), [this] {
        // Runs for any released key and stores the whole text each time, so no separate step is
        // needed to confirm the folder.
        save(GeneralTabKeys::AutoArchiveFolder, ArchiveFoldername->text(),
             "ArchiveFoldername_KeyUp");
    });
}

void GeneralTab::ArchiveFoldernameSelectCmd_Click()
{
    common::trapErrors(tabHandler("ArchiveFoldernameSelectCmd_Click"), [this] {
        // Serves as the starting folder for the browser and as the text to return to if nothing is
        // chosen.
        const QString kept = ArchiveFoldername->text();
        const QString chosen = common::FolderBrowser::BrowseForFolder(
            window(), QStringLiteral("Select the folder into which archive files will be placed"), kept,
            false);
        ArchiveFoldername->setText(chosen);
        // An empty result means that no folder was picked: the former text comes back and the
        // stored key stays as it was.
        if (chosen.isEmpty()) {
            ArchiveFoldername->setText(kept);
            return;
        }
        // Setting the text raises no key event, so ArchiveFoldername_KeyUp() does not run and the
        // save has to be made here.
        save(GeneralTabKeys::AutoArchiveFolder, chosen, "ArchiveFoldernameSelectCmd_Click");
    });
}

// Copies all the preset boxes into the frequency list, then saves the one that changed. The list's
// visible text is the frequency in use and must look the same afterwards, although its entries are
// being rewritten.
void GeneralTab::FreqPreset_Change(qint16 index)
{
    common::trapErrors(tabHandler("FreqPreset_Change"), [this, index] {
        // The list belongs to another window and is reached through a link. With a null list the
        // handler ends here, before the key is written.
        QComboBox *combo = answer(shellLinks().frequencyPresets, static_cast<QComboBox *>(nullptr));
        if (!combo)
            return;
        // Rewriting the current entry of an editable list also rewrites its edit text. If it shows
        // 14070 and that preset becomes 14071, the text would jump to 14071 without being put back
        // at the end.
        const QString shown = combo->currentText();
        {
            // The frequency box's own handlers see no change: its text comes back.
            const QSignalBlocker quiet(combo);
            // Pads the list with blank entries the first time round; later calls find them there
            // and just replace the texts.
            while (combo->count() < kPresets)
                combo->addItem(QString());
            for (int i = 0; i < kPresets; ++i)
                combo->setItemText(i, FreqPreset[std::size_t(i)]->text());
        }
        // The inner block has ended, so the list's signals are live again during the save and are
        // blocked anew for the last step.
        save(GeneralTabKeys::PresetFreq.at(index), FreqPreset.at(std::size_t(index))->text(),
             "FreqPreset_Change");
        const QSignalBlocker quiet(combo);
        combo->setEditText(shown);
    });
}

void GeneralTab::BrowserSelectCmd_Click()
{
    // Describes the dialog; runFileDialog() gets the handler's name and a function that takes the
    // chosen path.
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Select a browser");
    request.filters = {QStringLiteral("Application (*)"), QStringLiteral("*")};
    // The folder that holds the program's folder, where other programs live.
    request.fileName =
        display::PSKDisplay::ContainingDirectory(QCoreApplication::applicationDirPath());
    // BrowserPathname has no signal connected in connectSignals(), so showing the path is not
    // enough: it has to be handed to Common here to take effect.
    runFileDialog(QStringLiteral("BrowserSelectCmd_Click"), request, [this](const QString &path) {
        BrowserPathname->setText(path);
        common::Common::SetBrowserPathname(BrowserPathname->text());
    });
}

// Opens one window per button, with the indexes of the table in createControls(). Windows of other
// subsystems come through links, and a null answer leaves the click without effect.
void GeneralTab::ConfigCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("ConfigCmd_Click"), [index] {
        switch (index) {
        case 0:
            // The file the log writer writes, in its letter case.
            common::Common::RunShellExecute(QStringLiteral("Open"),
                                            common::Common::GetErrorLogPathname());
            break;
        case 1:
            // Shown in whatever state it was left, unlike the windows that go through
            // showRestored().
            if (QWidget *window =
                    answer(shellLinks().timedMacrosWindow, static_cast<QWidget *>(nullptr)))
                window->show();
            break;
        case 2:
            if (QWidget *window =
                    answer(shellLinks().gpsSetupWindow, static_cast<QWidget *>(nullptr)))
                showRestored(*window);
            break;
        case 3: {
            // The About window is placed from its stored position before it is shown, so it does
            // not appear in one spot and jump to another.
            QWidget *window = answer(shellLinks().aboutWindow, static_cast<QWidget *>(nullptr));
            if (!window)
                break;
            QWidget &about = *window;
            about.setWindowState(Qt::WindowNoState);
            // The object name is part of the settings keys for the position, so renaming the
            // window object would lose its stored place.
            const QString owner = about.objectName();
            const qint32 left =
                common::Common::GetLongSetting(common::GeneralSettings::WindowLeft.of(owner));
            const qint32 top =
                common::Common::GetLongSetting(common::GeneralSettings::WindowTop.of(owner));
            // Starts from the present position, so a coordinate without a stored value stays as it
            // is.
            QPoint corner = about.pos();
            // -1 stands for no stored value, and each axis is tested on its own. The stored figure
            // is in twips: a left of 3000, if ReasonableLeft() leaves it alone, becomes 3000 / 15
            // = 200 pixels.
            if (left != -1)
                corner.setX(twipsToPixels(common::Common::ReasonableLeft(left)));
            if (top != -1)
                corner.setY(twipsToPixels(common::Common::ReasonableTop(top)));
            about.move(corner);
            about.show();
            break;
        }
        case 4:
            if (QWidget *window =
                    answer(shellLinks().multiRadioWindow, static_cast<QWidget *>(nullptr)))
                showRestored(*window);
            break;
        case 5:
            // This link yields a reference, so it has no null window to return; the link itself is
            // tested before it is called.
            if (modeLinks().qsoAudioWindow)
                showRestored(modeLinks().qsoAudioWindow());
            break;
        default:
            break;
        }
    });
}

void GeneralTab::ModeTransmitPower_KeyDown(qint16, qint16 &KeyCode, qint16 Shift)
{
    // KeyCode is passed on by reference, so a change made by the link reaches the key adapter that
    // called this handler.
    common::trapErrors(tabHandler("ModeTransmitPower_KeyDown"),
                       [&] { follow(shellLinks().functionKeyDown, KeyCode, Shift); });
}

void GeneralTab::ModeTransmitPower_KeyPress(qint16, qint16 &KeyAscii)
{
    common::trapErrors(tabHandler("ModeTransmitPower_KeyPress"), [&] {
        // A true answer means that the key was used to move between fields. Setting KeyAscii to 0
        // through the reference then withdraws the character, so it is not typed into the power
        // box as well.
        if (answer(shellLinks().navigate, false, KeyAscii))
            KeyAscii = 0;
    });
}

void GeneralTab::ModeTransmitPower_KeyUp(qint16 index, qint16 &KeyCode, qint16 Shift)
{
    common::trapErrors(tabHandler("ModeTransmitPower_KeyUp"), [&] {
        // Saved on release because by then the typed character is in the box; on KeyDown the text
        // would still be the old one. The save comes before the function key link, which may go on
        // to use the power.
        save(GeneralTabKeys::TransmitPower.at(index),
             setup().ModeTransmitPower.at(std::size_t(index))->text(), "ModeTransmitPower_KeyUp");
        follow(shellLinks().functionKeyUp, KeyCode, Shift);
    });
}

void GeneralTab::DiagModeCheck_Click()
{
    // No guard: the load's own setting saves the key again.
    common::trapErrors(tabHandler("DiagModeCheck_Click"), [this] {
        // Debugging is on at 1 only; a grayed box (2) is kept as it is.
        const Qt::CheckState state = DiagModeCheck->checkState();
        // Debugging switches before the key is written, so a failed write still leaves the box and
        // the running state in agreement.
        common::Common::SetDebug(state == Qt::Checked);
        if (!common::Common::SaveSetting(common::GeneralSettings::Debug, MorvaneSetup::checkValueText(state)))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                               tabHandler("DiagModeCheck_Click"));
    });
}


void GeneralTab::OpModeSelectCombo_Click(qint16 index)
{
    // No guard: each load selection writes its key back.
    const QString name = tabHandler("OpModeSelectCombo_Click");
    common::trapErrors(name, [&] {
        // An index outside the mode range ends quietly, before it can reach the list array or the
        // settings key.
        if (index < 0 || index >= MorvaneSetup::kOpModes)
            return;
        // The position in the list is stored, not its text, so the order of the entries is part of
        // the stored format: inserting one in the middle would give saved choices a new meaning.
        const int entry = OpModeSelectCombo[std::size_t(index)]->currentIndex();
        if (!common::Common::SaveSetting(common::GeneralSettings::OpMode.at(index),
                                         QString::number(entry)))
            common::Common::ReportProgramError(platform::Err::PathFileAccessError, name);
    });
}


} // namespace config
