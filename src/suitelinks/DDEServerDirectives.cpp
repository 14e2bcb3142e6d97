// The spot application's directives ("setsrlminfreqmode", "setsrlfreqmode",
// "setsrlnewentry") and the "startmvlookup" request: moving to a spot,
// filling the QSO info panel and asking the logging application for a new
// log entry.
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "suitelinks/DDEServer.h"

#include "common/Checks.h"
#include "common/Combos.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/DdeLink.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "position/DXGridModule.h"
#include "psk/PSKXcvr.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <new>

namespace suitelinks {

namespace {

using common::Common::DebugLog;
using config::SetupCheck;

// The partner's execute call returns as soon as the directive is stored; the work starts from the
// event loop, where it can prompt, sleep and let events run without holding that call open.
constexpr int kDirectiveDelayMs = 1;
constexpr int kModeSwitchSleepMs = 10;
constexpr int kModeSwitchSleeps = 100;

const char kDirectiveName[] = "DDEServer.SoundCardCmdTimer_Timer";

// Counts a box as set when its value is exactly Ticked. The tags option in fillLookups is compared
// with zero instead, so there any other value counts as on.
bool directiveTicked(SetupCheck box)
{
    return config::setupCheck(box) == qint16(config::CheckValue::Ticked);
}

bool directiveShown(const QWidget *w)
{
    // In Qt, isHidden() tells whether the widget itself was hidden. isVisible() would also be
    // false for a child of a window that is not on screen, and the steps would then pick the wrong
    // field or skip one.
    return !w->isHidden();
}

// "newentry" on the logging application's command conversation, opened
// afresh; each step ignores its own failure, so a logger that has gone away
// makes the request vanish.
void sendNewEntry(const QList<DDEToken> &fields)
{
    // Prefix, keyword and fields run together without separators, each field giving its name and
    // length. For the logger the text begins "001newentry<entrycallsign:5>K1ABC"; an empty value
    // is still sent, as "<iota:0>".
    QString command = common::commandPrefix(common::Server::Logging) + QStringLiteral("newentry");
    for (const DDEToken &field : fields)
        command += DDECommon::EncodeField(field.name, field.value);
    platform::DdeLink &label = DDEClient::instance().DDELog;
    label.setLinkTopic(QStringLiteral("Ledgerly|DDEServer"));
    label.setLinkItem(QStringLiteral("DDECommand"));
    label.setLinkMode(1);
    label.LinkExecute(command);
}

// The error number of what a step threw.
int directiveErrorNumber()
{
    // The bare throw raises the exception being handled once more so that it can be sorted by
    // type. Call this from inside a catch block: with no exception being handled, the throw ends
    // the program.
    try {
        throw;
    } catch (int error) {
        // A step may throw a plain int, which is then the error number itself; an overflow arrives
        // as 6.
        return error;
    } catch (const std::bad_alloc &) {
        return platform::Err::OutOfMemory;
    } catch (...) {
        return platform::Err::InvalidProcedureCall;
    }
}

// A mode switch under way when the panel is filled: wait for it, at most
// 100 sleeps of 10 ms, letting events run between them; then go on anyway.
void awaitModeSwitch(const mainwindow::MorvaneMain &main)
{
    if (!main.GetModeButtonClickInProgress()) {
        DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(": ModeButtonClick complete"));
        return;
    }
    DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(": ModeButtonClick in progress"));
    // The flag is tested after each sleep, while tries still holds the number of sleeps before it.
    // A switch that ends during the third sleep is logged with SleepCount = 2; running out of
    // tries is logged with 100.
    for (int tries = 0; tries < kModeSwitchSleeps; ++tries) {
        platform::sleeper().sleep(kModeSwitchSleepMs);
        // Without this the loop would hold back any event the switch depends on. It can also let
        // in a partner's next directive, so the server's timer handler must cope with being
        // entered again during a wait.
        QCoreApplication::processEvents();
        if (!main.GetModeButtonClickInProgress()) {
            DebugLog(QLatin1String(kDirectiveName)
                     + QStringLiteral(": ModeButtonClick complete, SleepCount = ")
                     + QString::number(tries));
            return;
        }
    }
    DebugLog(QLatin1String(kDirectiveName)
             + QStringLiteral(": ModeButtonClick still in progress, SleepCount = ")
             + QString::number(kModeSwitchSleeps));
}

using Kind = SpotDirective::Kind;

// What the steps of one directive share.
struct DirectiveRun
{
    // Refers to the copy made in SoundCardCmdTimer_Timer, which outlives the run, so a directive
    // stored meanwhile does not alter it.
    const SpotDirective &d;
    mainwindow::MorvaneMain &main;
    mainwindow::QSOFields &fields;
    // The step reached, as an error line reports it.
    int state = 0;
    // Once the new entry has gone out, a failing step is skipped.
    bool tolerant = false;
    // The overwrite prompt was cancelled: only the final steps run.
    bool cancelled = false;
    // Filled by logEntryFrequency and read by newEntryOrLookup, so those two steps must keep their
    // order.
    QString entryFrequency{}; // MHz, "####.0000", for the log entry
};

// For a step without a number of its own: if it fails, the error line shows the number reached
// before it, for example 33 for the grid step.
constexpr int kKeepState = -1;

// A row of the step tables. The step is a plain function pointer, so a lambda used here cannot
// capture; whatever it needs comes through DirectiveRun.
struct DirectiveStep
{
    int state; // set before the step runs; kKeepState leaves the last one
    // Kinds are compared by their order, so the rows must not go back from a higher kind to a
    // lower one. A MinFreqMode row placed after a FreqMode row would not be reached by a minimal
    // directive.
    Kind from; // the least kind that runs it: the first step a kind misses ends it
    void (*run)(DirectiveRun &);
};

// Overwrite prompt: Yes logs the QSO in the panel first, Cancel keeps it.
void askOverwrite(DirectiveRun &r)
{
    // No prompt unless the option is ticked and the current pane is in a QSO; the directive then
    // overwrites the panel without asking.
    if (!directiveTicked(SetupCheck::QSOInfoOverwrite)
        || !logging::PSKMinilog::InQSO(display::PSKDisplay::GetCurrentPane()))
        return;
    r.state = 2;
    const int answer = platform::prompts().messageBox(
        QString::fromLatin1(common::kProductName),
        QStringLiteral("you are about to overwrite QSO information in the QSO Info panel; "
                       "should this information be logged before it is overwritten? "
                       "Click Cancel to stop the overwrite."),
        platform::Msg::YesNoCancel);
    if (answer == platform::Msg::Yes)
        r.main.qsoInfo().LogCmd_MouseDown(0, 0, 0, 0);
    // Cancel alone stops the move and the filling. After Yes the directive goes on once the log
    // handler has returned, and after No it goes on directly.
    r.cancelled = answer == platform::Msg::Cancel;
}

// Picks the transceiver module by the spot's mode and hands it the frequency and QSX as text. The
// comparisons are exact, so the mode must be in capitals. Each branch sets its own state number,
// so that an error line tells which one was taken.
void moveToSpot(DirectiveRun &r)
{
    const SpotDirective &d = r.d;
    // Two spellings can share a row's values: "PSK" and "PSK31" both give code 0, "QPSK" and
    // "QPSK31" both give 6.
    static constexpr struct
    {
        const char *mode;
        int state;
        qint16 code; // PSKXcvr.SetFreqMode's mode code
    } kPsk[] = {{"PSK", 6, 0},     {"PSK31", 6, 0},  {"PSK63", 7, 2},    {"PSK125", 8, 5},
                {"QPSK", 9, 6},    {"QPSK31", 9, 6}, {"QPSK63", 10, 7}, {"QPSK125", 11, 8}};
    const auto psk = std::find_if(std::begin(kPsk), std::end(kPsk), [&d](const auto &row) {
        return d.mode == QLatin1String(row.mode);
    });
    if (d.mode == QLatin1String("CW")) {
        r.state = 5;
        display::PSKDisplay::SetReceivePane(0);
        cw::CWXcvr::SetFreqMode(d.frequency, d.qsx);
    } else if (psk != std::end(kPsk)) {
        r.state = psk->state;
        psk::PSKXcvr::SetFreqMode(psk->code, d.frequency, d.qsx);
    } else if (d.mode == QLatin1String("RTTY")) {
        r.state = 12;
        rtty::RTTYXcvr::SetFreqMode(d.frequency, d.qsx);
    } else if (QStringList{"USB", "LSB", "AM", "FM"}.contains(d.mode)) {
        // The phone modes share one state number and pass their name on, since the phone module
        // takes the mode as an argument.
        r.state = 13;
        phone::PhoneXcvr::SetFreqMode(d.mode, d.frequency, d.qsx);
    } else {
        // A mode of no transceiver here: the frequency moves, the mode stays.
        r.state = 14;
        // An unreadable frequency counts as 0 here instead of failing, and so falls on the LSB
        // side below.
        const double kHz = platform::textToDouble(d.frequency).valueOr(0);
        const QString text = platform::formatNumber(kHz, QStringLiteral("#######.0"));
        r.main.frequency.QSOFrequency->setText(text);
        // The limit itself belongs to LSB: 14070 kHz is sent as USB, 10000 kHz as LSB.
        r.state = kHz > 10000 ? 15 : 16;
        PSKDDEClient::XCVRFreqMode(text, kHz > 10000 ? QStringLiteral("USB")
                                                     : QStringLiteral("LSB"),
                                   QString());
        // An empty, unreadable or zero QSX leaves the split alone; a positive one is passed on as
        // the text received.
        if (platform::textToDouble(d.qsx).valueOr(0) > 0)
            PSKDDEClient::SetXcvrSplit(d.qsx, false, false);
    }
}

void fillCallsign(DirectiveRun &r)
{
    r.main.Callsign->setText(r.d.callsign);
    QComboBox *prefix = r.fields.LookupDXCCPrefix;
    const QString wanted = r.d.dxcc.trimmed();
    // SetCombo both selects the prefix and reports whether it was found, so it has to stay last in
    // this condition. A blank, "?" or unlisted prefix falls back to the first entry, or to no
    // selection when the list is empty.
    if (wanted.isEmpty() || wanted == QLatin1String("?")
        || !common::Common::SetCombo(prefix, r.d.dxcc))
        prefix->setCurrentIndex(prefix->count() > 0 ? 0 : -1);
    DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(", .LookupDXCCPrefix = ")
             + prefix->currentText());
}

void presetReports(DirectiveRun &r)
{
    // Contest mode presets the reports even when the preset option is off.
    if (!display::PSKDisplay::ContestMode() && !directiveTicked(SetupCheck::PresetRST))
        return;
    r.state = 14;
    // The report depends on the current mode, so this step has to come after the move and the wait
    // for the mode switch; earlier it could use the report of the mode being left.
    const QString report = common::Common::GetSignalReport(config::defaultRst(),
                                                           logging::PSKMinilog::CurrentMode());
    r.fields.RSTreceived->setText(report);
    r.fields.RSTsent->setText(report);
}

void presetTexts(DirectiveRun &r)
{
    // A blank message in the setup leaves the field as the clearing step left it, rather than
    // writing blanks into it.
    if (!config::qslMsg().trimmed().isEmpty())
        r.fields.QSLMsg->setEditText(config::qslMsg());
    if (directiveTicked(SetupCheck::ContestMode)) {
        r.state = 32;
        r.fields.ContestName->setEditText(config::setupText(config::SetupText::ContestID));
        r.fields.TXSerialNumber->setText(config::setupText(config::SetupText::TXSerialNumber));
    }
    r.fields.TransmitPower->setText(psk::PSKXcvr::CurrentModeTransmitPower());
}

// Chooses the antenna path from the rotation code: "0" asks the lookup application or takes the
// default, "2" selects "S" and "4" selects "L". With any other text, an empty one included, the
// selection stays as it is.
void fillAntennaPath(DirectiveRun &r)
{
    const QString &rotation = r.d.rotation;
    if (rotation == QLatin1String("0")) {
        r.state = 35;
        if (PSKDDEClient::ServerConnected(common::Server::Lookup)) {
            // Both links are refreshed before the handler for field 13 is called directly. Without
            // the lookup application there is nothing to request, and the configured default path
            // is selected instead.
            r.main.RotorHeadingLink->LinkRequest();
            r.main.LookupField13Link->LinkRequest();
            r.main.LookupField_Change(13);
        } else {
            common::Common::SetCombo(r.fields.AntPathCombo, config::defaultAntPath());
        }
    } else if (rotation == QLatin1String("2")) {
        r.state = 36;
        common::Common::SetCombo(r.fields.AntPathCombo, QStringLiteral("S"));
    } else if (rotation == QLatin1String("4")) {
        r.state = 37;
        common::Common::SetCombo(r.fields.AntPathCombo, QStringLiteral("L"));
    }
}

void fillLookups(DirectiveRun &r)
{
    r.fields.LookupCQ->setText(r.d.cq);
    r.fields.LookupITU->setText(r.d.itu);
    r.fields.LookupIOTA->setText(r.d.iota);
    common::Common::SetCombo(r.fields.LookupCont, r.d.continent);
    if (config::setupCheck(SetupCheck::LogSpecialCallsignTags) != 0)
        r.fields.Notes->setText(r.d.tags);
}

// The primary subdivision goes to one place: the state list if it is shown, else the province
// list, else the free text field. The first two can select just what they list, while the text
// field takes anything.
void fillPrimary(DirectiveRun &r)
{
    if (directiveShown(r.fields.LookupState))
        common::Common::SetCombo(r.fields.LookupState, r.d.primary);
    else if (directiveShown(r.fields.LookupProvince))
        common::Common::SetCombo(r.fields.LookupProvince, r.d.primary);
    else
        r.fields.StateReplica->setText(r.d.primary);
}

void logEntryFrequency(DirectiveRun &r)
{
    const SpotDirective &d = r.d;
    const platform::Result<double> kHz = platform::textToDouble(d.frequency);
    // Spots carry kHz and the log entry wants MHz: "14070.5" becomes "14.0705". A frequency that
    // cannot be read is sent as "0" and does not stop the entry.
    r.entryFrequency = kHz ? platform::formatNumber(*kHz / 1000, QStringLiteral("####.0000"))
                           : QStringLiteral("0");
    DebugLog(QLatin1String(kDirectiveName)
             + QStringLiteral(", SRLCommand = SetSRLNewEntryCommand, call = ") + d.callsign
             + QStringLiteral(", filter = ") + d.logFilter + QStringLiteral(", DXCC = ") + d.dxcc
             + QStringLiteral(", freq = ") + r.entryFrequency + QStringLiteral(", mode = ")
             + d.entryMode + QStringLiteral(", rotation = ") + d.rotation
             + QStringLiteral(", DX grid = ") + d.grid + QStringLiteral(", Primary = ")
             + d.primary + QStringLiteral(", Region Code = ") + d.region
             + QStringLiteral(", Continent = ") + d.continent);
}

// The logger opens a new entry when it is there and automatic lookup is
// ticked; otherwise the lookup application looks the callsign up.
void newEntryOrLookup(DirectiveRun &r)
{
    const SpotDirective &d = r.d;
    // Both conditions are needed. With the option ticked but no logger connected, the callsign is
    // still looked up through the other branch.
    if (directiveTicked(SetupCheck::AutoLookup)
        && PSKDDEClient::ServerConnected(common::Server::Logging)) {
        r.state = 53;
        // Set before the send, yet it takes effect from the next step on, because runStep has
        // already read the old value. The lookup branch leaves it off, so a failure after a lookup
        // still ends the directive.
        r.tolerant = true;
        PSKDDEClient::LastSearchCallbookCallsign(d.callsign);
        sendNewEntry({{"entrycallsign", d.callsign}, {"entryfreq", r.entryFrequency},
                      {"entrymode", d.entryMode},    {"rotate", d.rotation},
                      {"logfilter", d.logFilter},    {"prefix", d.dxcc},
                      {"grid", d.grid},              {"Suppress", "Y"},
                      {"cq", d.cq},                  {"itu", d.itu},
                      {"iota", d.iota},              {"primary", d.primary},
                      {"appsource", "MV"},           {"region", d.region},
                      {"continent", d.continent},    {"tags", ""},
                      {"npota", ""},                 {"sota", d.sota},
                      {"pota", d.pota},              {"wwff", d.wwff}});
    } else {
        PSKDDEClient::TrackMorvaneFreq();
        r.state = 54;
        PSKDDEClient::Lookup(d.callsign, QString(), display::PSKDisplay::GetCurrentPane());
        // An empty or unreadable rotation turns nothing (DoRotate(0)).
        PSKDDEClient::DoRotate(platform::textToInt16(d.rotation).valueOr(0));
    }
}

void fillUserDefinedItems(DirectiveRun &r)
{
    namespace Udf = qsoinfo::UserDefinedFieldsModule;
    // The pairs hold references into the directive, not copies, which is fine because the
    // directive outlives this step.
    const std::pair<qint16, const QString &> items[] = {
        {Udf::GetNpotaField(), r.d.npota}, {Udf::GetPOTAField(), r.d.pota},
        {Udf::GetWWFFField(), r.d.wwff}};
    for (const auto &[index, value] : items) {
        // The indexes come from the user's field setup. A negative one, or one past the last box,
        // means there is no box to fill, and operator[] would not check it.
        if (index >= 0 && index < qint16(r.fields.CaptureUDFBox.size()))
            r.fields.CaptureUDFBox[std::size_t(index)]->setText(value);
    }
}

void focusSerialNumber(DirectiveRun &r)
{
    if (directiveTicked(SetupCheck::ContestMode) && directiveTicked(SetupCheck::GrabFocusOnSpot)
        && directiveShown(r.main.Keyboard)) {
        r.state = 57;
        // This has its own handler because the run is tolerant on the logger branch alone; after a
        // lookup, a failed focus change would otherwise be reported and skip the final steps.
        try {
            r.main.RXSerialNumber->setFocus();
        } catch (...) {
        }
    }
}

// Moving to the spot and filling the panel, in order.
constexpr DirectiveStep kSpotSteps[] = {
    {3, Kind::MinFreqMode, moveToSpot},
    {20, Kind::MinFreqMode, [](DirectiveRun &) { QCoreApplication::processEvents(); }},
    {21, Kind::FreqMode, [](DirectiveRun &) { logging::PSKMinilog::ClearQSOInfo(false); }},
    {22, Kind::FreqMode, fillCallsign},
    {25, Kind::FreqMode,
     [](DirectiveRun &r) {
         // Runs the events queued by the clearing and the callsign before the mode switch is first
         // tested.
         QCoreApplication::processEvents();
         awaitModeSwitch(r.main);
     }},
    {27, Kind::FreqMode,
     [](DirectiveRun &r) {
         r.main.RestoreFocus();
         logging::PSKMinilog::ClearFieldErrors();
         PSKDDEClient::SetSpotColor(0);
         PSKDDEClient::SetCallsignFontBold();
     }},
    {30, Kind::FreqMode, presetReports},
    {31, Kind::FreqMode, presetTexts},
    {33, Kind::FreqMode, [](DirectiveRun &) { display::PSKDisplay::UpdateQSOInfoCaption(); }},
    {kKeepState, Kind::NewEntry,
     [](DirectiveRun &r) {
         // Only a six-character grid is taken. With a shorter one such as "FN31" the field stays
         // empty, since the clearing step has already emptied it.
         if (r.d.grid.size() == 6)
             r.fields.GridSquare->setText(position::DXGridModule::formatgrid(r.d.grid));
     }},
    {34, Kind::NewEntry, fillAntennaPath},
    {38, Kind::NewEntry, fillLookups},
    {39, Kind::NewEntry, fillPrimary},
    {50, Kind::NewEntry,
     [](DirectiveRun &r) {
         // Without the lookup application the field is cleared, so that no time zone of an earlier
         // callsign stays beside the new one.
         r.main.LookupField[2]->setText(PSKDDEClient::ServerConnected(common::Server::Lookup)
                                            ? DDEClient::instance().TimeZone.text()
                                            : QString());
     }},
    {51, Kind::NewEntry, logEntryFrequency},
    {52, Kind::NewEntry, newEntryOrLookup},
    {55, Kind::NewEntry,
     [](DirectiveRun &r) {
         if (directiveShown(r.fields.Award))
             r.fields.Award->setText(r.d.region);
     }},
    {kKeepState, Kind::NewEntry, [](DirectiveRun &r) { r.fields.SOTA->setText(r.d.sota); }},
    {kKeepState, Kind::NewEntry,
     [](DirectiveRun &) { qsoinfo::UserDefinedFieldsModule::InitializeUserDefinedFields(); }},
    {56, Kind::NewEntry, fillUserDefinedItems},
    {kKeepState, Kind::NewEntry,
     [](DirectiveRun &r) { PSKDDEClient::WaymarrowLookup(r.d.callsign); }},
    {kKeepState, Kind::NewEntry, focusSerialNumber},
};

// After the new entry's steps, and after a cancelled overwrite prompt.
constexpr DirectiveStep kFinalSteps[] = {
    {58, Kind::MinFreqMode,
     [](DirectiveRun &r) {
         // Asks the transceiver control for its two frequencies again, so that the display follows
         // the transceiver also when the overwrite was cancelled and nothing was moved.
         if (PSKDDEClient::ServerConnected(common::Server::XcvrControl)) {
             r.main.frequency.XCVR_RXFreqLink->LinkRequest();
             r.main.frequency.QSOFrequencyLink->LinkRequest();
         }
     }},
    {59, Kind::MinFreqMode, [](DirectiveRun &r) { r.main.RestoreMainWindowState(); }},
};

void runStep(DirectiveRun &r, const DirectiveStep &step)
{
    // Tolerance is read before the step: the step that turns it on is not
    // itself forgiven.
    const bool tolerant = r.tolerant;
    // Set before the step runs, so a step that throws is reported under its own number; the step
    // may still refine it, as moveToSpot does.
    if (step.state != kKeepState)
        r.state = step.state;
    if (!tolerant) {
        step.run(r);
        return;
    }
    // The entry is already with the logger, so a failing step is dropped without a log line and
    // the following ones still run.
    try {
        step.run(r);
    } catch (...) {
    }
}

} // namespace

// Keeps one directive, the latest. If several arrive before the timer fires, a single tick carries
// out the last of them, and an unknown keyword changes nothing.
void DDEServer::storeDirective(const QString &keyword, const QString &record)
{
    const std::optional<SpotDirective::Kind> kind = SpotDirective::kindOf(keyword);
    if (!kind)
        return;
    m_directive.take(*kind, record);
    // A directive with a blank frequency is stored but starts no timer. A timer already running is
    // left alone, so that a stream of directives cannot keep pushing the tick back.
    if (!m_directive.frequency.trimmed().isEmpty() && !SoundCardCmdTimer.isActive()) {
        SoundCardCmdTimer.setInterval(kDirectiveDelayMs);
        SoundCardCmdTimer.start();
    }
}

void DDEServer::SoundCardCmdTimer_Timer()
{
    SoundCardCmdTimer.stop();
    // One directive at a time: a tick while one runs (inside its dispatches
    // or its wait) runs after it, with the last directive stored.
    if (m_servicing) {
        m_directivePending = true;
        return;
    }
    // A copy, because events let through during the run can bring a new directive that overwrites
    // m_directive halfway.
    const SpotDirective directive = m_directive;
    runDirective(directive);
    // The waiting directive gets a fresh tick instead of a nested call, and several that arrived
    // during the run come down to the last one.
    if (m_directivePending) {
        m_directivePending = false;
        SoundCardCmdTimer.setInterval(kDirectiveDelayMs);
        SoundCardCmdTimer.start();
    }
}

void DDEServer::runDirective(const SpotDirective &d)
{
    const auto summary = [&d] {
        return QStringLiteral("Call = ") + d.callsign + QStringLiteral(", DXCC = ") + d.dxcc
               + QStringLiteral(",  Mode = ") + d.mode + QStringLiteral(", Freq = ")
               + d.frequency + QStringLiteral(", QSX = ") + d.qsx;
    };
    DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(" begin:  ") + summary());
    // Leaves before m_servicing is set and before anything is touched, so a spot without a
    // callsign changes neither the panel nor the transceiver. The minimal directive needs no
    // callsign.
    if (d.kind != Kind::MinFreqMode && d.callsign.trimmed().isEmpty())
        return;

    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    DirectiveRun run{d, main, main.qsoFields};
    try {
        run.state = 1;
        m_servicing = true;
        if (d.kind != Kind::MinFreqMode)
            askOverwrite(run);
        if (!run.cancelled) {
            for (const DirectiveStep &step : kSpotSteps) {
                // A lesser kind ends here, at the first row above it, and so skips the final steps
                // and the "complete" line. The flag must be cleared first: left set, it would make
                // every later tick just mark itself pending.
                if (d.kind < step.from) {
                    m_servicing = false;
                    return;
                }
                runStep(run, step);
            }
        }
        for (const DirectiveStep &step : kFinalSteps)
            runStep(run, step);
        m_servicing = false;
        DebugLog(QLatin1String(kDirectiveName) + QStringLiteral(" complete"));
    } catch (...) {
        // The state shows how far the run got: "State = 25" means the wait for the mode switch.
        // The spot's details follow on a line of their own.
        common::Common::ReportProgramError(directiveErrorNumber(),
                                           QLatin1String(kDirectiveName)
                                               + QStringLiteral(", State = ")
                                               + QString::number(run.state));
        common::Common::WriteLogLine(QStringLiteral("   ") + summary());
        m_servicing = false;
    }
}

// Gathers the entry first and sends it afterwards, in two separate try blocks: a failure while
// reading the panel is reported and nothing is sent, whereas a failure while sending is dropped.
void DDEServer::LookupCmdTimer_Timer()
{
    LookupCmdTimer.stop();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &fields = main.qsoFields;
    QList<DDEToken> entry;
    try {
        const bool qpsk = config::qpskSelected();
        if (!directiveTicked(SetupCheck::AutoLookup)
            || !PSKDDEClient::ServerConnected(common::Server::Logging)) {
            PSKDDEClient::Lookup(main.Callsign->text(), fields.GridSquare->text(),
                                 display::PSKDisplay::GetCurrentPane());
            return;
        }
        // The receive-frequency display of the mode, kHz. Those of RTTY, CW
        // and Phone are their panels' labels, found by name.
        const auto display = [&main](const char *name) {
            // A label that is not found gives an empty text, which becomes frequency 0 below
            // instead of a null access.
            const QLabel *label = main.findChild<QLabel *>(QLatin1String(name));
            return label ? label->text() : QString();
        };
        // One row for each mode button. A null display means the PSK panel's receive frequency,
        // and a null bpsk, as for Phone, means the mode name comes from the configuration.
        static constexpr struct
        {
            int button;
            const char *bpsk;
            const char *qpsk; // null: no QPSK variant
            const char *display;
        } kModes[] = {{0, "PSK31", "QPSK31", nullptr},
                      {2, "PSK63", "QPSK63", nullptr},
                      {5, "PSK125", "QPSK125", nullptr},
                      {1, "RTTY", nullptr, "RTTYReceiveFreq"},
                      {3, "CW", nullptr, "CWReceiveFreq"},
                      {4, nullptr, nullptr, "PhoneReceiveFreq"}};
        QString mode;
        QString frequency;
        // The first row whose mode is active decides. If none is, mode and frequency go out empty.
        for (const auto &row : kModes) {
            if (!main.modes.isMode(row.button))
                continue;
            // The QPSK name needs both the option and a row that has one: with QPSK selected,
            // PSK63 is sent as "QPSK63", while RTTY stays "RTTY".
            mode = row.bpsk ? QLatin1String(qpsk && row.qpsk ? row.qpsk : row.bpsk)
                            : config::phoneXcvrMode();
            const QString kHz = row.display ? display(row.display) : main.psk().receiveFrequencyText();
            // The display may contain a thousands separator: "14,070.500" kHz is sent as
            // "14.0705".
            frequency = platform::generalNumberText(platform::textToDouble(kHz).valueOr(0) / 1000,
                                                    15, platform::currentSymbols());
            break;
        }
        entry = {{"entrycallsign", main.Callsign->text()},
                 {"entryfreq", frequency},
                 {"entrymode", mode},
                 {"rotate", "0"},
                 {"logfilter", "call"},
                 {"prefix", fields.LookupDXCCPrefix->currentText()},
                 {"grid", fields.GridSquare->text()},
                 {"Suppress", "Y"},
                 {"cq", fields.LookupCQ->text()},
                 {"itu", fields.LookupITU->text()},
                 {"iota", fields.LookupIOTA->text()},
                 {"primary", main.LookupField[3]->text()},
                 {"appsource", "MV"},
                 {"region", fields.Award->text()},
                 {"continent", fields.LookupCont->currentText()}};
        PSKDDEClient::LastSearchCallbookCallsign(main.Callsign->text());
    } catch (...) {
        common::Common::ReportProgramError(directiveErrorNumber(),
                                           QStringLiteral("DDEServer.LookupCmdTimer_Timer"));
        return;
    }
    try {
        sendNewEntry(entry);
    } catch (...) {
    }
}

} // namespace suitelinks
