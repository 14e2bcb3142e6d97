// The QSO info panel's reference lists, filled once at start-up, and the
// band that follows the QSO frequency.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "platform/AppFolders.h"
#include "platform/EndProgram.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "tuning/PSKBands.h"
#include "qsoinfo/DXCCList.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

#include <array>
#include <vector>

namespace display::PSKDisplay {

namespace {

// Entry 0 is the blank entry; entries 1 onwards the file's records in order.
struct DXCCTable
{
    // The two vectors run in parallel: one entry number indexes both, so whatever adds to one must
    // add to the other. With the blank entry already there, the first record of the file lands at
    // entry 1.
    std::vector<QString> entityID{QString()};
    std::vector<QString> entityName{QString()};
};

// The table is built on the first call and handed out by reference, so InitializeDXCCCombo refills
// the same object that GetEntity, GetDXCCID and GetDXCCEntryCount read.
DXCCTable &dxcc()
{
    static DXCCTable table;
    return table;
}

ShellControls mainForm()
{
    return shellLinks().controls();
}

QString procedure(const char *name)
{
    return QLatin1String("PSKDisplay.") + QLatin1String(name);
}

// The lookup application's list when its database folder holds one, else ours.
QString dxccPath()
{
    // Worked out first because it is the fallback in three cases: no database setting, a setting
    // with no folder part, and a folder without a DXCC.txt.
    const QString ours = platform::userFile(QStringLiteral("Databases/DXCC.txt"));
    using common::GloberinSettings;
    const QString database = common::Common::GetStringSetting(
        QLatin1String(GloberinSettings::application), GloberinSettings::DXCCDatabasePathname.section,
        GloberinSettings::DXCCDatabasePathname.name, QString());
    if (database.isEmpty())
        return ours;
    const QString folder = common::Common::ContainingDirectory(database);
    if (folder.isEmpty())
        return ours;
    const QString candidate = platform::joinPath(folder, QStringLiteral("DXCC.txt"));
    // Existence is the whole test here. Whether the chosen file can be read comes out in
    // InitializeDXCCCombo, which does not return here for the other path.
    return QFileInfo::exists(candidate) ? candidate : ours;
}

// The 50 states and DC. The size must follow the list: too many codes fail to compile, but too few
// compile and leave null pointers at the end, which fillSorted would turn into extra empty
// strings.
constexpr std::array<const char *, 51> kStates = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
    "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
    "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
    "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
// Newfoundland and Labrador stay two entries, as the partners write them.
constexpr std::array<const char *, 14> kProvinces = {"AB", "BC", "LB", "MB", "NB", "NF", "NS",
                                                     "NT", "NU", "ON", "PE", "QC", "SK", "YT"};
constexpr std::array<const char *, 7> kContinents = {"NA", "SA", "EU", "AF", "OC", "AS", "AN"};

// N is deduced from the array, so the lists of 51, 14 and 7 codes share one body. The empty string
// goes in along with the codes, which gives the operator a way to choose nothing; kStates thus
// makes 52 calls of AddSorted.
template <std::size_t N>
void fillSorted(QComboBox *box, const std::array<const char *, N> &codes)
{
    box->clear();
    common::Common::AddSorted(box, QString());
    for (const char *code : codes)
        common::Common::AddSorted(box, QString::fromLatin1(code));
}

} // namespace

void InitializeBandCombo()
{
    common::Common::DebugLog(procedure("InitializeBandCombo"));
    common::trapErrors(procedure("InitializeBandCombo"), [] {
        QComboBox *bands = mainForm().bandCombo;
        bands->clear();
        // A band's row in the box equals its number in tuning, since the bands are appended in
        // that order to an emptied box. SelectBand nevertheless finds its row by text, not by
        // number.
        for (int i = 0; i < tuning::kBandCount; ++i)
            bands->addItem(tuning::bandName(i));
        // Qt makes the first item added to an empty combo box current, so without this line the
        // box would show the first band before any frequency is known.
        bands->setCurrentIndex(-1);
    });
}

void InitializeStateProvinceCombos()
{
    common::Common::DebugLog(procedure("InitializeStateProvinceCombos"));
    common::trapErrors(procedure("InitializeStateProvinceCombos"), [] {
        fillSorted(mainForm().lookupState, kStates);
        fillSorted(mainForm().lookupProvince, kProvinces);
    });
}

void InitializeContCombo()
{
    common::Common::DebugLog(procedure("InitializeContCombo"));
    common::trapErrors(procedure("InitializeContCombo"),
                           [] { fillSorted(mainForm().lookupCont, kContinents); });
}

void InitializeAntPathCombo()
{
    common::Common::DebugLog(procedure("InitializeAntPathCombo"));
    common::trapErrors(procedure("InitializeAntPathCombo"), [] {
        // No path, short, long, greyline, other.
        const QStringList paths = {QString(), QStringLiteral("S"), QStringLiteral("L"),
                                   QStringLiteral("G"), QStringLiteral("O")};
        QComboBox *combo = mainForm().antPathCombo;
        combo->clear();
        combo->addItems(paths);
        // Index -1 means nothing is selected, which differs from row 0, the blank path. It is
        // needed because adding to the emptied box makes row 0 current.
        combo->setCurrentIndex(-1);
        // The settings side gets the very list shown in the box, so a path added above reaches
        // both.
        config::addDefaultAntPathEntries(paths);
    });
}

void InitializeDXCCCombo()
{
    common::Common::DebugLog(procedure("InitializeDXCCCombo"));
    QComboBox *prefixes = mainForm().lookupDXCCPrefix;
    DXCCTable &table = dxcc();
    // Assigning an empty value brings back the one blank entry of each vector through the member
    // initialisers. A second call therefore numbers its records from 1 again instead of continuing
    // behind the old ones.
    table = {};
    // Filling is no choice of the operator's: the choice's handling would
    // set an entity code before any lookup.
    const QSignalBlocker quiet(prefixes);
    common::trapErrors(procedure("InitializeDXCCCombo"), [&] {
        prefixes->clear();
        // The blank row carries entry number 0 as its data, which is the table's blank entry, so a
        // lookup through the row's data gives an empty name and ID.
        prefixes->addItem(QString(), 0);
    });
    QString path;
    // Set as the last step inside the trap, so it stays false when dxccPath fails. The method then
    // leaves with the blank row and the blank entry as the whole list.
    bool chosen = false;
    common::trapErrors(procedure("InitializeDXCCCombo"), [&] {
        path = dxccPath();
        chosen = true;
    });
    if (!chosen)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::prompts().messageBox(
            QString::fromLatin1(common::kProductName),
            QStringLiteral("Unable to open the DXCC file ") + path + QStringLiteral(" - terminating"),
            platform::Msg::OkOnly);
        platform::EndProgram();
        // Keeps the reading below from running on an unopened file should EndProgram come back.
        return;
    }
    const qsoinfo::DXCCList list = qsoinfo::readDXCCList(file.readAll());
    common::trapErrors(procedure("InitializeDXCCCombo"), [&] {
        for (const qsoinfo::DXCCRecord &record : list.records) {
            // Taken before the two vectors grow, so it is the index the record is about to get:
            // the first record finds a size of 1 and becomes entry 1, the third becomes entry 3.
            const auto entry = int(table.entityID.size());
            table.entityID.push_back(record.id);
            table.entityName.push_back(record.name);
            // The row returned here is good for the next line alone, as a later insertion above it
            // moves the row down. The entry number stored as item data moves with the row, so it
            // is what links a prefix to its name and ID.
            const int at = common::Common::AddSorted(prefixes, record.prefix);
            prefixes->setItemData(at, entry);
        }
        prefixes->setCurrentIndex(0);
    });
    // A reading error is reported after the records that were read have been loaded, so the part
    // before the error stays usable.
    if (!list.error.isEmpty())
        common::Common::ReportProgramError(platform::Err::InputPastEnd,
                                           procedure("InitializeDXCCCombo"));
    // The count includes the blank entry: 340 records are logged as 341.
    common::Common::DebugLog(QStringLiteral("PSKDisplay.InitializeDXCCCombo loaded ")
                             + QString::number(table.entityID.size())
                             + QStringLiteral(" entries"));
}

// The index is the item data of a prefix row, not the row's position. Below 0 or above 500 is
// reported as an error; inside that range but past the table gives an empty string without a
// report. With 3 records the table has 4 entries, so index 4 is silently empty while 501 is
// reported.
QString GetEntity(qint32 index)
{
    const DXCCTable &table = dxcc();
    if (index < 0 || index > 500) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           procedure("GetEntity"));
        return {};
    }
    return std::size_t(index) < table.entityName.size() ? table.entityName[std::size_t(index)]
                                                         : QString();
}

// Keeps the same limits and the same silent empty result as GetEntity, so one index can be passed
// to both.
QString GetDXCCID(qint32 index)
{
    const DXCCTable &table = dxcc();
    if (index < 0 || index > 500) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           procedure("GetDXCCID"));
        return {};
    }
    return std::size_t(index) < table.entityID.size() ? table.entityID[std::size_t(index)]
                                                       : QString();
}

// Counts the blank entry too, so it gives 1 before a list is loaded, and the highest filled index
// is one less than the result.
qint16 GetDXCCEntryCount()
{
    return qint16(dxcc().entityID.size());
}

QString GetBandForFrequency(double frequencyKHz)
{
    return tuning::bandForFrequency(frequencyKHz);
}

void SelectBand(const QString &band)
{
    QComboBox *bands = mainForm().bandCombo;
    try {
        // Unless the band segment option is 1, both band displays are given an empty band, which
        // also replaces a band set while the option was on.
        const QString highlighted =
            config::setupCheck(config::SetupCheck::BandSegment) == 1 ? band : QString();
        shellLinks().setRttyBand(highlighted);
        shellLinks().setPskBand(highlighted);
        // Both sides are put in upper case, so "40m" finds a row that reads "40M".
        const QString upper = band.toUpper();
        // Stays -1 when no row matches, and setCurrentIndex then clears the selection instead of
        // leaving the former band. The loop ends at the first match.
        int found = -1;
        for (int i = 0; i < bands->count() && found < 0; ++i) {
            if (bands->itemText(i).toUpper() == upper)
                found = i;
        }
        bands->setCurrentIndex(found);
    } catch (...) {
        // After a failure no band is shown, so the box cannot keep one that may not fit the
        // frequency.
        bands->setCurrentIndex(-1);
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           procedure("SelectBand"));
    }
}

// A frequency that is no number changes nothing and is not reported: the
// box is often empty or half typed.
void SetBandForFrequency()
{
    try {
        const ShellControls main = mainForm();
        const platform::Result<double> frequency =
            platform::textToDouble(main.qsoFrequency->text());
        if (!frequency)
            return;
        common::Common::DebugLog(QStringLiteral("PSKDisplay.SetBandForFrequency, theFreq = ")
                                 + platform::generalNumberText(*frequency, 15,
                                                               platform::currentSymbols()));
        // An empty name means that the frequency lies in no band, and the box is then cleared
        // directly without going through SelectBand.
        const QString band = tuning::bandForFrequency(*frequency);
        if (band.isEmpty())
            main.bandCombo->setCurrentIndex(-1);
        else
            SelectBand(band);
    } catch (...) {
    }
}

} // namespace display::PSKDisplay
