// Clearing the QSO info for the next contact, and what a callsign's lookup filled.
#include "logging/PSKMinilog.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingShellLinks.h"
#include "logging/PSKMinilogState.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "platform/ErrorNumbers.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace logging::PSKMinilog {

namespace {


// Blanks the contact panel and the DDE link texts at two depths: ClearQSOInfo ends the current
// pane's QSO and empties nearly the whole panel for the next contact, while
// ClearCallsignDependentInfo takes back a lookup's results and leaves the QSO running. Both reach
// the widgets through shellLinks() and the links through the DDEClient singleton, and they share
// the small helpers below. Order matters in both, because moving a list to another entry writes
// into lookup fields that have to end up blank.
const QString kDXCCPrefixTip = QStringLiteral("DXCC prefix of the station with whom you are in QSO");

// The pointers are used without a null check, so the panel must be built before a clearing runs.
void empty(std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *box : boxes)
        box->clear();
}

// The numbers are indexes for lookupField. Fields 3, 13 and 17 are passed by neither clearing
// function and keep their text.
void emptyLookups(const LoggingShellLinks &m, std::initializer_list<int> fields)
{
    for (int i : fields)
        m.lookupField(i)->clear();
}

void emptyLinks(std::initializer_list<platform::DdeLink *> links)
{
    for (platform::DdeLink *link : links)
        link->setText(QString());
}

void plainCallsign()
{
    suitelinks::PSKDDEClient::SetSpotColor(0);
    suitelinks::PSKDDEClient::SetCallsignFontBold();
}

// A further callbook link has to be added here, or the last station's value would outlast both
// clearings.
void emptyCallbook(suitelinks::DDEClient &c)
{
    emptyLinks({&c.CallbookAddress, &c.CallbookCounty, &c.CallbookError, &c.CallbookGrid,
                &c.CallbookGrid2, &c.CallbookGrid3, &c.CallbookGrid4, &c.CallbookLatitude,
                &c.CallbookLongitude, &c.CallbookEmail, &c.CallbookWeb, &c.CallbookName,
                &c.CallbookQTH, &c.CallbookState, &c.CallbookProvince});
}

// Only the link texts go; the previous-QSO count and texts shown on the panel are reset by
// SetPrevQSOInfo, which ClearQSOInfo alone calls.
void emptyPreviousQSOs(suitelinks::DDEClient &c)
{
    emptyLinks({&c.LastQSODateTime, &c.LastQSOFreq, &c.LastQSOBand, &c.LastQSOMode,
                &c.LastQSOQSLRcvd, &c.PrevQSOCount, &c.DupCount});
}

// A list with no entries is left alone; each is tried on its own.
void firstEntry(QComboBox *combo)
{
    // A list already at entry 0 signals no change, so its handlers do not run then.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace

// Works in stages and sets step ahead of each, so the reported State tells where an exception
// struck. State = 9, for example, means that resetting the previous QSOs failed: the panel is
// already empty, but the links, the presets and the focus were not reached. Nothing is rolled
// back.
void ClearQSOInfo(bool keepFocus)
{
    int step = 0;
    try {
        common::Common::DebugLog(QStringLiteral("PSKMinilog.ClearQSOInfo"));
        const LoggingShellLinks &m = shellLinks();
        mainwindow::QSOFields &q = *m.qsoFields();
        const qint16 pane = display::PSKDisplay::GetCurrentPane();
        // With a pane outside 0 to 2 no QSO state changes, but the panel below is emptied all the
        // same.
        if (QsoStates::validPane(pane)) {
            // Stopping comes before the reset, so the stop time is recorded and survives: a QSO
            // ended at 09:05 leaves status 0 with stop time 09:05.
            StopQSO(pane);
            minilogState().states.reset(pane);
            // The next log of this pane is a new QSO.
            minilogState().unsent[std::size_t(pane)].reset();
        }
        step = 1;
        display::PSKDisplay::UpdateQSOInfoCaption();
        m.callsignBox()->clear();
        step = 2;
        plainCallsign();
        step = 3;
        empty({q.OperatorName, q.QTH, q.RSTreceived, q.RSTsent});
        step = 4;
        q.TXSerialNumber->clear();
        step = 5;
        empty({m.receivedSerialBox(), q.GridSquare, q.GridSquare2, q.GridSquare3, q.GridSquare4});
        emptyLookups(m, {9, 10});
        common::Common::DebugLog(
            QStringLiteral("PSKMinilog.ClearQSO cleared QSOInfo Grid, Lat, and Lon"));
        emptyLookups(m, {11, 12});
        empty({q.Via, q.Notes});
        // Blanks the text shown but keeps the list's entries, so the candidate messages stay on
        // offer.
        q.QSLMsg->setEditText(QString());
        emptyLookups(m, {1});
        empty({q.LookupCounty, q.StateReplica});
        emptyLookups(m, {0, 15, 16});
        // The move to entry 0 also blanks lookup fields 6, 7 and 8, which follow their lists and
        // are therefore not emptied by number.
        for (QComboBox *combo : {q.LookupState, q.LookupProvince, q.LookupDXCCPrefix, q.LookupCont})
            firstEntry(combo);
        // The blank prefix's choice writes entity code "0": no entity is known.
        emptyLookups(m, {0});
        empty({q.LookupCQ, q.LookupITU, q.LookupIOTA, q.SOTA});
        emptyLookups(m, {4, 5});
        q.TransmitPower->clear();
        q.ContestName->setEditText(QString());
        emptyLookups(m, {2});
        empty({q.WPX});
        m.phone()->clearAudioFilename();
        step = 6;
        for (QCheckBox *box : {q.QSLRequested, q.BuroCheck, m.lotwMemberBox(), m.eqslMemberBox()})
            box->setChecked(false);
        step = 7;
        empty({q.Award, m.rotorHeadingBox()});
        // No selection at all, unlike the lists above, which return to their first entry.
        q.AntPathCombo->setCurrentIndex(-1);
        emptyLookups(m, {14});
        step = 8;
        // Changes a copy of the palette, so the colours other than the background are kept.
        QPalette palette = m.callsignBox()->palette();
        palette.setColor(QPalette::Base, Qt::white);
        m.callsignBox()->setPalette(palette);
        q.LookupDXCCPrefix->setToolTip(kDXCCPrefixTip);
        step = 9;
        // Has to run before ClearCaptureAudio below, which must already find the count at 0 and
        // the texts empty.
        display::PSKDisplay::SetPrevQSOInfo(pane, QStringLiteral("0"), QString(), QString(),
                                            QString(), QString(), QString(), QString());
        step = 10;
        suitelinks::DDEClient &c = suitelinks::DDEClient::instance();
        emptyCallbook(c);
        emptyLinks({&c.LedgerlyCont, &c.LedgerlyCQ, &c.LedgerlyDXCCID, &c.LedgerlyDXCCPrefix,
                    &c.LedgerlyIOTA, &c.LedgerlyLotW, &c.LedgerlyeQSL, &c.LedgerlyITU,
                    &c.LedgerlyQSLVia, &c.LedgerlyNeeded, &c.LedgerlyRegion,
                    &c.LedgerlyARRLSection, &c.LedgerlySpecialCallsignTags});
        step = 11;
        emptyPreviousQSOs(c);
        for (qint16 i = 0; i < 8; ++i) {
            step = 12;
            c.LedgerlyUDF[std::size_t(i)]->setText(QString());
            // Just the control that the item's style uses is blanked: with item 5 styled as a
            // list, its combo is emptied and its text box keeps the old text.
            if (qsoinfo::UserDefinedFieldsModule::ListStyle(i)) {
                step = 13;
                common::Common::SetCombo(q.CaptureUDFCombo[std::size_t(i)], QString());
            } else {
                step = 14;
                q.CaptureUDFBox[std::size_t(i)]->clear();
            }
        }
        step = 15;
        q.DupFlag->setVisible(false);
        using config::SetupCheck;
        // Must follow the unticking in stage 6, which would otherwise wipe the presets. A stored
        // value other than 1 leaves the box unticked.
        q.QSLRequested->setChecked(config::setupCheck(SetupCheck::PresetQSLRequest) == 1);
        q.BuroCheck->setChecked(config::setupCheck(SetupCheck::PresetBuro) == 1);
        step = 16;
        display::PSKDisplay::UpdateQSOInfoCaption();
        m.phone()->ClearCaptureAudio();
        step = 17;
        if (!keepFocus)
            m.restoreFocus();
        step = 18;
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("PSKMinilog.ClearQSOInfo, State = ") +
                                               QString::number(step));
    }
}

// For a callsign that changes while the contact goes on: the callsign box, reports, name, QTH and
// QSO status stay.
void ClearCallsignDependentInfo()
{
    try {
        const LoggingShellLinks &m = shellLinks();
        mainwindow::QSOFields &q = *m.qsoFields();
        plainCallsign();
        emptyLookups(m, {1, 0});
        // The state and province lists are not moved here.
        firstEntry(q.LookupDXCCPrefix);
        firstEntry(q.LookupCont);
        // Emptied again because moving the prefix list has just written to field 0.
        emptyLookups(m, {0});
        empty({q.LookupCQ, q.LookupITU});
        emptyLookups(m, {4, 5});
        q.Award->clear();
        emptyLookups(m, {2});
        suitelinks::DDEClient &c = suitelinks::DDEClient::instance();
        emptyCallbook(c);
        // A shorter set than in ClearQSOInfo: the IOTA, LotW, eQSL, QSL-via and special-tag links
        // keep their text.
        emptyLinks({&c.LedgerlyCont, &c.LedgerlyCQ, &c.LedgerlyDXCCID, &c.LedgerlyDXCCPrefix,
                    &c.LedgerlyITU, &c.LedgerlyNeeded, &c.LedgerlyRegion, &c.LedgerlyARRLSection});
        emptyPreviousQSOs(c);
        for (platform::DdeLink *udf : c.LedgerlyUDF)
            udf->setText(QString());
        q.DupFlag->setVisible(false);
        display::PSKDisplay::UpdateQSOInfoCaption();
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("PSKMinilog.ClearCallsignDependentInfo"));
    }
}

} // namespace logging::PSKMinilog
