/*
 * Checks the naming and row lookup first as plain functions, then through a loaded configuration
 * window. The window tests choose operating modes in the table's rows, look modes up by name, and
 * change the data-mode caption to see which labels, buttons and lists follow. They share a fixture
 * that gives each one the same stored mode and the same phone list to start from.
 */
#include "config/XcvrModeTable.h"
#include "psk/settings/PskTab.h"
#include "config/tabs/GeneralTab.h"

#include "config/LiveSettings.h"
#include "config/SetupFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using config::MorvaneSetup;

TEST(XcvrModeTable, DataModeNamesFollowTheCaption)
{
    struct Case
    {
        const char *caption, *lower, *upper;
    };
    // "DIGITAL" is here to show that a caption merely beginning with "DIG" gets the default pair,
    // and the mixed spellings that case plays no part.
    const Case cases[] = {{"DATA", "Data-L", "Data-U"}, {"data", "Data-L", "Data-U"},
                          {"DiG", "DIGL", "DIGU"},       {"DIGITAL", "PKT", "PKT-R"},
                          {"", "PKT", "PKT-R"},          {"PKT", "PKT", "PKT-R"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const config::DataModeNames names = config::dataModeNames(c.caption);
        EXPECT_EQ(names.lower, c.lower);
        EXPECT_EQ(names.upper, c.upper);
    }
    EXPECT_EQ(config::dataModeButtonTip("DIGL"), " set transceiver to DIGL mode");
    EXPECT_EQ(config::rttyXcvrModeEntries("dig"),
              (QStringList{"LSB", "USB", "RTTY", "RTTY-R", "DIGL", "DIGU"}));
}

TEST(XcvrModeTable, DataModeNamesMapBackAndNamesFindTheirRows)
{
    EXPECT_EQ(config::adjustPKTDataMode("data-u"), "PKT-R");
    EXPECT_EQ(config::adjustPKTDataMode("Data-L"), "PKT");
    // Only the Data-L and Data-U names are mapped back; the DIG pair passes through with its case
    // kept.
    EXPECT_EQ(config::adjustPKTDataMode("DIGU"), "DIGU");
    EXPECT_EQ(config::adjustPKTDataMode("usb"), "usb");
    struct Case
    {
        const char *name;
        int row;
    };
    // "dig" is a caption, not a mode name, so it finds no row, just as the empty text does.
    const Case cases[] = {{"CW", 0},   {"cw-r", 1},   {"UsB", 2},    {"lsb", 3},  {"digl", 4},
                          {"DIGU", 5}, {"data-l", 6}, {"pkt-r", 7},  {"am", 8},   {"FM", 9},
                          {"init", -1}, {"", -1},     {"close", -1}, {"dig", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(config::xcvrModeRow(c.name), c.row);
    }
}

class XcvrModeTableTest : public SetupTest
{
protected:
    // The stored mode is set before load() so that the load finds it. The phone list then starts
    // on "FM", which lets a test tell a lookup that moved it from one that did not.
    MorvaneSetup &loadTable()
    {
        setGeneral("Mode", "0");
        MorvaneSetup &setup = load();
        config::setPhoneXcvrModes({"AM", "FM", "SSB"}, "FM");
        return setup;
    }
    // The text must be one the row offers: findText gives -1 for any other, which would leave the
    // row without a selection instead of failing here.
    void choose(MorvaneSetup &setup, int row, const QString &text)
    {
        QComboBox *list = setup.general().OpModeSelectCombo[std::size_t(row)];
        list->setCurrentIndex(list->findText(text));
    }
};

TEST_F(XcvrModeTableTest, GetOperatingModeReadsTheRowAndSetsThePhoneMode)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, const char *>> rows;
        std::vector<const char *> arguments;
        qint16 result;
        const char *phoneMode; // the phone list after the lookup
    };
    // A row's chosen mode decides the result: 4 for Phone, 3 for CW, 1 for RTTY, and -1 for a
    // blank row or an unknown name. The phone list moves only in the Phone cases, "USB" to "SSB"
    // and "am" to "AM".
    const Case cases[] = {
        {"USB on Phone", {{2, "Phone"}}, {"USB", "usb", "UsB"}, 4, "SSB"},
        {"AM on Phone", {{8, "Phone"}}, {"am"}, 4, "AM"},
        {"AM blank", {{8, ""}}, {"am"}, -1, "FM"},
        {"digl on RTTY", {{4, "RTTY"}}, {"digl"}, 1, "FM"},
        {"CW blank", {{0, ""}}, {"cw"}, -1, "FM"},
        {"CW-R on CW", {{1, "CW"}}, {"cw-r"}, 3, "FM"},
        {"outside the table", {{2, "Phone"}}, {"init", ""}, -1, "FM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases)
            restart();
        MorvaneSetup &setup = loadTable();
        // Rows 6 and 7 renamed make no difference to "digl".
        setup.UpdatePktDataCaption("DIG");
        for (const auto &[row, text] : c.rows)
            choose(setup, row, text);
        for (const char *argument : c.arguments) {
            SCOPED_TRACE(argument);
            // Put back before each argument, because the lookup before it may have moved the list:
            // after "USB" it stands on "SSB", and "usb" would then pass without doing anything.
            config::setPhoneXcvrModes({"AM", "FM", "SSB"}, "FM");
            EXPECT_EQ(config::GetOperatingMode(argument), c.result);
            EXPECT_EQ(config::phoneXcvrMode(), c.phoneMode);
        }
    }
}

TEST_F(XcvrModeTableTest, UpdatePktDataCaptionRenamesRowsButtonsAndSixEntryLists)
{
    MorvaneSetup &setup = loadTable();
    setup.UpdatePktDataCaption("dig");
    EXPECT_EQ(setup.general().OpModePKTDataLabel[0]->text(), "DIGL");
    EXPECT_EQ(setup.general().OpModePKTDataLabel[1]->text(), "DIGU");
    EXPECT_EQ(setup.page<config::PskTab>().PSKModeButton[3]->toolTip(), " set transceiver to DIGL mode");
    EXPECT_EQ(setup.page<config::PskTab>().PSKModeButton[4]->text(), "DIGU");
    // Both captions fall to the default pair. The last pass also leaves the six-entry lists ending
    // in "PKT" and "PKT-R", the state that the steps below start from.
    for (const char *caption : {"DIGITAL", ""}) {
        setup.UpdatePktDataCaption(caption);
        EXPECT_EQ(setup.general().OpModePKTDataLabel[0]->text(), "PKT");
        EXPECT_EQ(setup.general().OpModePKTDataLabel[1]->text(), "PKT-R");
    }

    // Lists on entry 5, on entry 1, and of four and seven entries.
    QComboBox *onUpper = config::rttyList(config::RttyList::EngineXcvrMode, 0);
    QComboBox *onLower = config::rttyList(config::RttyList::ModemXcvrMode, 2);
    onUpper->setCurrentIndex(5);
    onLower->setCurrentIndex(1);
    QComboBox *four = config::rttyList(config::RttyList::EngineXcvrMode, 1);
    four->clear();
    four->addItems({"LSB", "USB", "RTTY", "RTTY-R"});
    // A seventh entry makes this list differ from the standard six, so its entry 5 has to keep
    // "PKT-R" when the others are renamed.
    QComboBox *seven = config::rttyList(config::RttyList::ModemXcvrMode, 3);
    seven->addItem("extra");
    platform::CallJournal::Clear();
    // The RTTY transceiver logs the mode update the new names bring.
    common::Common::SetDebug(true);
    // Counted just before the rename, so that the filter below sees only the messages it brings.
    const qsizetype logged = logTexts().size();
    setup.UpdatePktDataCaption("data");
    EXPECT_EQ(setup.general().OpModeSelectCombo[7]->toolTip(),
              "operating mode when transceiver is switched to Data-U");
    // The selection stays on its entry while the text under it changes from "PKT-R" to "Data-U".
    EXPECT_EQ(onUpper->currentIndex(), 5);
    EXPECT_EQ(onUpper->currentText(), "Data-U");
    EXPECT_EQ(onLower->currentIndex(), 1);
    EXPECT_EQ(onLower->itemText(5), "Data-U");
    EXPECT_EQ(logTexts().mid(logged).filter("RTTYXcvr.UpdateXCVRMode, NewXcvrMode = ").size(), 1);
    EXPECT_EQ(four->count(), 4);
    EXPECT_EQ(seven->itemText(5), "PKT-R");

    EXPECT_EQ(setup.AdjustPKTDataMode("data-u"), "PKT-R");
    EXPECT_EQ(setup.AdjustPKTDataMode("DIGU"), "DIGU");
    EXPECT_EQ(setup.AdjustPKTDataMode("usb"), "usb");
}

} // namespace
