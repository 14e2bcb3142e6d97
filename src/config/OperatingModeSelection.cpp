// The operating mode chosen for each transceiver mode, and the few CW-tab
// controls that the transceiver-control link reads.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/XcvrModeTable.h"
#include "config/SetupPage.h"
#include "config/tabs/GeneralTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace config {

namespace {

// The rows of general().OpModeSelectCombo.
enum Row : qint16 { CW = 0, CWR, USB, LSB, RTTY, RTTYR, PKT, PKTR, AM, FM };

// Only the exact row texts count. Anything else, "CW" and "Phone" included, gives -1, which
// callers take as no digital mode.
qint16 digitalMode(const QString &rowText)
{
    using namespace common::OperatingMode;
    if (rowText == QLatin1String("PSK31"))
        return PSK31;
    if (rowText == QLatin1String("PSK63"))
        return PSK63;
    if (rowText == QLatin1String("PSK125"))
        return PSK125;
    // The result is qualified because a bare RTTY here would find the Row entry, which is a list
    // position and not an operating mode.
    if (rowText == QLatin1String("RTTY"))
        return common::OperatingMode::RTTY;
    return -1;
}

} // namespace

// Finds the row of the transceiver mode and turns the text chosen there into an operating mode.
// The result is -1 when the mode has no row or the text does not fit it. This is more than a
// lookup: a row showing "Phone" also selects the phone transceiver mode.
qint16 MorvaneSetup::GetOperatingMode(const QString &mode)
{
    qint16 result = -1;
    common::trapErrors(QStringLiteral("MorvaneSetup.GetOperatingMode"), [&] {
        const int row = xcvrModeRow(mode);
        // Leaves the lambda only; the method then returns the -1 set above.
        if (row < 0)
            return;
        const QString shown = general().OpModeSelectCombo[std::size_t(row)]->currentText();
        // A Phone row also chooses the phone transceiver mode.
        const auto phone = [&](const char *phoneMode) {
            if (shown == QLatin1String("Phone")) {
                selectPhoneXcvrMode(QString::fromLatin1(phoneMode));
                result = common::OperatingMode::Phone;
            }
        };
        switch (Row(row)) {
        case CW:
        case CWR:
            if (shown == QLatin1String("CW"))
                result = common::OperatingMode::CW;
            break;
        case USB:
        // Sideband rows can hold Phone or a digital mode. With "PSK63" shown, phone() leaves
        // result at -1 and digitalMode supplies the answer; with "Phone" shown, SSB is selected
        // and digitalMode is skipped.
        case LSB:
            phone("SSB");
            if (result < 0)
                result = digitalMode(shown);
            break;
        case AM:
            phone("AM");
            break;
        case FM:
            phone("FM");
            break;
        // The RTTY and packet rows, normal and reverse, take digital modes only.
        default:
            result = digitalMode(shown);
            break;
        }
    });
    return result;
}

void MorvaneSetup::UpdatePktDataCaption(const QString &caption)
{
    common::trapErrors(QStringLiteral("MorvaneSetup.UpdatePktDataCaption"), [&] {
        common::Common::DebugLog(QStringLiteral("MorvaneSetup.UpdatePktDataCaption, theCaption = ")
                                 + caption);
        const DataModeNames names = dataModeNames(caption);
        general().OpModePKTDataLabel[0]->setText(names.lower);
        general().OpModeSelectCombo[PKT]->setToolTip(opModeRowTip(names.lower));
        general().OpModePKTDataLabel[1]->setText(names.upper);
        general().OpModeSelectCombo[PKTR]->setToolTip(opModeRowTip(names.upper));
        for (SetupPage *page : m_pages)
            page->nameDataModes(names.lower, names.upper);
    });
}

// Replaces the two data-mode names, entries 4 and 5 of a six-entry list, and keeps the selected
// position. `click` runs only if the selected text changed: with entry 4 selected and renamed it
// runs, with entry 1 selected it does not.
void MorvaneSetup::renameDataModes(QComboBox *list, const QString &lower, const QString &upper,
                                   const std::function<void()> &click)
{
    if (list->count() != 6)
        return;
    const int remembered = list->currentIndex();
    const QString shown = list->currentText();
    {
        // Removing and inserting entries can move the current index, and those passing changes
        // must not reach the list's handlers.
        const QSignalBlocker quiet(list);
        // The higher entry goes first, since removing entry 4 would move entry 5 down into its
        // place.
        list->removeItem(5);
        list->removeItem(4);
        list->insertItem(4, lower);
        list->insertItem(5, upper);
        list->setCurrentIndex(remembered);
    }
    // Only a data-mode entry changes what the list shows; only then does the
    // transceiver hear of it.
    if (list->currentText() != shown)
        click();
}

QString MorvaneSetup::AdjustPKTDataMode(const QString &mode)
{
    QString result;
    common::trapErrors(QStringLiteral("MorvaneSetup.AdjustPKTDataMode"),
                           [&] { result = adjustPKTDataMode(mode); });
    return result;
}

qint16 GetOperatingMode(const QString &mode)
{
    return MorvaneSetup::instance().GetOperatingMode(mode);
}

// `row` indexes the lists directly and is not checked, so it must lie between 0 (CW) and 9 (FM).
void setOpModeSelection(qint16 row, const QString &text)
{
    common::Common::SetCombo(MorvaneSetup::instance().general().OpModeSelectCombo[std::size_t(row)], text);
}

} // namespace config
