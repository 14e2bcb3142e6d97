// The hidden lookup fields that act when they change (the entity code and
// the antenna path), and the path, continent, prefix and heading items.
#include "qsoinfo/QSOInfoPanel.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/QSOFields.h"
#include "platform/DdeLink.h"
#include "platform/LiteralText.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/EntityLabels.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace qsoinfo {

namespace {

// These five are positions among the hidden lookup fields; the label constants below are positions
// in qsolabel.
constexpr int kEntityField = 0;
constexpr int kDXCCPrefixReplica = 6;
constexpr int kContReplica = 8;
constexpr int kAntPathField = 13;
constexpr int kAntPathString = 14;
constexpr std::size_t kCountyLabel = 28;
constexpr std::size_t kProvinceLabel = 30;
constexpr std::size_t kStateLabel = 31;
constexpr std::size_t kRegionLabel = 39;
// The number of the DXCC entry among the log field errors. It equals kAntPathField by value only;
// the two count different things.
constexpr int kDXCCError = 13;

const QString kPrefixTooltip = QStringLiteral("DXCC prefix of the station with whom you are in QSO");

} // namespace

// Only the entity code and the antenna path cause anything; a change of another field is ignored.
// RotorHeading_Change also calls this directly.
void QSOInfoPanel::LookupField_Change(int index)
{
    if (index == kEntityField)
        common::trapErrors(QStringLiteral("MorvaneMain.LookupField_Change"),
                               [this] { relabelForEntity(); });
    else if (index == kAntPathField)
        common::trapErrors(QStringLiteral("MorvaneMain.LookupField_Change"),
                               [this] { applyAntPath(); });
}

// Fits the county, primary and region items to the entity code in field 0. Visibility is set anew
// on each call, for shown and hidden items alike, so nothing of the previous entity stays in view.
void QSOInfoPanel::relabelForEntity()
{
    mainwindow::QSOFields &f = *shellLinks().qsoFields();
    const EntityLabels labels = entityLabels(shellLinks().lookupField(kEntityField)->text());

    const bool county = labels.county != CountyItem::Hidden;
    f.LookupCounty->setVisible(county);
    f.qsolabel[kCountyLabel]->setVisible(county);
    // A hidden county item keeps its old caption and tooltip, which nobody sees until the next
    // entity that has one replaces them.
    if (county) {
        f.LookupCounty->setToolTip(countyTooltip(labels.county));
        f.qsolabel[kCountyLabel]->setText(countyCaption(labels.county));
    }

    // One choice drives three controls, so at most one of them shows: the state list, the province
    // list or the plain text box. Province has a label of its own; the others share the state
    // label.
    const bool state = labels.primary == PrimaryItem::State;
    const bool province = labels.primary == PrimaryItem::Province;
    f.StateReplica->setVisible(labels.primary == PrimaryItem::Primary);
    f.StateReplica->setToolTip(state ? QStringLiteral("state")
                                     : QStringLiteral("primary administrative subdivision"));
    f.LookupState->setVisible(state);
    f.LookupProvince->setVisible(province);
    f.qsolabel[kProvinceLabel]->setVisible(province);
    f.qsolabel[kStateLabel]->setVisible(!province);
    if (province) {
        f.LookupProvince->setToolTip(QStringLiteral("province"));
        f.qsolabel[kProvinceLabel]->setText(primaryCaption(labels.primary));
    } else {
        f.qsolabel[kStateLabel]->setText(primaryCaption(labels.primary));
    }

    // An empty caption means that the entity has no such item, and both the label and its box
    // disappear. The caption is also what qsolabel_DblClick hands to logFilter.
    const bool region = !labels.regionCaption.isEmpty();
    f.qsolabel[kRegionLabel]->setText(labels.regionCaption);
    f.qsolabel[kRegionLabel]->setVisible(region);
    f.Award->setVisible(region);
    f.Award->setToolTip(labels.regionTooltip);

    // The dispatcher's two labels have to change together with the panel's, or they would still
    // name the previous entity's items.
    Dispatcher &copy = Dispatcher::instance();
    copy.SetPrimaryLabel(labels.primaryButton);
    copy.SetSecondaryLabel(labels.secondaryButton);
}

// The lookup application's codes: 0, empty, 1 or S short path; 2 or L long;
// any other leaves the combo as it is.
void QSOInfoPanel::applyAntPath()
{
    const QString path = shellLinks().lookupField(kAntPathField)->text();
    common::Common::DebugLog(
        QStringLiteral("MorvaneMain.LookupField_Change(AntPathField), thePath = ") + path);
    // Lets small letters count as well: "l" becomes L and selects the long path, while "G" matches
    // nothing here and changes nothing.
    const QString upper = path.toUpper();
    QComboBox *combo = shellLinks().qsoFields()->AntPathCombo;
    if (upper.isEmpty() || upper == QLatin1String("0") || upper == QLatin1String("1")
        || upper == QLatin1String("S"))
        common::Common::SetCombo(combo, QStringLiteral("S"));
    else if (upper == QLatin1String("2") || upper == QLatin1String("L"))
        common::Common::SetCombo(combo, QStringLiteral("L"));
}

// A contact entered by hand has no lookup application to name its path:
// the configured default stands, so that its distance and heading are
// known as for a spotted one.
void QSOInfoPanel::ensureAntPath()
{
    QComboBox *combo = shellLinks().qsoFields()->AntPathCombo;
    // Does nothing when a path is already chosen, during start-up, or while the lookup application
    // is connected. Spaces alone count as no path.
    if (!combo->currentText().trimmed().isEmpty() || display::PSKDisplay::GetInitializing()
        || suitelinks::PSKDDEClient::ServerConnected(common::Server::Lookup))
        return;
    common::Common::SetCombo(combo, config::defaultAntPath());
}

// Copies the choice to field 14, the field RotorHeading_Change looks at to learn whether a path
// has been chosen.
void QSOInfoPanel::AntPathCombo_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.AntPathCombo_click"), [] {
        shellLinks().lookupField(kAntPathString)->setText(
            shellLinks().qsoFields()->AntPathCombo->currentText());
    });
}

// Keeps the hidden copy of the continent, field 8, equal to the combo.
void QSOInfoPanel::LookupCont_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.LookupCont_Click"), [] {
        shellLinks().lookupField(kContReplica)->setText(
            shellLinks().qsoFields()->LookupCont->currentText());
    });
}

// Turns the chosen prefix into its entity: the name becomes the tooltip, the code goes to field 0,
// whose change relabels the panel, and the prefix itself goes to field 6. Last it settles a DXCC
// error that is still open.
void QSOInfoPanel::LookupDXCCPrefix_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.LookupDXCCPrefix_Click"), [] {
        QComboBox *prefix = shellLinks().qsoFields()->LookupDXCCPrefix;
        const int listIndex = prefix->currentIndex();
        common::Common::DebugLog(QStringLiteral("MorvaneMain.LookupDXCCPrefix_Click, .ListIndex = ")
                                 + QString::number(listIndex));
        QString tooltip = kPrefixTooltip;
        // Position 0 is the blank item and -1 means no selection; both give the code 0 and the
        // general tooltip.
        if (listIndex != 0 && listIndex >= 0) {
            // The combo is sorted, so its position says nothing about the record; the item data
            // does. A prefix shown third may be record 1 of the file.
            const qint32 entry = prefix->itemData(listIndex).toInt();
            tooltip = display::PSKDisplay::GetEntity(entry);
            // The name comes from a file, and Qt would show markup in a tooltip as formatting;
            // literalText has it shown as written.
            prefix->setToolTip(platform::literalText(tooltip));
            shellLinks().lookupField(kEntityField)->setText(display::PSKDisplay::GetDXCCID(entry));
        } else {
            prefix->setToolTip(tooltip);
            shellLinks().lookupField(kEntityField)->setText(QStringLiteral("0"));
        }
        shellLinks().lookupField(kDXCCPrefixReplica)->setText(prefix->currentText());
        // Reads the code back from the field, so one log line serves both branches.
        common::Common::DebugLog(QStringLiteral("MorvaneMain.LookupDXCCPrefix_Click, DXCCID = ")
                                 + shellLinks().lookupField(kEntityField)->text()
                                 + QStringLiteral("(") + tooltip + QStringLiteral(")"));
        // Acts only when the entity is required and its error is already set, so this step can
        // keep or clear the error but never raise a new one.
        if (config::logCheck(config::LogCheck::RequireDXCC) == 1
            && logging::PSKMinilog::LogFieldError(kDXCCError)) {
            const QString call = shellLinks().callsignBox()->text();
            // The blank item keeps the error, unless the call is one of the three kinds that need
            // no entity; choosing a prefix clears it.
            const bool pending = listIndex == 0 && !logging::PSKMinilog::AeronauticalQSO(call)
                                 && !logging::PSKMinilog::MaritimeQSO(call)
                                 && !logging::PSKMinilog::IgnoreQSO(call);
            logging::PSKMinilog::SetLogFieldError(kDXCCError, pending);
        }
    });
}

// The function keys come first, and since KeyCode is passed by reference, the test below sees
// whatever that call left in it. 65 is the code of the letter A.
void QSOInfoPanel::RotorHeading_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    shellLinks().functionKeyDown(KeyCode, Shift);
    if (Shift == 2 && KeyCode == 65)
        shellLinks().rotorHeadingBox()->selectAll();
}

// Lets only digits and backspace, code 8, into the heading; setting KeyAscii to 0 drops the key.
// "5" is 53 and passes, while "N" is 78, above "9" at 57, and is dropped.
void QSOInfoPanel::RotorHeading_KeyPress(qint16 &KeyAscii)
{
    // Asked first, because a key used for moving between fields must not also be typed into the
    // box.
    if (shellLinks().navigate(KeyAscii)) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii != 8 && (KeyAscii < '0' || KeyAscii > '9'))
        KeyAscii = 0;
}

// Only while no path is chosen: the lookup application's path, or the
// configured default while it is absent.
void QSOInfoPanel::RotorHeading_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.RotorHeading_Change"), [this] {
        // Field 14 holds the chosen path, so a later change of the heading cannot overwrite the
        // operator's choice.
        if (!shellLinks().lookupField(kAntPathString)->text().isEmpty())
            return;
        if (suitelinks::PSKDDEClient::ServerConnected(common::Server::Lookup)) {
            // Both values are requested before the path is applied, so that applyAntPath reads the
            // one just asked for.
            shellLinks().rotorHeadingLink()->LinkRequest();
            shellLinks().antennaPathLink()->LinkRequest();
            // Called directly, so the path is applied even when the request brings the same text
            // as before and the field reports no change.
            LookupField_Change(kAntPathField);
        } else {
            common::Common::SetCombo(shellLinks().qsoFields()->AntPathCombo,
                                     config::defaultAntPath());
        }
    });
}

} // namespace qsoinfo
