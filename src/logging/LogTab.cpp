// The Log tab (minilog, QSO Info options and font, the values a new QSO
// starts with, the candidate QSL messages) and the Contest tab's controls
// beyond those the display's start-up loads.
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/LocaleInfo.h"
#include "common/SettingsKeys.h"
#include "config/KeyFilters.h"
#include "logging/LogTab.h"
#include "logging/LoggingPanel.h"
#include "config/tabs/ContestTab.h"
#include "config/tabs/TabWidgets.h"
#include "logging/LoggingShellLinks.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/QSOFields.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "qsoinfo/FieldEditor.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "suitelinks/PSKDDEClient.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace config {

namespace {

// This is the code a key-down reports for Delete. As a character, 46 is a full stop, so the value
// may be compared only in the key-down handler, never in the key-press one.
constexpr qint16 kDeleteKey = 46;
constexpr qint16 kUserItemsTab = 6; // of the logging application's configuration window
constexpr int kMaxQslMsgChars = 255;

// Callers get no result back: a save that fails is reported here under the name of the handler
// that asked for it, and the text shown in the control is not rolled back.
void saveLogKey(const platform::SettingKey &key, const QString &value, const char *handler)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError, tabHandler(handler));
}

QPushButton *command(const char *caption, const char *tip, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setToolTip(QString::fromLatin1(tip));
    return b;
}

// The minilog actions end with this, so the user is taken back to the main window once the file
// has been chosen, shown or cleared.
void restoreMainFocus()
{
    logging::shellLinks().restoreFocus();
}

// A partner's text as a box may hold it: single-byte, no line ends or NULs,
// at most kMaxQslMsgChars.
QString boundedQslMessage(const QString &message)
{
    // The conversion comes first, so that the removals and the length limit work on the text in
    // the form it will be kept in.
    QString text = platform::fromSingleByte(platform::toSingleByte(message));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QChar(0));
    // Cutting comes last, so removed characters don't count towards the limit: 254 letters, a line
    // end and two more letters give the first 255 letters. Nothing is put in place of a line end,
    // so two lines are joined without a space.
    return text.left(kMaxQslMsgChars);
}

// The QSO info fields that take the callsign box's font, in the order they
// are set: 48 in all.
std::vector<QWidget *> qsoInfoFontFields(const logging::LoggingShellLinks &m)
{
    // The main window's fields must exist before this is called, as the pointer is taken to be
    // set.
    mainwindow::QSOFields &f = *m.qsoFields();
    std::vector<QWidget *> fields = {
        f.RSTsent,        f.RSTreceived, f.OperatorName,  f.LookupDXCCPrefix, f.Via,
        f.LookupCQ,       f.LookupITU,   f.QTH,           f.LookupCont,       f.GridSquare,
        f.GridSquare2,    f.GridSquare3, f.GridSquare4,   f.Award,            f.WPX,
        f.LookupState,    f.LookupProvince, f.StateReplica, f.LookupCounty,   f.LookupIOTA,
        f.SOTA,           m.rotorHeadingBox(), f.AntPathCombo, f.QSLMsg,      f.Notes,
        f.TransmitPower,  f.TXSerialNumber, m.receivedSerialBox(), f.ContestName, f.PrevQSOs,
        f.LastQSOInfo};
    // The list above holds 31 fields, and each user-defined item adds a box and a combo; with the
    // editor's text below, 48 in all means eight items (31 + 16 + 1). The two arrays are walked
    // with one index, so they have to be equally long.
    for (std::size_t i = 0; i < f.CaptureUDFBox.size(); ++i) {
        fields.push_back(f.CaptureUDFBox[i]);
        fields.push_back(f.CaptureUDFCombo[i]);
    }
    // The field editor's text box belongs to its own window object and not to QSOFields, so it has
    // to be added separately to follow the font.
    fields.push_back(qsoinfo::FieldEditor::instance().FieldText);
    return fields;
}

QCheckBox *logBox(const char *caption, QWidget *parent)
{
    return new QCheckBox(QString::fromLatin1(caption), parent);
}

// The label has no parent when it is made. Adding it to a group box's layout gives it an owner, so
// each caption has to go straight into a layout.
QLabel *caption(const char *text)
{
    return new QLabel(QString::fromLatin1(text));
}

} // namespace

// Only the controls are made here. The change and click handlers are joined in connectSignals, so
// values filled in before that call are neither saved again nor passed on.
LogTab::LogTab(MorvaneSetup &setup) : SetupPage(setup)
{
    createControls();
}

// The parent window() is only a first home: when page() adds a control to a layout, Qt moves it to
// the group box that the layout serves. The controls can therefore be used by name before any page
// is built.
void LogTab::createControls()
{
    LedgerlyQSLMessagesCheck = check("Use Ledgerly's Candidate QSL Messages");
    UDFSetupCmd = new QPushButton(QStringLiteral("User-defined Items"), window());
    // The order fixes which index of OnlineUploadCheck stands for which service, and there must be
    // a name for every place in that array. Index 1, for example, gives "upload to LoTW when
    // logging".
    static const char *const uploads[] = {"eQSL", "LoTW", "ClubLog", "QRZ"};
    for (std::size_t i = 0; i < OnlineUploadCheck.size(); ++i) {
        OnlineUploadCheck[i] =
            new QCheckBox(QStringLiteral("upload to %1 when logging").arg(uploads[i]), window());
        OnlineUploadCheck[i]->setToolTip(
            QStringLiteral("check to automatically upload each logged QSO to %1").arg(uploads[i]));
    }
    PresetQSLRequestCheck = logBox("preset QSL checkbox", window());
    PresetBuroCheck = logBox("preset Buro checkbox", window());
    // This caption lasts only until the default report first changes with signals connected;
    // DefaultRST_Change then replaces "default" with the report itself.
    PresetRSTCheckbox = logBox("initialize RST items to default", window());
    ClearQSOInfoOnCaptureCheck = logBox("clear QSO Info on callsign capture", window());
    StartQSORSTRcvdCheckbox = logBox("set QSO start when RST Rcvd", window());
    StartQSOOnLookupCheckbox = logBox("set QSO start on lookup ", window());
    QSOInfoOverwriteCheck = logBox("prompt on QSO info overwrite", window());
    GenerateMyQTHID = logBox("create mobile myQTHID", window());
    AutoLookupCheckbox = logBox("automatic lookup", window());
    LogSpecialCallsignTagsCheckbox = logBox("log Special Callsign Tags", window());
    AutoPropCheckbox = logBox("automatic propagation forecast", window());
    LocalSpotOnAcquisitionCheckbox = logBox("local spot on callsign acquisition", window());
    UseSightrellColorsCheckbox = logBox("use Sightrell's callsign colors", window());

    // Grouped with no member set: a stored 0 then selects button 0 and saves it.
    ItemFocus[0] = new QRadioButton(QStringLiteral("Transmit pane"), window());
    ItemFocus[1] = new QRadioButton(QStringLiteral("RST Sent item"), window());
    m_itemFocusGroup = new QButtonGroup(this);
    // The ids are given explicitly because they are the values that get stored; they match the
    // indexes of ItemFocus. Left to itself, Qt would hand out negative ids.
    m_itemFocusGroup->addButton(ItemFocus[0], 0);
    m_itemFocusGroup->addButton(ItemFocus[1], 1);

    // Read-only stops typing but not setText, so the path changes through the Select dialog or
    // from code. Nothing is connected to its change signal here; the Select handler does the
    // saving itself.
    MinilogPathname = new QLineEdit(window());
    MinilogPathname->setReadOnly(true);
    MinilogPathname->setToolTip(QStringLiteral("pathname of the file that serves as Minilog"));
    // The position of each button is the index that MinilogControlCmd_Click switches on, so
    // reordering the buttons means reordering its cases.
    MinilogControlCmd = {
        command("Select", "click to select the pathname of the file that serves as the Minilog",
                window()),
        command("Display", "display Minilog", window()),
        command("Clear", "click to clear the minilog", window())};
    // Here too the position is the index: QSOInfoConfigCmd_Click takes 0 as the font and 1 as the
    // layout window.
    QSOInfoConfigCmd = {
        command("Select Font",
                "click to select the font used in the Main window's 'QSO Info' panel", window()),
        command("Arrange Items",
                "click to display the 'QSO Info Layout' window, which enables the selection of "
                "items to appear in the Main window's 'QSO Info' panel",
                window())};
    FlagInvalidCallsignsCheck =
        new QCheckBox(QStringLiteral("refuse to log if invalid callsign"), window());
    FlagNonstandardReportsCheck =
        new QCheckBox(QStringLiteral("refuse to log if nonstandard RST"), window());
    RequireDXCCCheck = new QCheckBox(QStringLiteral("refuse to log if missing DXCC"), window());

    QSLMsg = new QComboBox(window());
    QSLMsg->setEditable(true);
    // Without this, pressing Enter on a typed message would add it to the drop-down list.
    QSLMsg->setInsertPolicy(QComboBox::NoInsert);
    QSLMsg->setToolTip(
        QStringLiteral("default QSL message to appear on outgoing QSL cards and labels"));
    DefaultRST = new QLineEdit(window());
    DefaultRST->setToolTip(QStringLiteral(
        "default RST sent and rcvd; if a slash is present, the value before the slash is used for "
        "phone modes, and the value after the slash is used for CW and digital modes (e.g. "
        "59/599)"));
    attachKeyFilter(DefaultRST, KeyFilter::Report);
    keepOnlyKeptEntries(DefaultRST, KeyFilter::Report);
    DefaultAntPath = new QComboBox(window());
    DefaultAntPath->setEditable(true);
    DefaultAntPath->setInsertPolicy(QComboBox::NoInsert);
    DefaultAntPath->setToolTip(QStringLiteral("default antenna path"));
    SpotNotes = new QLineEdit(window());
    SpotNotes->setToolTip(
        QStringLiteral("default outgoing spot notes used if no spot notes are specified"));
    for (std::size_t i = 0; i < CandidateQSLMsg.size(); ++i) {
        QLineEdit *box = new QLineEdit(window());
        box->setToolTip(QStringLiteral("candidate QSL message"));
        CandidateQSLMsg[i] = box;
        // The index is copied into the handlers, which outlive this loop; a reference to the loop
        // counter would be dangling by the time a key is pressed.
        const auto index = qint16(i);
        // Every key of a refused box shows one notice: the key-down clears the
        // code and the key-press still hears of the character.
        platform::KeyAdapter::attach(
            box,
            {[this, index](qint16 &KeyCode, qint16 Shift) {
                 CandidateQSLMsg_KeyDown(index, KeyCode, Shift);
             },
             [this, index](qint16 &KeyAscii) { CandidateQSLMsg_KeyPress(index, KeyAscii); },
             {}},
            platform::KeyAdapter::PasteOrder::KeyPressFirst,
            platform::KeyAdapter::ClearedKeyDown::StillRaisesKeyPress);
    }
    // The table copies the pointers as they are now, so it must stay below the creation of every
    // control it names; a control made later would still be null when the loop sets its tip.
    const std::pair<QWidget *, const char *> tips[] = {
        {AutoLookupCheckbox,
         "if checked, Ledgerly is directed to produce a filtered display showing previous QSOs "
         "with that callsign and perform a callbook lookup (if enabled) when double-clicking on a "
         "received callsign or when striking the enter key in the callsign textbox"},
        {ClearQSOInfoOnCaptureCheck, "if checked, items in the QSO Info field will be cleared "
                                     "when a new callsign is entered or captured"},
        {StartQSOOnLookupCheckbox,
         "if checked, the QSO associated with the current Receive Pane is started when callsign "
         "is entered or captured, or when a lookup is initiated"},
        {StartQSORSTRcvdCheckbox,
         "if checked, the QSO associated with the current Receive Pane is started when a received "
         "signal report is entered or captured"},
        {QSOInfoOverwriteCheck, "if checked, display a dialog if an action would overwrite "
                                "unsaved QSO data in the QSL Info panel"},
        {PresetRSTCheckbox,
         "check to initialize the RST Sent and Rcvd items to the specified default value; if no "
         "default value is specified, then initialize to 59 for phone modes or 599 for non-phone "
         "modes"},
        {PresetQSLRequestCheck,
         "if checked, the QSO Info panel's QSL checkbox will be preset for each new QSO"},
        {PresetBuroCheck,
         "if checked, the QSO Info panel's Buro checkbox will be preset for each new QSO"},
        {GenerateMyQTHID,
         "if checked with a valid grid square in the Position and Vector Configuration window's "
         "Position panel, log each QSO's myQTHID as Mobile_<mygrid> "},
        {LogSpecialCallsignTagsCheckbox,
         "when checked, Special Callsign Tags reported by Globerin and Sightrell will be appended "
         "to the QSO Info panel's Comment box"},
        {LocalSpotOnAcquisitionCheckbox,
         "when checked with Sightrell running, generate a local spot when a callsign is acquired"},
        {AutoPropCheckbox,
         "when checked with Globerin and Skyferne running, capturing a callsign directs Skyferne "
         "to generate a propagation forecast for the station's location using the TX frequency "},
        {UseSightrellColorsCheckbox,
         "when checked with Sightrell installed, Spot Database font colors convey need in the QSO "
         "Info panel's call textbox, and Spot Database background colors convey participation in "
         "LotW and Authenticity Guaranteed membership in eQSL"},
        {FlagInvalidCallsignsCheck, "check to prevent the logging of callsigns not containing at "
                                    "least one number and one letter"},
        {FlagNonstandardReportsCheck,
         "check to prevent the logging of QSOs with an RST Sent or RST Rcvd item whose first "
         "character isn't a digit between 0 and 5 or whose second character isn't a digit between "
         "0 and 9"},
        {RequireDXCCCheck,
         "check to prevent the logging of QSOs for which no DXCC prefix has been specified unless "
         "the callsign is a mobile or begins with !"},
        {ItemFocus[0], "after capturing a callsign and striking the Enter or Tab key, move cursor "
                       "focus to the transmit pane"},
        {ItemFocus[1], "after capturing a callsign and striking the Enter or Tab key, move cursor "
                       "focus to the RST Sent item"},
    };
    for (const auto &[control, tip] : tips)
        control->setToolTip(QString::fromLatin1(tip));
    UDFSetupCmd->setToolTip(
        QStringLiteral("click to display the User Items tab of Ledgerly's Configuration window"));
}

// From here on the connected controls act at each change, whether it comes from the user or from
// code. Call it once, as a second call would connect everything twice and run each handler two
// times per change.
void LogTab::connectSignals()
{
    for (qint16 i = 0; i < qint16(MinilogControlCmd.size()); ++i)
        connect(MinilogControlCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { MinilogControlCmd_Click(i); });
    for (qint16 i = 0; i < qint16(QSOInfoConfigCmd.size()); ++i)
        connect(QSOInfoConfigCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { QSOInfoConfigCmd_Click(i); });
    connect(UDFSetupCmd, &QPushButton::clicked, this, &LogTab::UDFSetupCmd_Click);
    // The signal is textChanged and not textEdited, so a report set by code also reaches the
    // handler and the checkbox caption keeps up with it. It fires per edit: typing "599" into an
    // empty box saves "5", then "59", then "599".
    connect(DefaultRST, &QLineEdit::textChanged, this, &LogTab::DefaultRST_Change);
    connect(DefaultAntPath, &QComboBox::currentTextChanged, this,
            &LogTab::DefaultAntPath_Change);
    connect(SpotNotes, &QLineEdit::textChanged, this, &LogTab::SpotNotes_Change);
    connect(LedgerlyQSLMessagesCheck, &QCheckBox::toggled, this,
            &LogTab::LedgerlyQSLMessagesCheck_Click);
    // These fire for text set by UpdateCandidateQSLMsg as well as for typed text, so both take the
    // same way to the minilog code.
    for (qint16 i = 0; i < qint16(CandidateQSLMsg.size()); ++i)
        connect(CandidateQSLMsg[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { CandidateQSLMsg_Change(i); });
    // Switching from one button to the other raises the signal twice, once for the button going
    // off and once for the one coming on. Without the test the outgoing id could be the last one
    // saved: going from 0 to 1 must store only 1.
    connect(m_itemFocusGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            ItemFocus_Click(qint16(id));
    });
    connect(UseSightrellColorsCheckbox, &QCheckBox::toggled, this,
            &LogTab::UseSightrellColorsCheckbox_Click);
}

void LogTab::MinilogControlCmd_Click(qint16 index)
{
    switch (index) {
    case 0:
        MinilogSelectCmd_Click();
        break;
    case 1:
        DisplayMinilogCmd_Click();
        break;
    case 2:
        ClearMinilogCmd_Click();
        break;
    default:
        break;
    }
}

// Chooses the minilog file, shows and stores its path, and creates the file if there is none yet.
// The work is done in the callback, which receives the chosen path.
void LogTab::MinilogSelectCmd_Click()
{
    platform::FileDialogRequest request;
    // It is a save dialog, so that the name of a file that doesn't exist yet can be given.
    request.save = true;
    request.filters = {QStringLiteral("ADIF (*.adi)"), QStringLiteral("*.adi")};
    request.defaultExtension = QStringLiteral("adi");
    request.fileName = platform::userFolder();
    // An existing minilog is taken over as it is, without a question.
    request.noOverwriteQuestion = true;
    runFileDialog(QStringLiteral("MinilogSelectCmd_Click"), request, [this](const QString &path) {
        // CreateNewLog is passed no path, so the box and the setting have to carry the new one
        // before it is called.
        MinilogPathname->setText(path);
        saveLogKey(common::LogSettings::LogFilename, path, "MinilogSelectCmd_Click");
        if (!QFileInfo::exists(path))
            logging::PSKMinilog::CreateNewLog();
        restoreMainFocus();
    });
}

void LogTab::DisplayMinilogCmd_Click()
{
    common::trapErrors(tabHandler("DisplayMinilogCmd_Click"), [this] {
        // The path comes from the box and not from the stored setting, so what is opened is the
        // file the user sees named on the tab.
        common::Common::RunShellExecute(QStringLiteral("Open"), MinilogPathname->text(), QString(),
                                        QString(), 1);
        restoreMainFocus();
    });
}

void LogTab::ClearMinilogCmd_Click()
{
    common::trapErrors(tabHandler("ClearMinilogCmd_Click"), [] {
        // Any answer but Yes leaves the minilog untouched. The focus goes back to the main window
        // after either answer, but not if the clearing throws, as the rest of the block is then
        // skipped.
        if (platform::prompts().messageBox(QStringLiteral("Morvane"),
                                           QStringLiteral("clear the minilog?"),
                                           platform::Msg::YesNo) == platform::Msg::Yes)
            logging::PSKMinilog::ClearLog();
        restoreMainFocus();
    });
}

// An index other than 0 or 1 does nothing.
void LogTab::QSOInfoConfigCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("QSOInfoConfigCmd_Click"), [this, index] {
        if (index == 0)
            QSOInfoFontCmd_Click();
        else if (index == 1)
            qsoinfo::QSOInfoLayout::CustomizeQSOInfo();
    });
}

// The callsign box is the model for the whole panel: its font fills the dialog, takes the choice
// first, is copied to the other fields and is finally what gets saved.
void LogTab::QSOInfoFontCmd_Click()
{
    QLineEdit *callsign = logging::shellLinks().callsignBox();
    const QFont shown = callsign->font();
    // Bold is no part of the panel's font: offered off, never taken.
    const platform::FontChoice preset{shown.family(), shown.pointSizeF(), false, shown.italic()};
    runFontDialog(
        QStringLiteral("QSOInfoFontCmd_Click"), preset,
        [this, callsign](const platform::FontChoice &font) {
            // The choice is laid over the box's present font instead of a new one, so whatever the
            // dialog doesn't decide, the weight included, stays as it was.
            QFont chosen = callsign->font();
            chosen.setFamily(font.name);
            chosen.setPointSizeF(font.sizePoints);
            chosen.setItalic(font.italic);
            callsign->setFont(chosen);
            // This reads the font from the callsign box, so it must come after setFont; the other
            // way round the fields would get the previous font.
            PropagateQSOInfoFontMetrics();
            const QFont saved = callsign->font();
            const char *name = "QSOInfoFontCmd_Click";
            using common::LogSettings;
            // Family, size and italic are three separate settings, each saved and reported on its
            // own, so one failing doesn't undo the others.
            saveLogKey(LogSettings::QSOInfoFontName, saved.family(), name);
            // Single precision, as the size is kept, in the locale's form.
            QString size = QString::number(double(float(saved.pointSizeF())));
            // QString::number writes a point whatever the locale. Where the decimal separator is a
            // comma, 8.25 is stored as "8,25", so code that reads the key has to expect the
            // locale's form.
            size.replace(QLatin1Char('.'), common::LocaleInfo::GetLocaleDecimalSeparator());
            saveLogKey(LogSettings::QSOInfoFontSize, size, name);
            saveLogKey(LogSettings::QSOInfoFontItalic,
                       saved.italic() ? QStringLiteral("True") : QStringLiteral("False"), name);
        });
}

void LogTab::UDFSetupCmd_Click()
{
    common::trapErrors(tabHandler("UDFSetupCmd_Click"),
                           [] { suitelinks::PSKDDEClient::ShowConfigTab(kUserItemsTab); });
}

// Keeps the checkbox caption in step with the report it will apply: "59/599" gives "initialize RST
// items to 59/599". An emptied box is saved as an empty text and leaves the caption ending after
// "to".
void LogTab::DefaultRST_Change()
{
    common::trapErrors(tabHandler("DefaultRST_Change"), [this] {
        PresetRSTCheckbox->setText(QStringLiteral("initialize RST items to ") + DefaultRST->text());
        saveLogKey(common::LogSettings::DefaultRST, DefaultRST->text(), "DefaultRST_Change");
    });
}

void LogTab::DefaultAntPath_Change()
{
    common::trapErrors(tabHandler("DefaultAntPath_Change"), [this] {
        saveLogKey(common::LogSettings::DefaultAntPath, DefaultAntPath->currentText(),
                   "DefaultAntPath_Change");
    });
}

void LogTab::SpotNotes_Change()
{
    common::trapErrors(tabHandler("SpotNotes_Change"), [this] {
        saveLogKey(common::LogSettings::SpotNotes, SpotNotes->text(), "SpotNotes_Change");
        // The setting is written first, so the new notes are already stored when the outgoing spot
        // is brought up to date.
        logging::shellLinks().updateOutgoingSpot();
    });
}

// Runs both when the box is checked and when it is cleared, and makes the same call each time; the
// new state isn't passed along.
void LogTab::LedgerlyQSLMessagesCheck_Click()
{
    common::trapErrors(tabHandler("LedgerlyQSLMessagesCheck_Click"),
                           [] { logging::PSKMinilog::GetLedgerlyQSLMessages(false); });
}

// Both key handlers share this wording. They are arranged so that one keystroke brings it up once:
// key-down shows it for Delete, key-press for keys that type a character.
void LogTab::showCandidateNotice()
{
    platform::prompts().messageBox(
        QStringLiteral("Morvane Candidate QSL Messages"),
        QStringLiteral("with this panel's 'Use Ledgerly's Candidate QSL Messages' option enabled, "
                       "changes to 'Candidate QSL Messages' can only be made on the 'QSL Messages' "
                       "tab of Ledgerly's 'QSL Configuration' window"),
        platform::Msg::OkOnly);
}

// With the option off, the key goes through untouched. With it on, every key is cancelled here,
// but not every key brings the notice. Typing "A" clears the code silently, then the key-press
// that still follows shows the notice; an arrow key types nothing and is simply swallowed.
void LogTab::CandidateQSLMsg_KeyDown(qint16, qint16 &KeyCode, qint16)
{
    // KeyCode is captured by reference so that the zero set inside the block reaches the key
    // adapter; a copy would leave the key in force.
    common::trapErrors(tabHandler("CandidateQSLMsg_KeyDown"), [this, &KeyCode] {
        if (LedgerlyQSLMessagesCheck->checkState() != Qt::Checked)
            return;
        // Delete types no character, so only here does it meet the notice.
        if (KeyCode == kDeleteKey)
            showCandidateNotice();
        KeyCode = 0;
    });
}

void LogTab::CandidateQSLMsg_KeyPress(qint16, qint16 &KeyAscii)
{
    common::trapErrors(tabHandler("CandidateQSLMsg_KeyPress"), [this, &KeyAscii] {
        if (LedgerlyQSLMessagesCheck->checkState() != Qt::Checked)
            return;
        // Cleared before the notice goes up, so the character is already refused should showing
        // the notice fail with an error.
        KeyAscii = 0;
        showCandidateNotice();
    });
}

// Only the index is handed on, not the text. It runs for typing while the boxes are open to the
// user, and for messages put in by UpdateCandidateQSLMsg while they are not.
void LogTab::CandidateQSLMsg_Change(qint16 index)
{
    common::trapErrors(tabHandler("CandidateQSLMsg_Change"),
                           [index] { logging::PSKMinilog::UpdateCandidateQSLMsg(index); });
}

// Takes a candidate message from the logging application, with the box number as text. Bad numbers
// are thrown as error codes inside the trapped block, so no box changes and the trap deals with
// them under this handler's name.
void LogTab::UpdateCandidateQSLMsg(const QString &index, const QString &message)
{
    const QString name = tabHandler("UpdateCandidateQSLMsg");
    common::trapErrors(name, [&] {
        // With the option off the boxes hold the user's own messages, and one sent by the logging
        // application must not replace them.
        if (LedgerlyQSLMessagesCheck->checkState() != Qt::Checked)
            return;
        // Only a whole number 0 to 7 names a box; a negative one is ignored
        // without a word.
        bool isNumber = false;
        // Blanks around the number are allowed, so " 3 " means box 3. Empty text, "2.5" and a
        // number too large for an int all fail to convert and end as a type mismatch. The base is
        // fixed at 10, so "010" is ten and not eight.
        const int candidate = index.trimmed().toInt(&isNumber, 10);
        if (!isNumber)
            throw int(platform::Err::TypeMismatch);
        // Tested before the cast to an unsigned index below, which would turn -1 into a huge
        // number.
        if (candidate < 0)
            return;
        // With eight boxes, "7" is the last valid index and "8" raises the error.
        if (candidate >= int(CandidateQSLMsg.size()))
            throw int(platform::Err::SubscriptOutOfRange);
        // setText doesn't pass through the key handlers, so the refusal of typed keys doesn't stop
        // it. If the text differs from what the box holds, the change signal carries it on to
        // CandidateQSLMsg_Change; an identical message raises nothing.
        CandidateQSLMsg[std::size_t(candidate)]->setText(boundedQslMessage(message));
    });
}

// Builds the page and hands it to the caller, who must give it an owner. The controls become
// children of its group boxes: they are destroyed with the page, and a second call would pull them
// out of the first one. Build it once and keep it as long as the tab is in use.
QWidget *LogTab::page()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *minilog = new QGroupBox(QStringLiteral("Minilog"));
    auto *minilogRows = new QGridLayout(minilog);
    minilogRows->addWidget(caption("pathname"), 0, 0);
    minilogRows->addWidget(MinilogPathname, 0, 1, 1, 3);
    // The three buttons take columns 1 to 3, just under the pathname, which spans the same
    // columns. The equal stretches below share the width among them, while the caption's column
    // stays as narrow as its text.
    for (int i = 0; i < int(MinilogControlCmd.size()); ++i)
        minilogRows->addWidget(MinilogControlCmd[std::size_t(i)], 1, 1 + i);
    minilogRows->setColumnStretch(1, 1);
    minilogRows->setColumnStretch(2, 1);
    minilogRows->setColumnStretch(3, 1);
    grid->addWidget(minilog, 0, 0);

    // Two columns of boxes under the two buttons.
    auto *qsoInfo = new QGroupBox(QStringLiteral("QSO Info"));
    auto *qsoRows = new QGridLayout(qsoInfo);
    qsoRows->addWidget(QSOInfoConfigCmd[0], 0, 0);
    qsoRows->addWidget(QSOInfoConfigCmd[1], 0, 1);
    QCheckBox *const left[] = {AutoLookupCheckbox,       ClearQSOInfoOnCaptureCheck,
                               StartQSOOnLookupCheckbox, StartQSORSTRcvdCheckbox,
                               QSOInfoOverwriteCheck,    PresetRSTCheckbox,
                               PresetQSLRequestCheck,    PresetBuroCheck,
                               GenerateMyQTHID,          LogSpecialCallsignTagsCheckbox};
    QCheckBox *const right[] = {LocalSpotOnAcquisitionCheckbox, AutoPropCheckbox,
                                UseSightrellColorsCheckbox,     FlagInvalidCallsignsCheck,
                                FlagNonstandardReportsCheck,    RequireDXCCCheck,
                                OnlineUploadCheck[0],           OnlineUploadCheck[1],
                                OnlineUploadCheck[2],           OnlineUploadCheck[3]};
    // One index walks both lists, so they must stay equally long, at present ten each; a control
    // added to one needs a partner in the other. Row 0 holds the buttons, so the checkboxes fill
    // rows 1 to 10.
    for (int i = 0; i < int(std::size(left)); ++i) {
        qsoRows->addWidget(left[i], 1 + i, 0);
        qsoRows->addWidget(right[i], 1 + i, 1);
    }
    // Spans rows 0 to 2, standing beside the Minilog, Default Settings and Candidate QSL Messages
    // groups stacked in column 0.
    grid->addWidget(qsoInfo, 0, 1, 3, 1);

    auto *defaults = new QGroupBox(QStringLiteral("Default Settings"));
    auto *defaultRows = new QGridLayout(defaults);
    defaultRows->addWidget(caption("QSL Msg"), 0, 0);
    defaultRows->addWidget(QSLMsg, 0, 1, 1, 3);
    // A label shows "&" as it is.
    defaultRows->addWidget(caption("RST sent & rcvd"), 1, 0);
    // A report is a few characters; the path's list sits beside it.
    DefaultRST->setMaximumWidth(
        DefaultRST->fontMetrics().horizontalAdvance(QStringLiteral("000/0000")) + 12);
    // The maximum set above is the width of an eight-character sample plus 12 pixels. It limits
    // the box on the screen, not the length of the text it accepts.
    defaultRows->addWidget(DefaultRST, 1, 1);
    QLabel *path = caption("Path");
    path->setToolTip(QStringLiteral("default antenna path"));
    defaultRows->addWidget(path, 1, 2);
    defaultRows->addWidget(DefaultAntPath, 1, 3);
    defaultRows->addWidget(caption("Spot notes"), 2, 0);
    defaultRows->addWidget(SpotNotes, 2, 1, 1, 3);
    auto *focus = new QGroupBox(QStringLiteral("Item focus after callsign entry"));
    auto *focusRow = new QHBoxLayout(focus);
    focusRow->addWidget(ItemFocus[0]);
    focusRow->addWidget(ItemFocus[1]);
    defaultRows->addWidget(focus, 3, 0, 1, 4);
    defaultRows->addWidget(UDFSetupCmd, 4, 0, 1, 4, Qt::AlignLeft);
    grid->addWidget(defaults, 1, 0);

    auto *candidates = new QGroupBox(QStringLiteral("Candidate QSL Messages"));
    auto *candidateRows = new QGridLayout(candidates);
    candidateRows->addWidget(LedgerlyQSLMessagesCheck, 0, 0, 1, 2);
    // Fills two columns row by row below the checkbox in row 0: box 0 goes to row 1 on the left,
    // box 1 beside it, and box 5 to row 3 on the right (1 + 5 / 2 and 5 % 2).
    for (int i = 0; i < int(CandidateQSLMsg.size()); ++i)
        candidateRows->addWidget(CandidateQSLMsg[std::size_t(i)], 1 + i / 2, i % 2);
    grid->addWidget(candidates, 2, 0);
    // Row 3 is empty and takes all the spare height, which keeps the groups together at the top
    // when the window grows.
    grid->setRowStretch(3, 1);
    return page;
}

// Stores the button's index as the text "0" or "1". The key is one of GeneralTabKeys although the
// buttons stand on this tab, so look there for its other uses.
void LogTab::ItemFocus_Click(qint16 index)
{
    common::trapErrors(tabHandler("ItemFocus_Click"), [index] {
        saveLogKey(common::GeneralTabKeys::CallsignEntryItemFocus, QString::number(index),
                   "ItemFocus_Click");
    });
}


// Runs when the box is checked and when it is cleared, so the callsign colors are updated in both
// directions. The state isn't passed with the call.
void LogTab::UseSightrellColorsCheckbox_Click()
{
    common::trapErrors(tabHandler("UseSightrellColorsCheckbox_Click"),
                           [] { suitelinks::PSKDDEClient::UpdateSpotColors(); });
}


// Copies the callsign box's font to the rest of the panel. It takes no argument, so whoever
// changes the font sets it on that box first and then calls this.
void LogTab::PropagateQSOInfoFontMetrics()
{
    common::trapErrors(tabHandler("PropagateQSOInfoFontMetrics"), [] {
        const logging::LoggingShellLinks &main = logging::shellLinks();
        // A reference is enough because the callsign box isn't among the fields below, so the
        // source doesn't change while the loop runs.
        const QFont &source = main.callsignBox()->font();
        // Each field keeps its own bold; name, size and italic follow the callsign.
        for (QWidget *field : qsoInfoFontFields(main)) {
            QFont font = field->font();
            font.setFamily(source.family());
            // Qt gives a point size of -1 for a font sized in pixels, so the callsign box's font
            // has to be set in points for its size to carry over.
            font.setPointSizeF(source.pointSizeF());
            font.setItalic(source.italic());
            field->setFont(font);
        }
    });
}


// Finds one of this tab's checkboxes by its SetupCheck value and returns nullptr for a value that
// isn't handled here, so callers must test the result. Because of the default case, a compiler may
// not point out a value without a case: add one here along with any new checkbox that is to be
// found this way.
QCheckBox *LogTab::setupCheckBox(SetupCheck which) const
{
    switch (which) {
    case SetupCheck::PresetQSLRequest:
        return PresetQSLRequestCheck;
    case SetupCheck::PresetBuro:
        return PresetBuroCheck;
    case SetupCheck::PresetRST:
        return PresetRSTCheckbox;
    case SetupCheck::ClearQSOInfoOnCapture:
        return ClearQSOInfoOnCaptureCheck;
    case SetupCheck::StartQSORSTRcvd:
        return StartQSORSTRcvdCheckbox;
    case SetupCheck::StartQSOOnLookup:
        return StartQSOOnLookupCheckbox;
    case SetupCheck::QSOInfoOverwrite:
        return QSOInfoOverwriteCheck;
    case SetupCheck::GenerateMyQTHID:
        return GenerateMyQTHID;
    case SetupCheck::AutoLookup:
        return AutoLookupCheckbox;
    case SetupCheck::LogSpecialCallsignTags:
        return LogSpecialCallsignTagsCheckbox;
    case SetupCheck::AutoProp:
        return AutoPropCheckbox;
    case SetupCheck::LocalSpotOnAcquisition:
        return LocalSpotOnAcquisitionCheckbox;
    case SetupCheck::UseSightrellColors:
        return UseSightrellColorsCheckbox;
    default:
        return nullptr;
    }
}

} // namespace config

namespace logging {

// Only a description and a factory are registered, and no tab is built yet. The LogTab comes into
// being when the factory is called with the setup window, and the caller receives the new object.
void registerSetupPage()
{
    config::registerSetupPage(
        {10, "Log", "LogSettings.htm",
         [](config::MorvaneSetup &setup) -> config::SetupPage * { return new config::LogTab(setup); }});
}

} // namespace logging
