/*
 * Fills the panel through the display functions and reads the widgets back: the previous QSOs in
 * the last row, the local time, and the start or end of the QSO. The clock and the decimal sign
 * are set by the tests, so the expected texts do not depend on the machine. Text that may hold
 * markup is compared as Qt would show it, not as it is stored.
 */
#include "qsoinfo/QSOInfoFixture.h"

#include "display/PaneColors.h"
#include "logging/PSKMinilog.h"
#include "platform/LiteralText.h"
#include "qsoinfo/QSOInfoLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

namespace {

using mainwindow::MorvaneMain;
namespace Display = display::PSKDisplay;

// Applies the test that Qt uses for automatic text format, so the result is what the operator
// would see: a tag that was not escaped is missing from it.
QString shownAs(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

class QSOInfoHeadTest : public QSOInfoTest
{
};

TEST_F(QSOInfoHeadTest, PreviousQSOsShowInTheLastRow)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    enableRow12(true);
    Display::SetPrevQSOInfo(0, "3", "2008-03-05 14:23", "7035.5", "40M", "PSK31", "Y", "1");
    EXPECT_EQ(f.PrevQSOs->text(), "3");
    EXPECT_FALSE(f.DupFlag->isHidden());
    EXPECT_EQ(f.LastQSOInfo->text(), "05-Mar-2008 at 1423Z on 7035.5 in PSK31, QSL card rcvd");
    EXPECT_EQ(Display::GetQSOCount(0), 1);
    EXPECT_EQ(Display::GetLastQSOCount(), 3);
    EXPECT_EQ(Display::GetLastQSOFreq(), "7035.5");

    // A frequency of 0 gives way to the band, r reads as QSL requested, and the last argument 0
    // hides the duplicate flag.
    Display::SetPrevQSOInfo(0, "3", "2008-03-05 14:23", "0", "40M", "PSK31", "r", "0");
    EXPECT_EQ(f.LastQSOInfo->text(), "05-Mar-2008 at 1423Z on 40M in PSK31, QSL requested");
    EXPECT_TRUE(f.DupFlag->isHidden());

    enableRow12(false);
    Display::SetPrevQSOInfo(0, "3", "2008-03-05 14:23", "7035.5", "40M", "PSK31", "N", "1");
    EXPECT_TRUE(f.DupFlag->isHidden());
    EXPECT_EQ(f.LastQSOInfo->text(), "05-Mar-2008 at 1423Z on 7035.5 in PSK31");

    enableRow12(true);
    const qsizetype before = logTexts().size();
    // A count that is no number blanks the row and hides the flag, without an error in the log.
    Display::SetPrevQSOInfo(0, "x", "2008-03-05 14:23", "7035.5", "40M", "PSK31", "Y", "2");
    EXPECT_EQ(f.PrevQSOs->text(), "");
    EXPECT_EQ(f.LastQSOInfo->text(), "");
    EXPECT_TRUE(f.DupFlag->isHidden());
    EXPECT_EQ(errorLines(logTexts().mid(before)), 0);
}

TEST_F(QSOInfoHeadTest, LocalTimeFromTheTimeZoneField)
{
    clock.set(QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
    MorvaneMain &m = startPSK();
    QLabel *local = m.qsoFields.LocalTimeLabel;
    m.Callsign->setText("<b>K1ABC");
    struct Case
    {
        // The zone counts hours west of UTC, so it is subtracted: noon less 5 is 07:00, noon less
        // -9.5 is 21:30.
        const char *zone, *decimal, *caption;
    };
    constexpr Case kCases[] = {
        {"5", ".", " local: 2024-01-01 07:00 "},
        {"-9.5", ".", " local: 2024-01-01 21:30 "},
        {"-9.5", ",", " local: 2024-01-01 21:30 "},
        {"-9,5", ",", " local: 2024-01-01 21:30 "},
        {"", ".", nullptr},
        {"abc", ".", nullptr},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.decimal);
        locale.decimal = c.decimal;
        // With a decimal comma the point is the group sign, yet -9.5 must still read as nine and a
        // half, not as 95.
        locale.group = QString(c.decimal) == "," ? "." : ",";
        m.LookupField[2]->setText(c.zone);
        const qsizetype before = logTexts().size();
        // An error raised at each tick would fill the log, so ten ticks must add none.
        for (int tick = 0; tick < 10; ++tick)
            Display::UpdateQSOInfoCaption();
        EXPECT_EQ(errorLines(logTexts().mid(before)), 0);
        EXPECT_EQ(local->isHidden(), c.caption == nullptr);
        if (c.caption) {
            EXPECT_EQ(local->text(), c.caption);
            EXPECT_EQ(shownAs(local->toolTip()), "local time at <b>K1ABC");
        }
        EXPECT_EQ(m.QSOInfoFrame[0]->title(), "QSO Info (Receive Pane 0)");
    }
}

TEST(LiteralText, OutsideTextShowsAsWritten)
{
    for (const char *text : {"<b>K1ABC", "<i>x", "a  &amp; b", "K1ABC", "x < y"})
        EXPECT_EQ(shownAs(platform::literalText(text)), text);
}

} // namespace

namespace {

TEST_F(QSOInfoHeadTest, TheStatusShowsTheQSOsStartOrEnd)
{
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
    MorvaneMain &m = startPSK();
    logging::PSKMinilog::StartQSO(0);
    Display::UpdateQSOInfoCaption();
    EXPECT_EQ(m.QSOStatus->text(), " started @ 05-Mar-2024 14:07:09");
    EXPECT_EQ(display::textColor(m.QSOStatus), 0x0000FF);
    EXPECT_TRUE(m.qsoFields.StopCmd->isEnabled());

    logging::PSKMinilog::StopQSO(0);
    Display::UpdateQSOInfoCaption();
    // The seconds are left open; the text is compared up to the minute.
    EXPECT_TRUE(m.QSOStatus->text().startsWith(" stopped @ 05-Mar-2024 14:07:"));
    EXPECT_EQ(display::textColor(m.QSOStatus), 0xFF0000);
    EXPECT_FALSE(m.qsoFields.StopCmd->isEnabled());

    // Changing the pane refreshes the status by itself. No QSO was started in pane 1, so its
    // status is empty and the stop button is off.
    Display::SetReceivePane(1);
    EXPECT_EQ(m.QSOStatus->text(), "");
    EXPECT_FALSE(m.qsoFields.StopCmd->isEnabled());
}

} // namespace
