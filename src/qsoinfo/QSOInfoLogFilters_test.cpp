// Double-clicks on the panel's labels: the logging application filters its
// log, and the label stays underlined for a second.
#include "mainwindow/Timers.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "suitelinks/DDECommon.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using mainwindow::MorvaneMain;
using suitelinks::DDECommon::EncodeField;

// Reads the underline from the label's font, which is where the panel sets it.
class LabelFilterTest : public QSOInfoTest
{
protected:
    static bool underlined(MorvaneMain &m, std::size_t label)
    {
        return m.qsoFields.qsolabel[label]->font().underline();
    }
};

TEST_F(LabelFilterTest, ADoubleClickFiltersTheLogAndUnderlinesForASecond)
{
    platform::FakePartner &logger = addLogger();
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    // Typed in lower case, while the filter must carry the call in capitals.
    m.Callsign->setText("dl1abc/p");
    f.OperatorName->setText("O'Brien");
    QTest::mouseDClick(f.qsolabel[0], Qt::LeftButton);
    const QString call = "DL1ABC/P";
    // Four conditions find the call alone, after a prefix, before a suffix, and between both.
    const QString expression = "(Call = '" + call + "') or (Call LIKE '*/" + call +
                               "') or (Call LIKE '" + call + "/*') or (Call LIKE '*/" + call +
                               "/*')";
    // Comparing the whole list also proves that the double-click sent exactly one filter.
    EXPECT_EQ(logger.executes().filter("filterlog"),
              QStringList{"DDEServer 001filterlog" + EncodeField("filterexpression", expression) +
                          EncodeField("filtercaption", "Filter: Previous QSOs with " + call)});
    EXPECT_TRUE(underlined(m, 0));
    QTimer &timer = mainwindow::Timers::instance().QSOLabelTimer;
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);

    // A second label within the second: only it stays underlined.
    m.qsoInfo().qsolabel_DblClick(1);
    EXPECT_FALSE(underlined(m, 0));
    EXPECT_TRUE(underlined(m, 1));
    // The quote in O'Brien is doubled, or it would end the text inside the condition.
    EXPECT_TRUE(
        logger.executes().last().contains(EncodeField("filterexpression", "NAME = 'O''Brien'")));
    // Runs the timer's handler directly rather than waiting a second.
    mainwindow::Timers::instance().QSOLabelTimer_Timer();
    EXPECT_FALSE(underlined(m, 1));

    // No filter, no underline and nothing sent.
    const qsizetype sent = logger.executes().size();
    f.GridSquare->setText("FN3");
    // Label 8 has an item, but its three-character grid gives no filter; 44 and 5 have no item to
    // filter by.
    for (qint16 label : {8, 44, 5})
        m.qsoInfo().qsolabel_DblClick(label);
    EXPECT_EQ(logger.executes().size(), sent);
    for (std::size_t label : {8, 44, 5})
        EXPECT_FALSE(underlined(m, label));
}

// No logger is added here, so the underline cannot depend on one answering.
TEST_F(LabelFilterTest, WithTheLoggerAbsentTheLabelIsStillUnderlined)
{
    MorvaneMain &m = startPSK();
    m.qsoInfo().qsolabel_DblClick(37);
    EXPECT_TRUE(underlined(m, 37));
}

} // namespace
