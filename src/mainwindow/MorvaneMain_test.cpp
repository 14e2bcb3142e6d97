/*
 * Shows the main window and checks that it is exposed within the time limit under its expected
 * title.
 */
#include "mainwindow/MorvaneMain.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/QtTestMain.h"

#include <QApplication>
#include <QtTest>

class MorvaneMainTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTitledWindow()
    {
        mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, platform::testing::kEventLimitMs));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Morvane"));
        // Comes last, because the reference above must not be used once the window is unloaded.
        mainwindow::MorvaneMain::unload();
    }
};

MORVANE_QTEST_MAIN(MorvaneMainTest)
#include "MorvaneMain_test.moc"
