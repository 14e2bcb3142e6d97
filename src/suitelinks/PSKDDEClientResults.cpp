// The logging application's answer to a callbook search, moved into the
// current pane's QSO fields, and the handlers of the logger's items.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/InputHold.h"
#include "platform/Numbers.h"
#include "position/DXGridModule.h"
#include "position/PositionModules.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"
#include "suitelinks/PSKDDEClientFill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace suitelinks::PSKDDEClient {

namespace detail {

// Takes a snapshot of the pane and callsign on display. It has to be made before the first
// dispatch of a fill, while the display still shows the right QSO.
FillWatch::FillWatch()
    : m_pane(display::PSKDisplay::GetCurrentPane()),
      m_callsign(mainwindow::MorvaneMain::instance().Callsign->text())
{
}

bool FillWatch::changed() const
{
    // The callsign is compared as it stands, so even an added blank counts as a change. Only the
    // present state is compared: a pane switched away and back between two checks goes unnoticed.
    return display::PSKDisplay::GetCurrentPane() != m_pane ||
           mainwindow::MorvaneMain::instance().Callsign->text() != m_callsign;
}

bool dispatch(const FillWatch *watch)
{
    // Lets waiting events run, such as partner items and field handlers, but holds back the
    // operator's input. Returns whether the fill may go on; without a watch the answer is always
    // true.
    platform::dispatchPendingExceptInput();
    return !watch || !watch->changed();
}

bool pulseText(QLineEdit *control, const FillWatch *watch)
{
    // Empties the field and puts the same text back, so that its change handlers run as if it had
    // just been filled: "5" is seen as "" and then "5". If the QSO changes in between, the old
    // text is not restored, because the field by then belongs to another QSO.
    const QString saved = control->text();
    control->setText(QString());
    if (!dispatch(watch))
        return false;
    control->setText(saved);
    return dispatch(watch);
}

bool pulseCombo(QComboBox *control, const FillWatch *watch)
{
    const int saved = control->currentIndex();
    // Nothing is selected, so there is nothing to repeat, and choosing entry 0 would alter the
    // box. A box already at entry 0 passes through without a change signal.
    if (saved == -1)
        return true;
    control->setCurrentIndex(0);
    if (!dispatch(watch))
        return false;
    control->setCurrentIndex(saved);
    return dispatch(watch);
}

bool fillText(QLineEdit *field, const QString &value, const FillWatch &watch)
{
    // An empty field takes the value without a dispatch; a filled one keeps its text and is
    // pulsed. A value that is already there therefore wins over the answer.
    if (field->text().isEmpty()) {
        field->setText(value);
        return true;
    }
    return pulseText(field, &watch);
}

} // namespace detail

namespace {

using common::Common::DebugLog;
using detail::fillText;
using detail::FillWatch;
using detail::pulseCombo;
using detail::pulseText;

// Entry 0 is the empty entry; no selection counts as filled.
bool comboEmpty(const QComboBox *box)
{
    return box->currentIndex() == 0;
}

bool selectOrPulse(QComboBox *box, const QString &value, const FillWatch &watch)
{
    // The counterpart of fillText for boxes. A box without a selection goes to pulseCombo, which
    // leaves it untouched and reports success.
    if (comboEmpty(box)) {
        common::Common::SetCombo(box, value);
        return true;
    }
    return pulseCombo(box, &watch);
}

bool ticked(config::SetupCheck box)
{
    return config::setupCheck(box) == 1;
}

// Need code of the logging application -> spot-colour type.
qint16 spotTypeForNeed(const QString &need)
{
    // Text that is not a number is treated as code 4, which has no case of its own and so gives
    // type 0, like any other unlisted code.
    const platform::Result<qint16> code = platform::textToInt16(need);
    switch (code ? *code : 4) {
    case 0:
        return 5;
    case 1:
        return 2;
    case 2:
        return 1;
    case 6:
        return 6;
    default:
        return 0;
    }
}

// The membership rule: an empty hidden field follows the logger's answer
// through its check box; a filled one is pulsed.
bool membership(QLineEdit *field, QCheckBox *check, const QString &answer, QLatin1String member,
                const FillWatch &watch)
{
    // Unlike fillText, the empty case does not write the field; it sets the check box and has the
    // main window update the participation. The comparison ignores the case of the answer.
    if (!field->text().isEmpty())
        return pulseText(field, &watch);
    check->setChecked(answer.toUpper() == member);
    mainwindow::MorvaneMain::instance().UpdateLotWeQSLParticipation();
    return true;
}

// One fill after a callbook search. run() goes through the steps in order and stops at the first
// one that finds the QSO changed, leaving what was already written. The object is made for a
// single search, because its watch is set when it is constructed.
class SearchFill
{
public:
    explicit SearchFill(bool resultsOnly) : m_resultsOnly(resultsOnly) {}
    // False when the QSO changed under the fill.
    bool run();
    // Advanced before each step and read by SearchComplete when a step throws, so the error report
    // tells how far the fill got.
    qint16 stateNumber = 0;
    // The user-defined item being handled. It is -1 until that loop starts and equals the number
    // of items once the loop has ended.
    qint16 loopIndex = -1;

private:
    bool fields();
    bool stateRule();
    bool awardAndUserItems();
    bool followUps();

    bool m_resultsOnly;
    FillWatch m_watch;
    // Has to stand before m_fields, which is initialised from it; members are initialised in the
    // order of their declaration.
    mainwindow::MorvaneMain &m_main = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &m_fields = m_main.qsoFields;
    DDEClient &m_client = DDEClient::instance();
};

bool SearchFill::run()
{
    stateNumber = 1;
    // Need code and tags are asked for first and the dispatch follows, so that what arrives is in
    // place when the notes and the spot colour use it.
    m_client.LedgerlyNeeded.LinkRequest();
    m_client.LedgerlySpecialCallsignTags.LinkRequest();
    if (!detail::dispatch(&m_watch) || !fields())
        return false;

    stateNumber = 64;
    const QString tags = m_client.LedgerlySpecialCallsignTags.text().trimmed().toUpper();
    // A special tag takes precedence over the need code and gives colour type 7. The two markers
    // excluded here, like an empty text, leave the choice to the code: a need of "1", for example,
    // gives type 2.
    if (!tags.isEmpty() && tags != QLatin1String("<BADSOURCE>") &&
        tags != QLatin1String("<NOPRUNE>"))
        SetSpotColor(7);
    else
        SetSpotColor(spotTypeForNeed(m_client.LedgerlyNeeded.text()));
    stateNumber = 65;
    SetCallsignFontBold();
    return followUps();
}

bool SearchFill::fields()
{
    const DDEClient &c = m_client;
    const auto &field = m_main.LookupField;
    const std::pair<QLineEdit *, const platform::DdeLink *> first[] = {
        {field[1], &c.CallbookAddress}, {m_fields.OperatorName, &c.CallbookName},
        {m_fields.QTH, &c.CallbookQTH},
    };
    stateNumber = 2;
    // The counter runs 2, 3, 4 for these rows and leaves 5 for the table that follows.
    for (const auto &[box, item] : first) {
        if (!fillText(box, item->text(), m_watch))
            return false;
        ++stateNumber;
    }
    // The tables here hold the items themselves, so each text is read when its turn comes, after
    // the dispatches of the rows before it.
    const std::pair<QLineEdit *, const platform::DdeLink *> grids[] = {
        {m_fields.GridSquare, &c.CallbookGrid},   {m_fields.GridSquare2, &c.CallbookGrid2},
        {m_fields.GridSquare3, &c.CallbookGrid3}, {m_fields.GridSquare4, &c.CallbookGrid4},
        {field[9], &c.CallbookLatitude},          {field[10], &c.CallbookLongitude},
    };
    for (const auto &[box, item] : grids) {
        // Depends on the counter: the four grid squares are steps 5 to 8 and get formatted,
        // latitude and longitude are 9 and 10 and are taken as they are. A row added to either
        // table shifts these numbers, so this limit has to move with it.
        const bool grid = stateNumber <= 8;
        if (!fillText(box, grid ? position::DXGridModule::formatgrid(item->text()) : item->text(),
                      m_watch))
            return false;
        ++stateNumber;
    }
    stateNumber = 20;
    // Writes the answers and then the resulting fields, which shows where an existing value was
    // kept.
    if (common::Common::GetDebug()) {
        const char *labels[] = {"   Grid  = ", "   Grid2 = ", "   Grid3 = ",
                                "   Grid4 = ", "   Lat   = ", "   Lon   = "};
        DebugLog(QStringLiteral("Callbook Results"));
        for (std::size_t i = 0; i < std::size(grids); ++i)
            DebugLog(QLatin1String(labels[i]) + grids[i].second->text());
        DebugLog(QStringLiteral("QSO Info"));
        for (std::size_t i = 0; i < std::size(grids); ++i)
            DebugLog(QLatin1String(labels[i]) + grids[i].first->text());
    }
    stateNumber = 21;
    if (!fillText(field[11], c.CallbookEmail.text(), m_watch))
        return false;
    stateNumber = 22;
    if (!fillText(field[12], c.CallbookWeb.text(), m_watch))
        return false;
    stateNumber = 23;
    DebugLog(QStringLiteral("PSKDDEClient.SearchComplete: setting DXCC Prefix to ") +
             c.LedgerlyDXCCPrefix.text());
    if (!selectOrPulse(m_fields.LookupDXCCPrefix, c.LedgerlyDXCCPrefix.text(), m_watch))
        return false;
    stateNumber = 24;
    // The entity code is set only when empty and, unlike its neighbours, is not pulsed when
    // filled.
    if (field[0]->text().isEmpty())
        field[0]->setText(c.LedgerlyDXCCID.text());
    stateNumber = 25;
    const double entity = platform::leadingNumber(c.DXCCID.text());
    // For entities 110 and 6 the state follows from the entity, so it replaces whatever the
    // callbook gave. This has to come before stateRule, which reads the item.
    if (entity == 110)
        m_client.CallbookState.setText(QStringLiteral("HI"));
    if (entity == 6)
        m_client.CallbookState.setText(QStringLiteral("AK"));
    if (!stateRule())
        return false;

    stateNumber = 40;
    const QString county = c.CallbookCounty.text().trimmed();
    // In these three entities the county text starts with the state: "MA,Essex" fits a selected
    // MA, but with NY selected the item is emptied and an empty county field stays empty. It runs
    // after stateRule because that step selects the state compared here.
    if (county.size() >= 2 && (entity == 291 || entity == 110 || entity == 6) &&
        county.left(2).toUpper() != m_fields.LookupState->currentText())
        m_client.CallbookCounty.setText(QString());
    const std::pair<QLineEdit *, const platform::DdeLink *> rest[] = {
        {m_fields.LookupCounty, &c.CallbookCounty},
        {m_fields.Via, &c.LedgerlyQSLVia},
    };
    stateNumber = 41;
    for (const auto &[box, item] : rest) {
        if (!fillText(box, item->text(), m_watch))
            return false;
        ++stateNumber;
    }
    stateNumber = 43;
    if (!selectOrPulse(m_fields.LookupCont, c.LedgerlyCont.text(), m_watch))
        return false;
    const std::pair<QLineEdit *, const platform::DdeLink *> zones[] = {
        {m_fields.LookupCQ, &c.LedgerlyCQ},
        {m_fields.LookupITU, &c.LedgerlyITU},
        {m_fields.LookupIOTA, &c.LedgerlyIOTA},
    };
    stateNumber = 44;
    for (const auto &[box, item] : zones) {
        if (!fillText(box, item->text(), m_watch))
            return false;
        ++stateNumber;
    }
    return awardAndUserItems();
}

bool SearchFill::stateRule()
{
    stateNumber = 26;
    // One of three places receives the subdivision: the state box if it is not hidden, else the
    // province box, else the replica. isHidden asks about the widget itself, so the choice holds
    // even while its window is not on screen.
    if (!m_fields.LookupState->isHidden()) {
        stateNumber = 27;
        return selectOrPulse(m_fields.LookupState, m_client.CallbookState.text(), m_watch);
    }
    if (!m_fields.LookupProvince->isHidden()) {
        stateNumber = 28;
        return selectOrPulse(m_fields.LookupProvince, m_client.CallbookProvince.text(), m_watch);
    }
    stateNumber = 29;
    // Blanks count as empty here, unlike in fillText.
    if (!m_fields.StateReplica->text().trimmed().isEmpty())
        return pulseCombo(m_fields.LookupState, &m_watch);
    m_fields.StateReplica->setText(m_client.CallbookState.text());
    return true;
}

bool SearchFill::awardAndUserItems()
{
    stateNumber = 47;
    // An award the field already holds is kept. Otherwise the region is used, then the ARRL
    // section, and with both empty the field stays blank.
    if (!m_fields.Award->text().isEmpty()) {
        stateNumber = 51;
        if (!pulseText(m_fields.Award, &m_watch))
            return false;
    } else {
        stateNumber = 48;
        if (!m_client.LedgerlyRegion.text().isEmpty()) {
            stateNumber = 49;
            m_fields.Award->setText(m_client.LedgerlyRegion.text());
        } else if (!m_client.LedgerlyARRLSection.text().isEmpty()) {
            stateNumber = 50;
            m_fields.Award->setText(m_client.LedgerlyARRLSection.text());
        }
    }

    stateNumber = 60;
    namespace Udf = qsoinfo::UserDefinedFieldsModule;
    // Counts with the member and not a local variable, so that a thrown error can be reported with
    // the item it came from.
    for (loopIndex = 0; loopIndex < qint16(m_client.LedgerlyUDF.size()); ++loopIndex) {
        const std::size_t i = std::size_t(loopIndex);
        const QString value = m_client.LedgerlyUDF[i]->text();
        // A harvested value overwrites what the field holds. Without a value, or when harvesting
        // is off for this item, the present content is pulsed instead. The list style decides
        // whether the combo box or the text box of the same index is used.
        const bool harvest = !value.isEmpty() && Udf::HarvestFromPrevQSOs(loopIndex);
        bool ok = true;
        if (Udf::ListStyle(loopIndex)) {
            if (harvest)
                common::Common::SetCombo(m_fields.CaptureUDFCombo[i], value);
            else
                ok = pulseCombo(m_fields.CaptureUDFCombo[i], &m_watch);
        } else if (harvest) {
            m_fields.CaptureUDFBox[i]->setText(value);
        } else {
            ok = pulseText(m_fields.CaptureUDFBox[i], &m_watch);
        }
        if (!ok)
            return false;
    }

    stateNumber = 61;
    // Repeating a search does not add the tags twice, since tags already at the end of the notes
    // are recognised.
    m_fields.Notes->setText(AppendSpecialCallsignTags(
        m_fields.Notes->text(), m_client.LedgerlySpecialCallsignTags.text()));
    stateNumber = 62;
    if (!membership(m_main.LookupField[4], m_main.LotWMemberCheck, m_client.LedgerlyLotW.text(),
                    QLatin1String("Y"), m_watch))
        return false;
    stateNumber = 63;
    return membership(m_main.LookupField[5], m_main.eQSLMemberCheck, m_client.LedgerlyeQSL.text(),
                      QLatin1String("A"), m_watch);
}

bool SearchFill::followUps()
{
    State &s = state();
    stateNumber = 66;
    // A results-only update leaves the summary of previous QSOs alone and starts no Waymarrow
    // lookup.
    if (!m_resultsOnly) {
        m_client.PrevQSOCount.LinkRequest();
        m_client.DupCount.LinkRequest();
        display::PSKDisplay::SetPrevQSOInfo(
            display::PSKDisplay::GetCurrentPane(), m_client.PrevQSOCount.text(),
            m_client.LastQSODateTime.text(), m_client.LastQSOFreq.text(),
            m_client.LastQSOBand.text(), m_client.LastQSOMode.text(),
            m_client.LastQSOQSLRcvd.text(), m_client.DupCount.text());
        if (!detail::dispatch(&m_watch))
            return false;
        // Still set at this point, because endSearch clears it after the fill has returned.
        if (!s.LastSearchCallsign.isEmpty())
            WaymarrowLookup(s.LastSearchCallsign.toUpper());
    }
    stateNumber = 67;
    // A request for one search only: it is carried out once and then dropped.
    if (s.TrackFreqAfterSearch) {
        TrackMorvaneFreq();
        if (ServerConnected(common::Server::XcvrControl))
            m_main.frequency.QSOFrequencyLink->LinkRequest();
        s.TrackFreqAfterSearch = false;
    }
    stateNumber = 68;
    if (ticked(config::SetupCheck::AutoProp))
        RequestSkyferneForecast();
    stateNumber = 69;
    if (ServerConnected(common::Server::Lookup)) {
        // Asked for and dispatched before it is read. An empty answer does not erase the time zone
        // already on display.
        m_client.TimeZone.LinkRequest();
        if (!detail::dispatch(&m_watch))
            return false;
        if (!m_client.TimeZone.text().isEmpty())
            m_main.LookupField[2]->setText(m_client.TimeZone.text());
        display::PSKDisplay::UpdateQSOInfoCaption();
    }
    return true;
}

// The end of every search, answered, abandoned or failed.
void endSearch()
{
    // Gives the lookup button back and forgets the callsign. With no callsign remembered,
    // SearchComplete_Change ignores any further answer until a new search sets one.
    mainwindow::MorvaneMain::instance().qsoInfo().setLookupEnabled(true);
    state().LastSearchCallsign.clear();
}

} // namespace

// Runs one SearchFill with input held back. Of its endings, completed, abandoned and a thrown
// error number, each calls endSearch, so the button does not stay disabled.
void SearchComplete(bool UpdateSearchResultsOnly)
{
    DebugLog(QStringLiteral("PSKDDEClient.SearchComplete, UpdateSearchResultsOnly = ") +
             (UpdateSearchResultsOnly ? QStringLiteral("True") : QStringLiteral("False")));
    // Input waits: a pane switch by the operator would mix two QSOs' fields.
    const platform::InputHold hold;
    SearchFill fill(UpdateSearchResultsOnly);
    try {
        if (!fill.run()) {
            endSearch();
            DebugLog(QStringLiteral("PSKDDEClient.SearchComplete abandoned: receive pane or "
                                    "callsign changed"));
            return;
        }
    } catch (int error) {
        // An error number thrown anywhere in the fill ends up here and is reported with the step
        // and the item index. Fields written up to that step keep their new values.
        common::Common::ReportProgramError(
            error, QStringLiteral("PSKDDEClient.SearchComplete, State = %1, I = %2")
                       .arg(fill.stateNumber)
                       .arg(fill.loopIndex));
        endSearch();
        return;
    }
    endSearch();
    DebugLog(QStringLiteral("PSKDDEClient.SearchComplete complete"));
}

void PulseText(QLineEdit *theControl)
{
    // Without a watch the pulse cannot be abandoned, so the text is put back whatever the
    // dispatched events did.
    detail::pulseText(theControl, nullptr);
}

void PulseCombo(QComboBox *theControl)
{
    // As with PulseText, no watch is given, so the saved entry is selected again in any case.
    detail::pulseCombo(theControl, nullptr);
}

QString AppendSpecialCallsignTags(const QString &text, const QString &tags)
{
    // Lengths are not limited here, so the trimmed text is also the answer
    // wherever a shorter-lived length would have failed.
    const QString trimmed = text.trimmed();
    // With the setting off the tags are ignored, but the text still comes back trimmed.
    if (!ticked(config::SetupCheck::LogSpecialCallsignTags))
        return trimmed;
    const QString trimmedTags = tags.trimmed();
    if (trimmed.isEmpty())
        return trimmedTags;
    // Notes of "Tnx" and tags of "<X>" give "Tnx <X>"; a second call with that result returns it
    // unchanged. Tags found elsewhere than at the end do not count and are added again.
    if (trimmedTags.isEmpty() || trimmed.endsWith(trimmedTags))
        return trimmed;
    return trimmed + QLatin1Char(' ') + trimmedTags;
}

} // namespace suitelinks::PSKDDEClient

namespace suitelinks {

// Ties the logger's items and the retry timer to their handlers. It is meant to run once per
// client: Qt would add a second set of connections and each change would be handled twice.
void DDEClient::connectAnswers()
{
    using platform::DdeLink;
    connect(&LedgerlyMyQTHInfo, &DdeLink::Change, this, &DDEClient::LedgerlyMyQTHInfo_Change);
    connect(&LedgerlyMyGrid, &DdeLink::Change, this, &DDEClient::LedgerlyMyGrid_Change);
    connect(&SearchComplete, &DdeLink::Change, this, &DDEClient::SearchComplete_Change);
    connect(&ClusterSpotsEnabled, &DdeLink::Change, this, &DDEClient::ClusterSpotsEnabled_Change);
    connect(&RetrySearchCallbookTimer, &QTimer::timeout, this,
            &DDEClient::RetrySearchCallbookTimer_Timer);
}

void DDEClient::LedgerlyMyQTHInfo_Change()
{
    common::Common::DebugLog(QStringLiteral("DDEClient.LedgerlyMyQTHInfo_Change: ") +
                             LedgerlyMyQTHInfo.text());
    // Fields are numbered from 1 and stored by position, whatever their names. A record shorter
    // than the one before leaves the later slots with their old values.
    DDECommon::ParseRecord(LedgerlyMyQTHInfo.text());
    const qint16 count = DDECommon::GetParsedTokenCount();
    QStringList values;
    for (qint16 i = 1; i <= count; ++i)
        values << DDECommon::GetToken(i).value;
    // The token table is shared: take the values before storing any.
    for (qint16 i = 1; i <= qint16(values.size()); ++i)
        PSKDDEClient::SetMyQTHInfo(i, values[i - 1]);
}

void DDEClient::LedgerlyMyGrid_Change()
{
    position::GPSModule::UpdateMyLocation();
}

void DDEClient::RetrySearchCallbookTimer_Timer()
{
    // Stopped first, so that no further tick can arrive while RetryLookup is at work, for instance
    // while it asks the operator.
    RetrySearchCallbookTimer.stop();
    PSKDDEClient::RetryLookup();
}

void DDEClient::SearchComplete_Change()
{
    const QString last = PSKDDEClient::GetLastSearchCallbookCallsign();
    const QString result = SearchComplete.text();
    common::Common::DebugLog(QStringLiteral("DDEClient.SearchComplete_Change, LastSearchCallsign = ") +
                             last + QStringLiteral(", LookupCallsign = ") + LookupCallsign.text() +
                             QStringLiteral(", theResult = ") + result);
    // No search is open, or the item holds no result; either way there is nothing to fill.
    if (last.isEmpty() || result.isEmpty())
        return;
    const QString code = result.toUpper();
    bool resultsOnly = false;
    // E counts only while automatic lookup is ticked, and it refreshes the results alone. Y and S
    // lead to the full fill, and other codes are ignored without ending the search.
    if (code == QLatin1String("E")) {
        if (config::setupCheck(config::SetupCheck::AutoLookup) != 1)
            return;
        resultsOnly = true;
    } else if (code != QLatin1String("Y") && code != QLatin1String("S")) {
        return;
    }
    const QString worked = mainwindow::MorvaneMain::instance().Callsign->text().trimmed().toUpper();
    // An answer for a callsign that is no longer on display is dropped, with the search left open.
    // Blanks and case do not matter: "k1abc " on display matches "K1ABC". The function is named in
    // full because SearchComplete by itself is this class's item.
    if (LookupCallsign.text().trimmed().toUpper() == worked)
        PSKDDEClient::SearchComplete(resultsOnly);
}

void DDEClient::ClusterSpotsEnabled_Change()
{
    // Only the exact text "1" enables spotting; an empty item disables it.
    mainwindow::MorvaneMain::instance().qsoInfo().setSpotEnabled(ClusterSpotsEnabled.text() ==
                                                                 QLatin1String("1"));
}

} // namespace suitelinks
