#include "common/WindowPlacement.h"

#include "common/Common.h"
#include "common/CommonState.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/QtTestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace common::Common;

// A primary screen of 1920x1080 pixels: 28800x16200 twips.
class WindowPlacementTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    platform::FakeScreens m_screens;

    platform::SettingsStore &store() { return platform::settingsFor(QStringLiteral("Morvane")); }

    void saveKey(const QString &key, qint64 value)
    {
        store().setValue(QStringLiteral("Windows"), key, QString::number(value));
    }

    void savePlace(const QString &form, qint32 left, qint32 top, qint32 width, qint32 height)
    {
        saveKey(form + QStringLiteral("Left"), left);
        saveKey(form + QStringLiteral("Top"), top);
        saveKey(form + QStringLiteral("Width"), width);
        saveKey(form + QStringLiteral("Height"), height);
    }

    static QPoint twipsPlace(const QWidget &w)
    {
        return w.frameGeometry().topLeft() * kTwipsPerPixel;
    }

    QByteArray log() const
    {
        QFile f(m_dir->path() + QStringLiteral("/ErrorLog.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path() + QStringLiteral("/data")));
        m_screens.rects = {QRect(0, 0, 1920, 1080)};
        platform::installServices({nullptr, nullptr, nullptr, &m_screens, nullptr, nullptr});
        Initialize(m_dir->path() + QStringLiteral("/ErrorLog.txt"));
    }

    void cleanup()
    {
        // Written while the folder exists: at exit it would be made anew.
        platform::flushSettings();
        platform::installServices({});
    }

    void reasonable_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("dual");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("left negative") << "Left" << false << -100 << 0;
        QTest::newRow("left at 0.95") << "Left" << false << 27360 << 27360;
        QTest::newRow("left past 0.95") << "Left" << false << 27361 << 0;
        QTest::newRow("left dual") << "Left" << true << -19200 << -19200;
        QTest::newRow("top past 0.95") << "Top" << false << 15391 << 0;
        QTest::newRow("top at 0.95") << "Top" << false << 15390 << 15390;
        QTest::newRow("width 1.2") << "Width" << false << 34560 << 14400;
        QTest::newRow("width 1.1") << "Width" << false << 31680 << 31680;
        QTest::newRow("width 1.2 dual") << "Width" << true << 34560 << 34560;
        QTest::newRow("width negative") << "Width" << false << -1 << 14400;
        QTest::newRow("width negative dual") << "Width" << true << -1 << 14400;
        QTest::newRow("height negative dual") << "Height" << true << -5 << 8100;
        QTest::newRow("height past 1.1") << "Height" << false << 17821 << 8100;
    }

    void reasonable()
    {
        QFETCH(QString, function);
        QFETCH(bool, dual);
        QFETCH(int, value);
        QFETCH(int, expected);
        SetDualMonitor(dual);
        const qint32 got = function == "Left"    ? ReasonableLeft(value)
                           : function == "Top"   ? ReasonableTop(value)
                           : function == "Width" ? ReasonableWidth(value)
                                                 : ReasonableHeight(value);
        QCOMPARE(got, expected);
    }

    void singleMonitorPullsSavedPlaceBack()
    {
        savePlace(QStringLiteral("HeardForm"), -100, 27361, 34560, 4500);
        QWidget w;
        w.setObjectName(QStringLiteral("HeardForm"));
        RestoreWindowPosition(&w);
        QCOMPARE(twipsPlace(w), QPoint(0, 0));
        QCOMPARE(w.size() * kTwipsPerPixel, QSize(14400, 4500));
    }

    void dualMonitorKeepsPlaceOnSecondMonitor()
    {
        m_screens.rects = {QRect(0, 0, 1920, 1080), QRect(-1920, 0, 1920, 1080)};
        SetDualMonitor(true);
        savePlace(QStringLiteral("HeardForm"), -19200, 1500, 6000, 4500);
        QWidget w;
        w.setObjectName(QStringLiteral("HeardForm"));
        RestoreWindowPosition(&w);
        QCOMPARE(twipsPlace(w), QPoint(-19200, 1500));
    }

    void dualMonitorCascadesPlacesOffEveryMonitor()
    {
        SetDualMonitor(true);
        savePlace(QStringLiteral("FormA"), 90000, 90000, 6000, 4500);
        savePlace(QStringLiteral("FormB"), -90000, 300, 6000, 4500);
        QWidget a, b;
        a.setObjectName(QStringLiteral("FormA"));
        b.setObjectName(QStringLiteral("FormB"));
        RestoreWindowPosition(&a);
        RestoreWindowPosition(&b);
        QCOMPARE(twipsPlace(a), QPoint(360, 360));
        QCOMPARE(twipsPlace(b), QPoint(720, 720));
    }

    void cascadePastSixteenBitsIsAnOverflow()
    {
        SetDualMonitor(true);
        common::detail::state().WindowCascadeLeft = 32500;
        common::detail::state().WindowCascadeTop = 32500;
        savePlace(QStringLiteral("FormA"), 90000, 90000, 6000, 4500);
        QWidget w;
        w.setObjectName(QStringLiteral("FormA"));
        w.move(10, 20);
        RestoreWindowPosition(&w);
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(10, 20));
        QCOMPARE(common::detail::state().WindowCascadeLeft, qint16(32500));
        QVERIFY(log().contains("program error 6 in module Common.RestoreWindowPosition"));
    }

    void fixedBorderKeepsItsSize()
    {
        savePlace(QStringLiteral("AboutForm"), 1500, 1500, 0, 0);
        QWidget w;
        w.setObjectName(QStringLiteral("AboutForm"));
        w.setFixedSize(300, 200);
        RestoreWindowPosition(&w);
        QCOMPARE(w.size(), QSize(300, 200));
        QCOMPARE(twipsPlace(w), QPoint(1500, 1500));
    }

    void neverSavedWindowKeepsItsDesignPlace()
    {
        QWidget w;
        w.setObjectName(QStringLiteral("NewForm"));
        w.setGeometry(100, 50, 400, 300);
        RestoreWindowPosition(&w);
        QCOMPARE(w.geometry(), QRect(100, 50, 400, 300));
        w.move(-50, 50);
        RestoreWindowPosition(&w);
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(0, 50));
    }

    void saveWritesTheFiveKeys()
    {
        QWidget w;
        w.setObjectName(QStringLiteral("MacroForm"));
        w.setGeometry(100, 60, 400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, platform::testing::kEventLimitMs));
        SaveWindowPosition(&w);
        const QRect frame = w.frameGeometry();
        const QString section = QStringLiteral("Windows");
        QCOMPARE(store().value(section, "MacroFormLeft", ""), QString::number(frame.x() * 15));
        QCOMPARE(store().value(section, "MacroFormTop", ""), QString::number(frame.y() * 15));
        QCOMPARE(store().value(section, "MacroFormWidth", ""), QString::number(400 * 15));
        QCOMPARE(store().value(section, "MacroFormHeight", ""), QString::number(300 * 15));
        QCOMPARE(store().value(section, "MacroFormWindowState", ""), QStringLiteral("0"));
        QCOMPARE(store().keys(section),
                 QStringList({"MacroFormWindowState", "MacroFormLeft", "MacroFormTop",
                              "MacroFormHeight", "MacroFormWidth"}));
    }

    void minimisedWindowReopensMinimisedWithItsNormalPlace()
    {
        QRect normalFrame;
        {
            QWidget w;
            w.setObjectName(QStringLiteral("HeardForm"));
            w.setGeometry(200, 120, 500, 350);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w, platform::testing::kEventLimitMs));
            normalFrame = w.frameGeometry();
            w.setWindowState(Qt::WindowMinimized);
            SaveWindowPosition(&w);
            QVERIFY(w.isMinimized());
        }
        QCOMPARE(store().value("Windows", "HeardFormWindowState", ""), QStringLiteral("1"));
        QCOMPARE(store().value("Windows", "HeardFormLeft", ""),
                 QString::number(normalFrame.x() * 15));

        QWidget again;
        again.setObjectName(QStringLiteral("HeardForm"));
        RestoreWindowPosition(&again);
        again.show();
        QCoreApplication::processEvents();
        QVERIFY(again.isMinimized());
        QCOMPARE(twipsPlace(again), normalFrame.topLeft() * 15);
        QCOMPARE(again.size(), QSize(500, 350)); // no growth by the frame
    }
};

MORVANE_QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacement_test.moc"
