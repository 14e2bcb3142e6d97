/*
 * Checks the combo box helpers and the top-most flag on real widgets. The box tests start from the
 * same three entries with COM1 selected, so index 1 in a result means that the selection did not
 * move.
 */
#include "common/Combos.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/QtTestMain.h"

#include <QComboBox>
#include <QtTest>

using namespace common::Common;

class CombosTest : public QObject
{
    Q_OBJECT

private:
    static void fill(QComboBox &box)
    {
        box.addItems({QStringLiteral("none"), QStringLiteral("COM1"), QStringLiteral("COM2")});
        box.setCurrentIndex(1);
    }

private slots:
    // Qt runs setCombo once for each row here; textOnly chooses between SetComboText and SetCombo.
    void setCombo_data()
    {
        QTest::addColumn<bool>("textOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("index");
        QTest::newRow("case only") << false << "com1" << true << 1;
        QTest::newRow("other entry") << false << "Com2" << true << 2;
        QTest::newRow("no entry") << false << "COM9" << false << 1;
        QTest::newRow("text: case only") << true << "com1" << true << 1;
        QTest::newRow("text: other entry") << true << "com2" << true << 2;
        QTest::newRow("text: no entry") << true << "COM9" << false << 1;
    }

    void setCombo()
    {
        QFETCH(bool, textOnly);
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(int, index);
        QComboBox box;
        fill(box);
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        QCOMPARE(textOnly ? SetComboText(&box, text) : SetCombo(&box, text), result);
        QCOMPARE(box.currentIndex(), index);
        // The spy is attached after fill, so it counts only what the call under test caused:
        // nothing when index 1 stays, one signal for a move to index 2.
        QCOMPARE(changed.count(), index == 1 ? 0 : 1);
    }

    void setComboTextKeepsTheGivenTextInAnEditableBox()
    {
        QComboBox box;
        box.setEditable(true);
        fill(box);
        // Selecting the entry would show "COM2"; an editable box must keep the lower-case text it
        // was given.
        QVERIFY(SetComboText(&box, QStringLiteral("com2")));
        QCOMPARE(box.currentText(), QStringLiteral("com2"));
        QCOMPARE(SearchCombo(&box, QStringLiteral("Com2")), 2);
        QCOMPARE(SearchCombo(&box, QStringLiteral("COM3")), -1);
    }

    void topMostKeepsPlaceAndSize()
    {
        QWidget w;
        w.setGeometry(120, 80, 300, 200);
        w.show();
        // The geometry is read only once the window is on screen, since the window system may
        // place it while showing it.
        QVERIFY(QTest::qWaitForWindowExposed(&w, platform::testing::kEventLimitMs));
        const QRect before = w.geometry();
        MakeTopMostZOrder(&w);
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.isVisible());
        QCOMPARE(w.geometry(), before);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
MORVANE_QTEST_MAIN(CombosTest)
#include "Combos_test.moc"
