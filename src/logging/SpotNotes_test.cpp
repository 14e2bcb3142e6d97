/*
 * Calls the spot text functions with plain values and compares whole texts, with no window or
 * configuration involved. Default number symbols give a decimal point; one case swaps in a comma.
 */
#include "logging/SpotNotes.h"

#include <gtest/gtest.h>

using namespace logging;

namespace {

TEST(SpotNotesTest, ModesAndFrequencies)
{
    EXPECT_EQ(modeWord(0, true, ""), "QPSK31");
    EXPECT_EQ(modeWord(5, false, ""), "PSK125");
    EXPECT_EQ(modeWord(4, false, "FM"), "FM");
    // The Q belongs to the PSK modes, so the QPSK flag and the Phone mode are both ignored here.
    EXPECT_EQ(modeWord(1, true, "FM"), "RTTY");
    EXPECT_EQ(modeWord(-1, false, ""), "");
    EXPECT_EQ(spotFrequencyText(14070.15, {}), "14070.15");
    EXPECT_EQ(spotFrequencyText(14080.5, {",", "."}), "14080,5");
    EXPECT_EQ(spotFrequencyText(14000, {}), "14000");
}

TEST(SpotNotesTest, Split)
{
    struct Case
    {
        const char *name;
        qint16 mode;
        double receive, transmit;
        const char *note;
    };
    // 12.5 kHz lies past the 9.9 kHz limit and turns into QSX. The 0.125 case sits exactly on the
    // PSK125 threshold, which still counts as a split; 0.125 is exact in binary, so no rounding
    // blurs it.
    const Case cases[] = {
        {"RTTY up 1.5", 1, 14080.0, 14081.5, "up 1.5"},
        {"RTTY up 2", 1, 14080.0, 14082.0, "up 2"},
        {"CW 0.2", 3, 14030.0, 14030.2, ""},
        {"PSK31 down 0.05", 0, 14070.15, 14070.1, "dn .05"},
        {"PSK31 below threshold", 0, 14070.15, 14070.17, ""},
        {"PSK125 0.125", 5, 14070.0, 14070.125, "up .125"},
        {"QSX", 1, 14080.0, 14092.5, "QSX 14092.5"},
        {"no receive", 1, 0, 14092.5, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitNote(c.mode, c.receive, c.transmit), c.note);
    }
}

TEST(SpotNotesTest, GridsReferencesAndJoining)
{
    EXPECT_EQ(gridNote(14070, "FN42", "JO01", "ES", 0), "");
    EXPECT_EQ(gridNote(144300, "FN42", "JO01", "es", 0), "JO01>FN42");
    EXPECT_EQ(gridNote(144300, "fn42ab", "jo01", " es ", 1), "FN42ab<ES>JO01");
    EXPECT_EQ(gridNote(144300, "FN42", "XX9", "", 0), ">FN42");
    // Format 1 changes nothing here, since without a valid DX grid the propagation has no place.
    EXPECT_EQ(gridNote(144300, "FN42", "XX9", "", 1), ">FN42");
    EXPECT_EQ(gridNote(144300, "", "JO01", "", 1), "JO01");
    EXPECT_EQ(gridNote(144300, "", "", "", 1), "");

    EXPECT_EQ(referenceNote("eu-005", "", "", ""), "IOTA EU-005");
    EXPECT_EQ(referenceNote("", "w7/we-001", "", ""), "SOTA W7/WE-001");
    // With two references the kind words are dropped.
    EXPECT_EQ(referenceNote("EU-005", "", "K-0001", ""), "EU-005 K-0001");
    EXPECT_EQ(referenceNote("", "", "", ""), "");
    EXPECT_EQ(joinNotes({"CQ", "", "up 1.5", "IOTA EU-005"}), "CQ, up 1.5, IOTA EU-005");
    EXPECT_EQ(joinNotes({"", ""}), "");
}

} // namespace
