// The engine's window and setup dialog, offscreen, on the engine itself.
#include "rttyengine/ui/EngineWindow.h"

#include "platform/SharedMemory.h"
#include "platform/WindowMessages.h"
#include "platform/testing/QtTestMain.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/RttyEngine.h"
#include "rttyengine/ui/EngineSetupDialog.h"

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace rttyengine;

namespace {

// QTRY macros go on as soon as their condition holds, so a long bound costs a passing run nothing.
constexpr int kBound = 60000; // only a hang reaches it

// Takes the host's place at the other end of the message link: the engine's reports arrive as
// events and are kept in order of arrival until cleanup clears them.
class Host : public QObject
{
public:
    std::vector<std::pair<int, qint32>> reports;
    // Searches everything since the last cleanup, so it tells that a report came, not when or how
    // often.
    bool has(int code, qint32 value) const
    {
        return std::find(reports.begin(), reports.end(), std::make_pair(code, value))
            != reports.end();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        // The message number is dropped and only the code and value are kept, so has() matches a
        // pair whichever message carried it.
        reports.push_back({m.wParam, m.lParam});
        return true;
    }
};

} // namespace

class EngineWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    Host host;
    platform::WindowHandle hostHandle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    std::unique_ptr<RttyEngine> engine;
    std::unique_ptr<EngineWindow> window;

    QString iniPath() const { return folder.filePath(QStringLiteral("mmtty.ini")); }
    // The order counts: the endpoint's handle names the block and is passed to the engine, so it
    // is registered first, and the block is initialised before the engine starts. The engine is
    // given this handle directly, whatever number follows "-h" in the arguments.
    void start(const QStringList &arguments)
    {
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        block = platform::SharedMemory::create(kBlockName, quint32(hostHandle), Block::kBytes);
        QVERIFY(block);
        initializeBlock(block->data());
        QFile ini(iniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // setupSavesAndReportsTheMarkTone compares the opening lines byte for byte after a save,
        // so this text and that test change together. No mark tone is given here, yet the dialog
        // is expected to open at 2125.
        ini.write("; the host's comment\n[Define]\nSoundDevice=0\nSoundOutDevice=0\n"
                  "[Engine]\nClock=free\nInputDevice=loopback\nOutputDevice=loopback\n");
        // QFile buffers writes; closing puts the text on disk before the engine is given the path.
        ini.close();
        EngineEnvironment environment;
        environment.iniPath = iniPath();
        environment.profilesPath = folder.filePath(QStringLiteral("mmtty-profiles.ini"));
        engine = std::make_unique<RttyEngine>(quint32(hostHandle), environment);
        QVERIFY(engine->start(nullptr));
        window = std::make_unique<EngineWindow>(*engine, engineWindowOption(arguments));
        window->start();
    }
    // Addressed to the engine's handle, not the window, so a show request reaches the window only
    // by way of the engine. It is handled from the event loop, so a test has to wait for the
    // effect.
    void post(quint32 message, int wParam, qint32 lParam)
    {
        QVERIFY(platform::windowMessages().post(engine->handle(), {message, wParam, lParam}));
    }
    void command(int code, qint32 value)
    {
        post(platform::registerMessage(kMessageName), code, value);
    }

private slots:
    // Runs after every test function and data row. The window goes before the engine it refers to,
    // the engine before the endpoint it reports to, and the reports are cleared so that has()
    // cannot find one from an earlier row.
    void cleanup()
    {
        window.reset();
        engine.reset();
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(kBlockName, quint32(hostHandle));
        host.reports.clear();
    }

    void commandLineAndShowRequests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("-t") << QStringList{"-t", "-h", "0000A0F2"} << false << true;
        QTest::newRow("-t -a") << QStringList{"-t", "-a", "-h", "0000A0F2"} << false << false;
        QTest::newRow("-m") << QStringList{"-m", "-h", "0000A0F2"} << true << false;
    }
    void commandLineAndShowRequests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, minimized);
        QFETCH(bool, onTop);
        start(arguments);
        // Qt counts a minimised window as visible, so this holds for the "-m" row too, and the
        // wait after the Normal request has to test both.
        QVERIFY(window->isVisible());
        QCOMPARE(window->isMinimized(), minimized);
        QCOMPARE(bool(window->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        // The host's auto-minimise: hidden with the main window, back with it.
        post(platform::kShowWindowMessage, platform::ShowCommand::Hide, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kBound);
        post(platform::kShowWindowMessage, platform::ShowCommand::Normal, 0);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && !window->isMinimized(), kBound);
        // Closing the window puts it away; the engine runs on.
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(engine->handle() != 0);
    }

    // A minimised window that resizes itself is restored by the desktop, and
    // takes the keyboard from the operator typing into the host: what grows
    // while it is minimised waits for the operator to bring it back.
    void growsOnlyOnceRestored_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<qint32>("value");
        QTest::newRow("transmitting") << int(Command::RXM_PTT) << qint32(Ptt::Transmit);
        // Shifts bind tighter than |, so the value is the XY bit plus 256 (1 << 8).
        // setupAndDisplayCommands sends the XY bit alone.
        QTest::newRow("large XY scope")
            << int(Command::RXM_SET_DISPLAY) << qint32(1 << DisplayBit::XY | 1 << 8);
    }
    void growsOnlyOnceRestored()
    {
        QFETCH(int, code);
        QFETCH(qint32, value);
        start({"-m", "-h", "0000A0F2"});
        QVERIFY(window->isMinimized());
        const QSize minimised = window->size();
        command(code, value);
        // Without this wait the size checks below could pass simply because the command had not
        // arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(
            code == Command::RXM_PTT ? engine->transmitting() : window->tuning()->xyMode(),
            kBound);
        window->refresh();
        // Delivers any layout or resize events that refresh() has posted, so that a late growth
        // would show in the next checks.
        QCoreApplication::processEvents();
        QVERIFY(window->isMinimized());
        QCOMPARE(window->size(), minimised);
        post(platform::kShowWindowMessage, platform::ShowCommand::Normal, 0);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && !window->isMinimized(), kBound);
        // Back in view, everything fits again.
        QTRY_VERIFY_WITH_TIMEOUT(window->width() >= window->minimumSizeHint().width()
                                     && window->height() >= window->minimumSizeHint().height()
                                     && window->size() != minimised,
                                 kBound);
    }

    void setupAndDisplayCommands()
    {
        start({"-t", "-h", "0000A0F2"});
        QVERIFY(!window->setupDialog());
        command(Command::RXM_SHOW_SETUP, 0);
        QTRY_VERIFY_WITH_TIMEOUT(window->setupDialog() && window->setupDialog()->isVisible(),
                                 kBound);
        EngineSetupDialog *first = window->setupDialog();
        command(Command::RXM_SHOW_SETUP, 0); // one dialog, not two
        // Posted after the second setup request, so once its effect shows, that request has been
        // handled too and comparing the dialog pointers means something.
        command(Command::RXM_SET_DISPLAY, 1 << DisplayBit::XY);
        QTRY_VERIFY_WITH_TIMEOUT(window->tuning()->xyMode(), kBound);
        QCOMPARE(window->setupDialog(), first);
        command(Command::RXM_SET_DISPLAY, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window->tuning()->xyMode(), kBound);
    }

    void setupSavesAndReportsTheMarkTone()
    {
        start({"-t", "-h", "0000A0F2"});
        window->openSetup();
        EngineSetupDialog *dialog = window->setupDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->mark->value(), 2125);
        dialog->mark->setValue(1275);
        dialog->accept();
        QTRY_VERIFY_WITH_TIMEOUT(host.has(Report::MMTTY_MARK, 1275), kBound);
        // The space tone lies above the mark by the shift: 1275 + 170 = 1445.
        QTRY_VERIFY_WITH_TIMEOUT(host.has(Report::MMTTY_SPACE, 1445), kBound);
        QCOMPARE(engine->parameters().rxMark, 1275);
        // Read afresh from the file, so it proves the save and not just the engine's own
        // parameters.
        const EngineSetup saved = EngineSetup::load(iniPath());
        QCOMPARE(saved.mark, 1275);
        QCOMPARE(saved.shift, 170);
        // The rest of the file is the host's and stays.
        QFile ini(iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.startsWith("; the host's comment\n[Define]\nSoundDevice=0\n"));
        QVERIFY(text.contains("InputDevice=loopback\n"));
        // Cancel changes nothing.
        window->openSetup();
        window->setupDialog()->mark->setValue(900);
        window->setupDialog()->reject();
        QCOMPARE(EngineSetup::load(iniPath()).mark, 1275);
        QCOMPARE(engine->parameters().rxMark, 1275);
    }

    void levelAndStateAreShown()
    {
        start({"-t", "-h", "0000A0F2"});
        window->refresh();
        QVERIFY(window->state()->text().startsWith(QStringLiteral("Receiving")));
        command(Command::RXM_SUSPEND, 1);
        QTRY_VERIFY_WITH_TIMEOUT(engine->suspended(), kBound);
        window->refresh();
        QVERIFY(window->state()->text().startsWith(QStringLiteral("Suspended")));
        // The spectrum the engine wrote into the block reaches the picture.
        writeInt(block->data(), Block::Spectrum + 4 * 10, 40);
        window->refresh();
        QCOMPARE(window->tuning()->spectrum().size(), std::size_t(1024));
        QCOMPARE(window->tuning()->spectrum()[10], 40);
    }
};

MORVANE_QTEST_MAIN(EngineWindowTest)
#include "EngineWindow_test.moc"
