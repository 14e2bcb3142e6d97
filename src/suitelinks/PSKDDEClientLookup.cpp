// The lookup application's commands, and the one lookup whose answer is
// moved into the current pane's QSO fields.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/InputHold.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "position/DXGridModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"
#include "suitelinks/PSKDDEClientFill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

// Together these limit the wait for the asynchronous queue to 21 sleeps of 100 ms, 2.1 seconds in
// all, plus the time spent dispatching.
constexpr int kQueueSleepMs = 100;
constexpr int kQueueSleeps = 21;
// The link counts its timeout in tenths of a second, so this is 30 seconds.
constexpr int kAsyncTimeoutTenths = 300;

QString lookupCommand(const QString &keywordAndArgument)
{
    // For the lookup application the prefix is "003", so "showgridFN31" leaves as
    // "003showgridFN31".
    return common::commandPrefix(common::Server::Lookup) + keywordAndArgument;
}

// The one-line commands: a failure writes its line and marks the partner lost.
void sendOneLine(const QString &procedure, const QString &keywordAndArgument)
{
    // Without the partner the command is dropped silently, so callers such as ShowGrid need no
    // check of their own.
    if (!ServerConnected(common::Server::Lookup))
        return;
    const int error = DDEClient::instance().DDELookup.LinkExecute(lookupCommand(keywordAndArgument));
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.") + procedure + QStringLiteral(": ") +
                 platform::ErrorText(error));
        SetServerConnected(common::Server::Lookup, false);
    }
}

QString errorDetail(int error)
{
    // Gives the number followed by the text in brackets. AsyncPrefixLookup uses this form for its
    // failures; Lookup and sendOneLine log the text alone.
    return QString::number(error) + QStringLiteral(" (") + platform::ErrorText(error) +
           QLatin1Char(')');
}

// Rows 1 to 15 of the answer; false when the QSO changed under the fill.
bool fillFromLookup(const detail::FillWatch &watch)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &fields = main.qsoFields;
    const DDEClient &c = DDEClient::instance();
    // The entity code replaces whatever the field held, unlike the rows below that go through
    // fillText. After each dispatch the watch is asked again, because the events just handled may
    // have put another QSO on display.
    main.LookupField[0]->setText(c.DXCCID.text());
    if (!detail::dispatch(&watch))
        return false;
    common::Common::SetCombo(fields.LookupDXCCPrefix, c.DXCCPrefix.text());
    if (!detail::dispatch(&watch))
        return false;
    // Lookup emptied both fields before sending the command, so as a rule they take the answer
    // here. If something filled them since, that value stays and is pulsed.
    if (!detail::fillText(main.LookupField[3], c.Primary.text(), watch) ||
        !detail::fillText(main.LookupField[17], c.Secondary.text(), watch))
        return false;
    // Entry 0 is the empty entry. With no selection at all (-1) the other branch runs, and
    // pulseCombo leaves the box as it is.
    if (fields.LookupCont->currentIndex() == 0)
        common::Common::SetCombo(fields.LookupCont, c.Cont.text());
    else if (!detail::pulseCombo(fields.LookupCont, &watch))
        return false;
    // The texts are copied when the table is built, so an item that changes during a dispatch in
    // the loop does not mix into this fill.
    const std::pair<QLineEdit *, QString> rows[] = {
        {fields.LookupCQ, c.CQ.text()},
        {fields.LookupITU, c.ITU.text()},
        {fields.LookupIOTA, c.IOTA.text()},
        {fields.Award, c.Region.text()},
        {fields.GridSquare, position::DXGridModule::formatgrid(c.Grid.text())},
    };
    for (const auto &[box, value] : rows) {
        if (!detail::fillText(box, value, watch))
            return false;
    }
    // The time zone is written without looking at the old value.
    main.LookupField[2]->setText(c.TimeZone.text());
    display::PSKDisplay::UpdateQSOInfoCaption();
    // The fields themselves are not written here. An empty one lets the answer decide the check
    // box, where Y means member for LotW and A for eQSL, in either case of letter; a filled one is
    // pulsed.
    const std::tuple<QLineEdit *, QCheckBox *, QString, QLatin1String> members[] = {
        {main.LookupField[4], main.LotWMemberCheck, c.LotW.text(), QLatin1String("Y")},
        {main.LookupField[5], main.eQSLMemberCheck, c.eQSL.text(), QLatin1String("A")},
    };
    for (const auto &[field, check, answer, member] : members) {
        if (field->text().isEmpty()) {
            check->setChecked(answer.toUpper() == member);
            main.UpdateLotWeQSLParticipation();
        } else if (!detail::pulseText(field, &watch)) {
            return false;
        }
    }
    // Read back from the field and not from the item, so that a value kept by fillText is the one
    // passed on. The first of state and province that is not hidden receives it, and StateReplica
    // does when both are hidden.
    const QString primary = main.LookupField[3]->text();
    if (!fields.LookupState->isHidden())
        common::Common::SetCombo(fields.LookupState, primary);
    else if (!fields.LookupProvince->isHidden())
        common::Common::SetCombo(fields.LookupProvince, primary);
    else
        fields.StateReplica->setText(primary);
    // The county is overwritten even when filled, as the time zone is.
    fields.LookupCounty->setText(main.LookupField[17]->text());
    return true;
}

} // namespace

void ShowGrid(const QString &grid)
{
    sendOneLine(QStringLiteral("ShowGrid"), QStringLiteral("showgrid") + grid);
}

void UpdateWithGrid(const QString &grid)
{
    sendOneLine(QStringLiteral("UpdateWithGrid"), QStringLiteral("updatewithgrid") + grid);
}

void DoRotate(qint16 direction)
{
    // Direction 2 sends the short path command and 4 the long path one; other values send nothing
    // and log nothing.
    if (direction == 2)
        sendOneLine(QStringLiteral("DoRotate"), QStringLiteral("rotatesp"));
    else if (direction == 4)
        sendOneLine(QStringLiteral("DoRotate"), QStringLiteral("rotatelp"));
}

void AwaitAsyncCompletion(const QString &caller)
{
    // Waits until the queue count reads "0", testing before the first sleep so that an idle queue
    // costs nothing. The count can change only through events, so each sleep is followed by a
    // dispatch. Any other text, an empty one included, counts as busy. When the sleeps are used up
    // the text is logged and the function returns normally, so callers go ahead and cannot tell
    // the two endings apart.
    const platform::DdeLink &queue = DDEClient::instance().GloberinAsyncLookupQueueCount;
    for (int sleeps = 0; queue.text() != QLatin1String("0"); ++sleeps) {
        if (sleeps >= kQueueSleeps) {
            DebugLog(caller + QStringLiteral(": GloberinAsyncLookupQueueCount.Text = ") +
                     queue.text());
            return;
        }
        platform::sleeper().sleep(kQueueSleepMs);
        // Any handler may run in here, which is why Lookup sets up its watch before it calls this.
        platform::dispatchPendingExceptInput();
    }
}

void Lookup(const QString &callsign, const QString &grid, qint16 pane)
{
    Q_UNUSED(pane) // the fields written are those on display
    DebugLog(QStringLiteral("PSKDDEClient.Lookup, theCallsign = ") + callsign +
             QStringLiteral(", theGrid = ") + grid);
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    namespace Minilog = logging::PSKMinilog;
    // "DL1ABC/MM" or "!K1ABC" has no entity to look up: the code becomes 0 and the prefix box is
    // emptied. The remaining fields keep their contents and the partner is not asked.
    if (Minilog::MaritimeQSO(callsign) || Minilog::IgnoreQSO(callsign) ||
        Minilog::AeronauticalQSO(callsign)) {
        main.LookupField[0]->setText(QStringLiteral("0"));
        common::Common::SetCombo(main.qsoFields.LookupDXCCPrefix, QString());
        return;
    }
    DDEClient &client = DDEClient::instance();
    // Done before the connection is tested, so old subdivisions go away even without the partner.
    // Emptying the items as well keeps the previous callsign's values from being taken for the new
    // answer.
    main.LookupField[2]->setText(QString());
    client.Primary.setText(QString());
    client.Secondary.setText(QString());
    main.LookupField[3]->setText(QString());
    main.LookupField[17]->setText(QString());
    if (ServerConnected(common::Server::Lookup)) {
        DebugLog(QStringLiteral("PSKDDEClient.Lookup: conveying request to Globerin"));
        // Input waits: a pane switch by the operator would mix two QSOs' fields.
        const platform::InputHold hold;
        // Remembers the pane and callsign now, ahead of the first dispatch; made later, it could
        // take another QSO for the right one.
        const detail::FillWatch watch;
        // Read before the wait, so the command describes the QSO this lookup was called for.
        const QString fields =
            DDECommon::EncodeField(QStringLiteral("prefix"),
                                   main.qsoFields.LookupDXCCPrefix->currentText()) +
            DDECommon::EncodeField(QStringLiteral("call"), callsign);
        AwaitAsyncCompletion(QStringLiteral("PSKDDEClient.Lookup"));
        // If the QSO changed during the wait, nothing is sent; the error stays 0 and the lookup
        // ends below as abandoned.
        int error = watch.changed()
                        ? 0
                        : client.DDELookup.LinkExecute(lookupCommand(QStringLiteral("prefixlookup")) +
                                                       fields);
        // After a failed execute there is no dispatch and current stays true, as the error is
        // handled first further down. After a successful one the dispatch lets the partner's items
        // arrive before they are read.
        bool current = !watch.changed() && (error != 0 || detail::dispatch(&watch));
        if (current && error == 0) {
            DebugLog(QStringLiteral("PSKDDEClient.Lookup DDEClient.DXCCID.Text = ") +
                     client.DXCCID.text() + QStringLiteral(", DDEClient.DXCCPrefix.Text = ") +
                     client.DXCCPrefix.text());
            current = fillFromLookup(watch);
            // The grid follows once the fill has ended for the same QSO, so it cannot be applied
            // to another one.
            if (current && !grid.isEmpty())
                error = client.DDELookup.LinkExecute(lookupCommand(QStringLiteral("updatewithgrid")) +
                                                     grid);
        }
        // Only an error marks the partner lost; an abandoned lookup leaves the connection as it
        // is.
        if (error != 0) {
            DebugLog(QStringLiteral("PSKDDEClient.Lookup: ") + platform::ErrorText(error));
            SetServerConnected(common::Server::Lookup, false);
            return;
        }
        if (!current) {
            DebugLog(QStringLiteral("PSKDDEClient.Lookup abandoned: receive pane or callsign "
                                    "changed"));
            return;
        }
    }
    DebugLog(QStringLiteral("PSKDDEClient.Lookup complete"));
}

void AsyncPrefixLookup(const QString &callsign, const QString &prefix, const QString &grid,
                       bool ignorable)
{
    DebugLog(QStringLiteral("PSKDDEClient.AsyncPrefixLookup, theCallsign = ") + callsign +
             QStringLiteral(", thePrefix = ") + prefix + QStringLiteral(", Ignorable = ") +
             (ignorable ? QStringLiteral("True") : QStringLiteral("False")));
    // One of the two is enough: a prefix of "K" with an empty callsign is still looked up.
    if (callsign.trimmed().isEmpty() && prefix.trimmed().isEmpty()) {
        DebugLog(QStringLiteral("   no lookup necessary"));
        return;
    }
    if (!ServerConnected(common::Server::Lookup))
        return;
    const QString runA = DDECommon::EncodeField(QStringLiteral("prefix"), prefix) +
                         DDECommon::EncodeField(QStringLiteral("call"), callsign) +
                         DDECommon::EncodeField(QStringLiteral("ignorable"),
                                                ignorable ? QStringLiteral("Y")
                                                          : QStringLiteral("N"));
    // The asynchronous command carries the grid in its own record. The plain prefixlookup used as
    // a fallback does not, so there the grid follows as a separate updatewithgrid.
    const QString runB = runA + DDECommon::EncodeField(QStringLiteral("grid"), grid);
    platform::DdeLink &link = DDEClient::instance().DDELookup;
    // The timeout is not set back, so later executes on this link, those of Lookup included, also
    // have 30 seconds.
    link.setLinkTimeout(kAsyncTimeoutTenths);
    DebugLog(QStringLiteral("PSKDDEClient.AsyncPrefixLookup: LinkExecute"));
    int error = link.LinkExecute(lookupCommand(QStringLiteral("asyncprefixlookup")) + runB);
    if (error == 0)
        return;
    // A failure here does not yet count as losing the partner. The same question is put again with
    // prefixlookup, after a wait for the queue, and the partner is marked lost if that fails too.
    DebugLog(QStringLiteral("   AsyncPrefixLookupCommand failed: ") + errorDetail(error));
    AwaitAsyncCompletion(QStringLiteral("DDEDDEClient.Lookup"));
    error = link.LinkExecute(lookupCommand(QStringLiteral("prefixlookup")) + runA);
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.AsyncPrefixLookup: PrefixLookupCommand failed: ") +
                 errorDetail(error));
        SetServerConnected(common::Server::Lookup, false);
        return;
    }
    // An empty grid was sent as a zero-length tag above, but it is not worth a command of its own.
    if (grid.isEmpty())
        return;
    error = link.LinkExecute(lookupCommand(QStringLiteral("updatewithgrid")) + grid);
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.AsyncPrefixLookup: UpdateWithGridCommand failed: ") +
                 errorDetail(error));
        SetServerConnected(common::Server::Lookup, false);
    }
}

} // namespace suitelinks::PSKDDEClient
