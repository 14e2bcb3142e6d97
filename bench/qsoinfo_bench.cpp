// The QSO info panel: a pane change with all 48 fields filled, at most
// 30 ms; the panel's head, at most 0.5 ms; the start-up lists with 499 DXCC
// records, at most 50 ms, and the DXCC reader alone over the same file, at
// most 5 ms; a key in the callsign box, from the key event to the text
// shown, at most 5 ms; while the lookup application stalls "prefixlookup"
// for 10 s, no gap between a 10 ms timer's ticks above 100 ms. Offscreen,
// a lookup fake answering at once (but for that stall), temporary folders.
// The user-defined items: a whole set of 48 parameters with eight 100-entry
// lists, from the timer's tick to the lists filled, at most 20 ms; the key
// filter alone, at least 1,000,000 calls/s. The copy window: a click that
// appends to 10,000 characters of notes, at most 5 ms.
// The panel's layout with 12 rows: the geometry alone, at most 50 us; the
// whole layout on the window, at most 5 ms; "Enable All Rows" from rows 1 to
// 3, with its nine row handlers, window resizes and layouts, at most 150 ms.
// Google Benchmark prints the times; the program then checks the slowest of
// 20 more runs and exits 1 when over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/FakePartner.h"
#include "platform/SettingsStore.h"
#include "display/ReceivePanes.h"
#include "mainwindow/Timers.h"
#include "qsoinfo/DXCCList.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/PanelGeometry.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char kUsage[] =
    "usage: qsoinfo_bench [Google Benchmark options]\n"
    "The QSO info panel, offscreen: a pane change with every field filled (limit 30 ms),\n"
    "the panel's head (0.5 ms), the start-up lists with 499 DXCC records (50 ms), the\n"
    "DXCC reader alone (5 ms), a key in the callsign box (5 ms); the slowest of 20 runs\n"
    "is judged; while the lookup stalls 10 s, the widest gap between a 10 ms timer's\n"
    "ticks (100 ms); a whole set of user-defined items with eight 100-entry lists (20 ms);\n"
    "the items' key filter (1,000,000 calls/s); a copy-window click appending to 10,000\n"
    "characters of notes (5 ms); the panel's geometry with 12 rows (0.05 ms), its whole\n"
    "layout on the window (5 ms), \"Enable All Rows\" from rows 1 to 3 (150 ms).\n"
    "Exit status 1 when over.\n"
    "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";

mainwindow::MorvaneMain &window()
{
    return mainwindow::MorvaneMain::instance();
}

// How long the lookup fake keeps "prefixlookup" waiting, in ms; 0 answers
// at once. It waits as a partner's reply is awaited: events run, input waits.
int &lookupStallMs()
{
    static int ms = 0;
    return ms;
}

platform::FakePartner &addLookup(platform::FakePartners &fakes)
{
    platform::FakePartner &p = fakes.add("Globerin");
    for (const char *item : {"DDECommand", "DXCCPrefix", "DXCCID", "Cont", "CQ", "ITU", "IOTA",
                             "Primary", "Secondary", "Region", "LotW", "SpotPrefix", "TimeZone",
                             "eQSLAG", "Grid"})
        p.setItem("DDEServer", item, "");
    p.setItem("DDEServer", "AsyncLookupQueueCount", "0");
    for (const char *item : {"Distance", "LPDistance", "AntPath", "RotorHeading"})
        p.setItem("GloberinMain", item, "");
    p.onExecute = [](const QString &, const QString &command) {
        if (lookupStallMs() <= 0 || !command.startsWith("003prefixlookup"))
            return;
        QEventLoop wait;
        QTimer::singleShot(lookupStallMs(), Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return p;
}

void changePane();

struct StalledChange
{
    double tookMs = 0;       // the pane change, stall included
    double widestGapMs = 0;  // between a 10 ms timer's ticks meanwhile
};

// A pane change whose full lookup the lookup application keeps waiting for
// `stallMs`, with a 10 ms timer ticking throughout.
StalledChange stalledPaneChange(int stallMs)
{
    display::PSKDisplay::SetAsyncLookup(false);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 widest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        widest = std::max(widest, now - last);
        last = now;
    });
    lookupStallMs() = stallMs;
    clock.start();
    tick.start();
    changePane();
    const qint64 took = clock.elapsed();
    widest = std::max(widest, took - last);
    lookupStallMs() = 0;
    return {double(took), double(widest)};
}

QByteArray &dxccText()
{
    static QByteArray text;
    return text;
}

// Every text, list and box of the panel that a pane keeps, each pane's own.
void fillPanel(int pane)
{
    mainwindow::MorvaneMain &m = window();
    mainwindow::QSOFields &f = m.qsoFields;
    for (QLineEdit *edit : m.findChildren<QLineEdit *>()) {
        if (edit != m.LookupField[0] && edit != m.LookupField[13] && (edit->parent() == &m || edit->parent() == m.QSOInfoFrame[1]))
            edit->setText(edit->objectName() + QString::number(pane));
    }
    m.Callsign->setText("DL1ABC/" + QString::number(pane));
    m.LookupField[0]->setText("230");
    for (QComboBox *box : {f.LookupProvince, f.LookupDXCCPrefix, f.LookupCont, f.AntPathCombo})
        box->setCurrentIndex(2 + pane);
    for (QCheckBox *box : {f.QSLRequested, f.BuroCheck, m.LotWMemberCheck, m.eQSLMemberCheck})
        box->setChecked(pane != 1);
}

void changePane()
{
    static qint16 pane = 0;
    pane = qint16((pane + 1) % 3);
    display::PSKDisplay::SetReceivePane(pane);
}

void BM_SetReceivePane(benchmark::State &state)
{
    for (auto _ : state)
        changePane();
}
BENCHMARK(BM_SetReceivePane)->Unit(benchmark::kMillisecond);

void caption()
{
    display::PSKDisplay::UpdateQSOInfoCaption();
}

void BM_UpdateQSOInfoCaption(benchmark::State &state)
{
    window().LookupField[2]->setText("-9.5");
    for (auto _ : state)
        caption();
}
BENCHMARK(BM_UpdateQSOInfoCaption)->Unit(benchmark::kMicrosecond);

void startupLists()
{
    namespace D = display::PSKDisplay;
    D::InitializeBandCombo();
    D::InitializeStateProvinceCombos();
    D::InitializeContCombo();
    D::InitializeAntPathCombo();
    D::InitializeDXCCCombo();
}

void BM_StartupLists(benchmark::State &state)
{
    for (auto _ : state)
        startupLists();
}
BENCHMARK(BM_StartupLists)->Unit(benchmark::kMillisecond);

void readList()
{
    benchmark::DoNotOptimize(qsoinfo::readDXCCList(dxccText()));
}

void BM_DXCCReader(benchmark::State &state)
{
    for (auto _ : state)
        readList();
}
BENCHMARK(BM_DXCCReader)->Unit(benchmark::kMicrosecond);

void callsignKey()
{
    QLineEdit *box = window().Callsign;
    if (box->text().size() > 10)
        box->clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k");
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k");
    QCoreApplication::sendEvent(box, &release);
}

void BM_CallsignKey(benchmark::State &state)
{
    for (auto _ : state)
        callsignKey();
}
BENCHMARK(BM_CallsignKey)->Unit(benchmark::kMicrosecond);

// 48 parameters: six kinds for each of the eight items, every one a list
// of 100 entries.
const QString &udfRecord()
{
    static const QString record = [] {
        using suitelinks::DDECommon::EncodeField;
        QString all;
        for (int i = 0; i < 8; ++i) {
            QString list;
            for (int e = 0; e < 100; ++e)
                list += EncodeField(QStringLiteral("e%1").arg(e), QStringLiteral("entry %1").arg(e));
            const QString n = QString::number(i);
            all += EncodeField("UDFCaption-" + n, "item " + n) +
                   EncodeField("UDFDefault-" + n, "entry 7") + EncodeField("UDFStyle-" + n, "List") +
                   EncodeField("UDFPathname-" + n, list) + EncodeField("UDFAlign-" + n, "C") +
                   EncodeField("UDFInitialize-" + n, "1");
        }
        return all;
    }();
    return record;
}

void conveyUDFSet()
{
    qint16 cancel = 1;
    suitelinks::DDEServer::instance().Form_LinkExecute(
        QStringLiteral("006conveyalludfparameters") + udfRecord(), cancel);
}

void udfTick()
{
    mainwindow::Timers::instance().UDFSettingsDDETimer_Timer();
}

void BM_UDFSettings(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        conveyUDFSet();
        state.ResumeTiming();
        udfTick();
    }
}
BENCHMARK(BM_UDFSettings)->Unit(benchmark::kMillisecond);

qint64 udfKeys(int calls)
{
    namespace Udf = qsoinfo::UserDefinedFieldsModule;
    const QString text = QStringLiteral("12,5");
    qint64 sum = 0;
    for (int i = 0; i < calls; ++i)
        sum += Udf::ProcessUDFKeystroke(qint16(i & 7), qint16(32 + (i % 95)), text);
    return sum;
}

void BM_UDFKeystroke(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(udfKeys(1000));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UDFKeystroke)->Unit(benchmark::kMicrosecond);

// Pane 1 has "dl1abc" selected and right-pressed; the notes hold 10,000
// characters.
void prepareCopy()
{
    mainwindow::MorvaneMain &m = window();
    m.qsoFields.Notes->setText(QString(10000, QLatin1Char('n')));
    QTextEdit *pane = m.panes().Display[1];
    pane->setPlainText(QStringLiteral("cq de dl1abc k"));
    QTextCursor cursor(pane->document());
    cursor.setPosition(6);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    m.panes().Display_MouseDown(1, 2, 0, 5, 5);
}

void copyToNotes()
{
    qsoinfo::Dispatcher::instance().CopyCmd[11]->click();
}

void BM_CopyToNotes(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        prepareCopy();
        state.ResumeTiming();
        copyToNotes();
    }
}
BENCHMARK(BM_CopyToNotes)->Unit(benchmark::kMicrosecond);

qsoinfo::PanelChoices allRows()
{
    qsoinfo::PanelChoices choices;
    choices.rowEnabled.fill(true);
    choices.listStyle[2] = true;
    choices.duplicateCount = 1;
    return choices;
}

void BM_QSOInfoPanelGeometry(benchmark::State &state)
{
    const qsoinfo::PanelChoices choices = allRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(qsoinfo::QSOInfoPanelGeometry(choices));
}
BENCHMARK(BM_QSOInfoPanelGeometry)->Unit(benchmark::kMicrosecond);

void setRows(bool all)
{
    auto &boxes = qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable;
    for (int row = 4; row <= 12; ++row)
        boxes[std::size_t(row)]->setChecked(all);
}

void BM_ResizeQSOInfoPanel(benchmark::State &state)
{
    setRows(true);
    for (auto _ : state)
        display::PSKDisplay::ResizeQSOInfoPanel();
}
BENCHMARK(BM_ResizeQSOInfoPanel)->Unit(benchmark::kMillisecond);

void enableAllRows()
{
    qsoinfo::QSOInfoLayout::instance().EnableAllCmd->click();
}

void BM_EnableAllRows(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        setRows(false);
        state.ResumeTiming();
        enableAllRows();
    }
}
BENCHMARK(BM_EnableAllRows)->Unit(benchmark::kMillisecond);

// The slowest of `run` over 20 rounds, each prepared untimed.
double slowestPreparedMs(const std::function<void()> &prepare, const std::function<void()> &run)
{
    double slowest = 0;
    for (int i = 0; i < fullOrShort(20, 2); ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

double slowestMs(const std::function<void()> &run)
{
    double slowest = 0;
    for (int i = 0; i < fullOrShort(20, 2); ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

// 499 records in our list's form, beside a database the settings name.
void writeDXCCList(const QString &folder)
{
    QByteArray text;
    for (int i = 1; i <= 499; ++i)
        text += "\"P" + QByteArray::number(i) + "\"," + QByteArray::number(i) + ",\"Entity "
                + QByteArray::number(i) + ", somewhere\"\r\n";
    dxccText() = text;
    QFile file(folder + "/DXCC.txt");
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    platform::settingsFor("Globerin").setValue("DXCCDatabase", "DXCCDatabasePathname",
                                               folder + "/DXCC.mdb");
}

// The offscreen platform cannot raise the copy window; it says so at every
// showing, which would bury the figures.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support raise()"))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    BenchPartners partners;
    platform::FakePartners fakes{partners.bus};
    addLookup(fakes);
    writeDXCCList(home.path());
    config::loadWindow();
    window().show();
    suitelinks::PSKDDEClient::Initialize();
    if (!suitelinks::PSKDDEClient::ServerConnected(common::Server::Lookup))
        std::printf("the lookup fake is not connected\n");
    startupLists();
    fillPanel(0);
    display::PSKDisplay::SetReceivePane(1);
    fillPanel(1);
    display::PSKDisplay::SetReceivePane(2);
    fillPanel(2);
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double pane = slowestMs(changePane);
    const double head = slowestMs(caption);
    const double lists = slowestMs(startupLists);
    const double reader = slowestMs(readList);
    const double key = slowestMs(callsignKey);
    const double udfSet = slowestPreparedMs(conveyUDFSet, udfTick);
    const bool listsFilled = window().qsoFields.CaptureUDFCombo[7]->count() == 100;
    const double copy = slowestPreparedMs(prepareCopy, copyToNotes);
    const qsoinfo::PanelChoices choices = allRows();
    QElapsedTimer geometryTimer;
    const int geometryRuns = fullOrShort(10000, 100);
    geometryTimer.start();
    for (int i = 0; i < geometryRuns; ++i)
        benchmark::DoNotOptimize(qsoinfo::QSOInfoPanelGeometry(choices));
    const double geometryUs = double(geometryTimer.nsecsElapsed()) / 1e3 / geometryRuns;
    const double geometryWorstUs =
        slowestMs([&] { benchmark::DoNotOptimize(qsoinfo::QSOInfoPanelGeometry(choices)); }) * 1e3;
    setRows(true);
    const double resize = slowestMs(display::PSKDisplay::ResizeQSOInfoPanel);
    const double enableAll = slowestPreparedMs([] { setRows(false); }, enableAllRows);
    QElapsedTimer keyTimer;
    keyTimer.start();
    const int keyCalls = fullOrShort(2000000, 100000);
    benchmark::DoNotOptimize(udfKeys(keyCalls));
    const double keysPerSecond = keyCalls / (double(keyTimer.nsecsElapsed()) / 1e9);
    const int stall = fullOrShort(10000, 300);
    const StalledChange stalled = stalledPaneChange(stall);
    partners.release();
    fakes.clear();
    std::printf("SetReceivePane slowest: %.2f ms (limit 30)\n", pane);
    std::printf("UpdateQSOInfoCaption slowest: %.3f ms (limit 0.5)\n", head);
    std::printf("start-up lists, 499 DXCC records, slowest: %.2f ms (limit 50)\n", lists);
    std::printf("DXCC reader, 499 records, slowest: %.2f ms (limit 5)\n", reader);
    std::printf("a key in the callsign box, slowest: %.2f ms (limit 5)\n", key);
    std::printf("lookup stalled %d ms, pane change took %.0f ms: widest gap between 10 ms ticks "
                "%.0f ms (limit 100)\n",
                stall, stalled.tookMs, stalled.widestGapMs);
    std::printf("user-defined items, 48 parameters, eight 100-entry lists, slowest: %.2f ms "
                "(limit 20)%s\n",
                udfSet, listsFilled ? "" : " - the lists were not filled");
    std::printf("user-defined items' key filter: %.0f calls/s (at least 1000000)\n",
                keysPerSecond);
    std::printf("copy-window click appending to 10,000 characters of notes, slowest: %.2f ms "
                "(limit 5)\n",
                copy);
    std::printf("QSOInfoPanelGeometry, 12 rows: %.2f us on average, slowest %.2f us (limit 50)\n",
                geometryUs, geometryWorstUs);
    std::printf("ResizeQSOInfoPanel, 12 rows, slowest: %.2f ms (limit 5)\n", resize);
    std::printf("\"Enable All Rows\" from rows 1 to 3, slowest: %.2f ms (limit 150)\n", enableAll);
    // A change that did not wait for the stall measured nothing.
    const bool stallSeen = stalled.tookMs >= stall;
    if (!stallSeen)
        std::printf("the pane change did not wait for the stalled lookup\n");
    return judged(pane <= 30 && head <= 0.5 && lists <= 50 && reader <= 5 && key <= 5 &&
                  stallSeen && stalled.widestGapMs <= 100 && listsFilled && udfSet <= 20 &&
                  keysPerSecond >= 1e6 && copy <= 5 && geometryWorstUs <= 50 && resize <= 5 &&
                  enableAll <= 150);
}
