// The QSO info panel: a pane change with all 48 fields filled, at most
// 30 ms; the panel's head, at most 0.5 ms; the start-up lists with 499 DXCC
// records, at most 50 ms, and the DXCC reader alone over the same file, at
// most 5 ms; a key in the callsign box, from the key event to the text
// shown, at most 5 ms. Offscreen, no partner connected, temporary folders.
// Google Benchmark prints the times; the program then checks the slowest of
// 20 more runs and exits 1 when over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/SettingsStore.h"
#include "qsoinfo/DXCCList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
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
    "is judged, exit status 1 when over.\n"
    "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";

mainwindow::MorvaneMain &window()
{
    return mainwindow::MorvaneMain::instance();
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
        if (edit != m.LookupField[0] && edit != m.LookupField[13] && edit->parent() == &m)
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

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    writeDXCCList(home.home.path());
    config::loadWindow();
    window().show();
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
    partners.release();
    std::printf("SetReceivePane slowest: %.2f ms (limit 30)\n", pane);
    std::printf("UpdateQSOInfoCaption slowest: %.3f ms (limit 0.5)\n", head);
    std::printf("start-up lists, 499 DXCC records, slowest: %.2f ms (limit 50)\n", lists);
    std::printf("DXCC reader, 499 records, slowest: %.2f ms (limit 5)\n", reader);
    std::printf("a key in the callsign box, slowest: %.2f ms (limit 5)\n", key);
    return judged(pane <= 30 && head <= 0.5 && lists <= 50 && reader <= 5 && key <= 5);
}
