// The engine's side of the tuning display and the RTTY panel: the pictures
// drawn from the engine's block, the radio frequencies and their retune,
// the band segments and the RF scale, and what shows while the engine runs.
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "logging/OutgoingSpot.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/Numbers.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "rtty/protocol/EngineProtocol.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
namespace Block = rttyengine::Block;

// Runs the real main window against a fake engine program and checks what the user, the radio and
// the suite would see. A test calls start(), writes numbers and ready flags into the shared block,
// and sends a level report through refresh(), which makes the module draw; then it reads pixels,
// captions or sent commands. start() comes before the other helpers, because the program, the
// block and the transceiver exist only after it. It ends with forget(), so that command checks
// begin after the start-up traffic.
class EngineDisplayTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        // The server and the active channel outlive a single window, so they are reset here before
        // the base class takes the window down.
        suitelinks::DDEServer::unload();
        RTTYXcvr::SetActiveChannel(0);
        MainWindowTest::TearDown();
    }
    // RTTY with the engine running and its first switch report taken; the
    // transceiver connected when asked for.
    MorvaneMain &start(bool withTransceiver = false)
    {
        if (withTransceiver) {
            // Left null when no transceiver is asked for; sent() then must not be called.
            transceiver = &addTransceiver();
            // A mode no operating mode is chosen for: the stored mode starts.
            transceiver->setItem("DDEServer", "RadioMode", "USB");
        }
        // Made before the window, because the engine is started through this launcher while the
        // window comes up.
        program = std::make_unique<FakeEngineProgram>(engineLauncher);
        MorvaneMain &main = startShown("1");
        FakeEngineProgram::completeStart(main);
        // Reports all switch bits as clear, so tests turn on the ones they need.
        report(main, rttyengine::Report::MMTTY_SWITCH, 0);
        // A shift of 170 puts the space tone at 2295 for a mark of 2125, the pair the frequency
        // tests count on.
        config::setRttyText(config::RttyText::Shift, "170");
        MMTTYModule::SetDefaultFrequencies();
        forget();
        return main;
    }
    void report(MorvaneMain &main, int code, qint32 value)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(program->window()->report(code, value));
        // Delivers what the report posted before the timer is looked at.
        QCoreApplication::sendPostedEvents();
        // Runs the pending timer handler by hand, so that a test does not wait for real time to
        // pass.
        if (main.rtty().MMTTYLevelTimer.isActive())
            main.rtty().MMTTYLevelTimer_Timer();
    }
    // Sets the starting point for later command checks. The transceiver's list is not emptied; its
    // present length is stored and sent() skips that many entries.
    void forget()
    {
        program->commands();
        program->window()->clear();
        if (transceiver)
            mark = transceiver->executes().size();
    }
    // The commands the transceiver got since forget(), without their leading parts.
    QStringList sent() const
    {
        QStringList commands;
        // Drops the first word and then three more characters, so that a plain command such as
        // qsy14079.83 is left to compare.
        for (const QString &e : transceiver->executes().mid(mark))
            commands << e.section(' ', 1).mid(3);
        return commands;
    }
    static void sideband(bool usb)
    {
        // Option 2 selects USB and 0 selects LSB; the save that follows makes the module take the
        // choice.
        config::selectRttyOption(config::RttyOption::EngineMode, usb ? 2 : 0);
        MMTTYModule::SaveRTTYXcvrModeSetting();
    }
    // Asks for the address at each use, so no test holds on to an old one.
    static unsigned char *block() { return MMTTYModule::SharedBlock(); }
    static void flag(std::size_t offset, qint32 value) { rttyengine::writeInt(block(), offset, value); }
    // Fills the spectrum with one value, four bytes to the bin, which gives a row of one colour
    // apart from the traces.
    static void spectrum(qint32 value)
    {
        for (std::size_t i = 0; i < 1024; ++i)
            rttyengine::writeInt(block(), Block::Spectrum + 4 * i, value);
    }
    // A level report: the bar, then what the engine flagged.
    void refresh(MorvaneMain &main) { report(main, rttyengine::Report::MMTTY_LEVEL, 100); }
    static tuning::PictureBox &waterfall(MorvaneMain &main) { return *main.tuning().Waterfall; }
    // The newest waterfall row. A spectrum trace runs the full height, so the same pixel shows it
    // in that view too.
    static QRgb row0(MorvaneMain &main, int x)
    {
        return waterfall(main).picture().pixel(x, 0);
    }
    // Works out a trace's pixel apart from the drawing code, for a view without zoom or pan. A box
    // 512 wide with a scale of 1024 gives 0.5 * 0.995 = 0.4975, so position 400 falls on pixel
    // 199.
    static int tonePixel(MorvaneMain &main, int tone)
    {
        const tuning::PictureBox &w = waterfall(main);
        const float xf = float(w.width()) / float(w.scaleWidth()) * 0.995f;
        return int(std::nearbyint(MMTTYModule::GetFreqPos(tone) * double(xf)));
    }

    std::unique_ptr<FakeEngineProgram> program;
    // Not owned here; set by start(true) only.
    platform::FakePartner *transceiver = nullptr;
    // How many of the transceiver's entries are older than the last forget().
    qsizetype mark = 0;
};

TEST_F(EngineDisplayTest, OnlyAFlagOfOneDrawsAndTheFlagIsClearedAfterDrawing)
{
    MorvaneMain &main = start();
    waterfall(main).clearPicture(Qt::white);
    // QImage shares its data until one side is written, so this copy keeps the old picture while
    // the box goes on drawing.
    const QImage before = waterfall(main).picture();
    spectrum(0);
    // Two is not zero but does not mean ready either: nothing may be drawn and the flag must stay
    // for whoever set it.
    flag(Block::SpectrumReady, 2);
    refresh(main);
    EXPECT_EQ(waterfall(main).picture(), before);
    EXPECT_EQ(rttyengine::readInt(block(), Block::SpectrumReady), 2);

    flag(Block::SpectrumReady, 1);
    refresh(main);
    EXPECT_EQ(rttyengine::readInt(block(), Block::SpectrumReady), 0);
    // A spectrum of zeros takes palette entry 0. Pixel 5 lies away from the tones, so no trace
    // covers it.
    EXPECT_EQ(row0(main, 5), qRgb(0, 0, 0)) << "a new row of the weakest colour";
    EXPECT_EQ(waterfall(main).picture().pixel(5, 1), qRgb(255, 255, 255)) << "the old row moved down";

    // Spectrum: the whole picture goes black first.
    config::selectRttyOption(config::RttyOption::RcvDisplay, 1);
    // White again, so that black at (5, 5) can only come from clearing the whole picture and not
    // from an earlier row.
    waterfall(main).clearPicture(Qt::white);
    flag(Block::SpectrumReady, 1);
    refresh(main);
    EXPECT_EQ(waterfall(main).picture().pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(rttyengine::readInt(block(), Block::SpectrumReady), 0);
}

TEST_F(EngineDisplayTest, TracesFollowNetAndTheirWidth)
{
    MorvaneMain &main = start();
    config::setBackgroundOptimization(1); // white edges, apart from the black row
    // Far from the receive tones at 2125 and 2295; otherwise the receive traces, drawn later,
    // would hide the red ones.
    MMTTYModule::SetTransmitTones(1000, 1170);
    // tonePixel() and the drawing both read stored positions, so these are brought up to date
    // after the tones change.
    MMTTYModule::UpdateFreqPos();
    const QRgb receive = display::toQColor(display::PSKDisplay::GetPaneColor(0)).rgb();
    const QRgb red = qRgb(255, 0, 0);
    spectrum(0);

    // Width 1 becomes a half width of 0, the case without edges.
    config::loadRttySlider(config::RttySlider::TraceWidth, 1);
    main.rtty().MMTTYNet->setChecked(false);
    flag(Block::SpectrumReady, 1);
    refresh(main);
    const int mark = tonePixel(main, 0);
    EXPECT_EQ(row0(main, mark), receive);
    EXPECT_EQ(row0(main, mark - 1), qRgb(0, 0, 0)) << "one pixel, no edges";
    EXPECT_EQ(row0(main, mark + 1), qRgb(0, 0, 0));
    EXPECT_EQ(row0(main, tonePixel(main, 2)), red);

    // Width 8 becomes a half width of 7: edges at 7 pixels to either side and the receive colour
    // up to 6.
    config::loadRttySlider(config::RttySlider::TraceWidth, 8);
    flag(Block::SpectrumReady, 1);
    refresh(main);
    EXPECT_EQ(row0(main, mark - 7), qRgb(255, 255, 255));
    EXPECT_EQ(row0(main, mark - 6), receive);
    EXPECT_EQ(row0(main, mark + 6), receive);
    EXPECT_EQ(row0(main, mark + 7), qRgb(255, 255, 255));

    // Covers both ways to lose the transmit traces: first ticked and enabled, then unticked and
    // disabled. The receive trace has to stay in both.
    for (const bool netTicked : {true, false}) {
        main.rtty().MMTTYNet->setChecked(netTicked);
        main.rtty().MMTTYNet->setEnabled(netTicked); // ticked, or its box disabled
        // 0 is the waterfall and 1 the spectrum.
        for (const int display : {0, 1}) {
            config::selectRttyOption(config::RttyOption::RcvDisplay, qint16(display));
            flag(Block::SpectrumReady, 1);
            refresh(main);
            EXPECT_NE(row0(main, tonePixel(main, 2)), red) << netTicked << display;
            EXPECT_EQ(row0(main, tonePixel(main, 0)), receive) << netTicked << display;
        }
    }
}

TEST_F(EngineDisplayTest, TheXYScopePlotsAllPairsAndMirrorsWhenReversed)
{
    MorvaneMain &main = start();
    tuning::PictureBox &xy = *main.rtty().XYDisplay;
    // Half the size in whole pixels, near enough to the centre that InitializeXYDisplay stores as
    // a float.
    const int cx = xy.width() / 2;
    const int cy = xy.height() / 2;
    // Writes the same pair 512 times, so a complete plot lights one small spot; the flag is set
    // once the data is in place.
    const auto frame = [](qint32 x, qint32 y) {
        for (std::size_t i = 0; i < 512; ++i) {
            rttyengine::writeInt(block(), Block::XYFirst + 4 * i, x);
            rttyengine::writeInt(block(), Block::XYSecond + 4 * i, y);
        }
        flag(Block::XYReady, 1);
    };
    // With full scale at 20000, x lands at 95 percent of the half width. For a centre of 100 that
    // is pixel 195, and y lies 50 pixels below the middle.
    frame(19000, 10000);
    refresh(main);
    EXPECT_EQ(rttyengine::readInt(block(), Block::XYReady), 0);
    // All 512 pairs are equal, so a dot here would mean that some entries were not read from the
    // block.
    EXPECT_EQ(xy.picture().pixel(cx, cy), qRgb(0, 0, 0)) << "no stale dots at the centre";
    // Uses cx for the vertical distance too, because the scope takes a single scale from its
    // width.
    const int below = cy + int(std::nearbyint(cx / 20000.0 * 10000));
    EXPECT_NE(xy.picture().pixel(cx + int(std::nearbyint(cx / 20000.0 * 19000)), below),
              qRgb(0, 0, 0));

    config::setRttyCheck(config::RttyCheck::XYDisplayReversed, true);
    // The block is written again because drawing cleared the flag.
    frame(19000, 10000);
    refresh(main);
    const int above = cy - int(std::nearbyint(cx / 20000.0 * 10000));
    EXPECT_NE(xy.picture().pixel(cx + int(std::nearbyint(cx / 20000.0 * 19000)), above),
              qRgb(0, 0, 0));
    // The mirrored spot must replace the first one, so its old place has to be black.
    EXPECT_EQ(xy.picture().pixel(cx + int(std::nearbyint(cx / 20000.0 * 19000)), below),
              qRgb(0, 0, 0));
}

TEST_F(EngineDisplayTest, ABlockOfRandomBytesDrawsInsideThePictures)
{
    MorvaneMain &main = start();
    // A fixed seed repeats the same bytes in each run, so a failure can be reproduced.
    QRandomGenerator random(55);
    for (const int display : {0, 1, 0, 1}) {
        config::selectRttyOption(config::RttyOption::RcvDisplay, qint16(display));
        // Covers the range from the spectrum to the end of the second XY array, giving values of
        // any size and sign.
        for (std::size_t i = Block::Spectrum; i < Block::XYSecond + Block::XYBytes; ++i)
            block()[i] = static_cast<unsigned char>(random.bounded(256));
        // Set after the random bytes, so that both pictures are certain to be drawn.
        flag(Block::SpectrumReady, 1);
        flag(Block::XYReady, 1);
        refresh(main);
        EXPECT_EQ(rttyengine::readInt(block(), Block::SpectrumReady), 0);
        EXPECT_EQ(rttyengine::readInt(block(), Block::XYReady), 0);
        // Comes at the end of the pass: the first one draws without this zoom and the other three
        // with it, which covers both views zoomed.
        display::PSKDisplay::SetHZoom(4);
    }
    // The drawing runs inside trapErrors, so an exception would not end the test by itself; the
    // log is searched for it instead.
    EXPECT_TRUE(logTexts().filter("program error").isEmpty());
}

// --- Radio frequencies ----------------------------------------------------------------

TEST_F(EngineDisplayTest, TheCaptionsArePublishedToTheSuiteAndTheSpot)
{
    MorvaneMain &main = start();
    suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    sideband(false);
    // With net on, the transmit caption is expected to equal the receive caption.
    MMTTYModule::SetSwitch(EngineWord::NetBit, true);
    main.frequency.XCVR_RXFreq->setText("14080.000");
    main.frequency.QSOFrequency->setText("14080.000");
    MMTTYModule::UpdateReceiveFrequency();
    // LSB subtracts the mark tone: 14080 - 2.125 = 14077.875 kHz.
    EXPECT_EQ(main.rtty().RTTYReceiveFreq->text(), "14,077.875");
    EXPECT_EQ(main.rtty().RTTYXmitFreq->text(), "14,077.875");
    // The suite gets the same frequency in MHz, with six decimals and no thousands separator.
    EXPECT_EQ(server.RXFreq->text(), "14.077875");
    EXPECT_EQ(server.Freq->text(), "14.077875");
    // The spot rounds to one decimal: 14077.875 becomes 14,077.9.
    EXPECT_EQ(logging::OutgoingSpot::instance().Freq->text(), "14,077.9");
    // The suite's "newentry" finds the receive frequency by the label's name.
    const QLabel *named = main.findChild<QLabel *>("RTTYReceiveFreq");
    ASSERT_NE(named, nullptr);
    // The caption has a comma for the thousands, which the reading side must accept.
    EXPECT_DOUBLE_EQ(platform::textToDouble(named->text()).valueOr(0), 14077.875);

    sideband(true);
    MMTTYModule::UpdateReceiveFrequency();
    // USB adds the upper tone, 2125 + 170 = 2295 Hz, so the caption is 14080 + 2.295.
    EXPECT_EQ(main.rtty().RTTYReceiveFreq->text(), "14,082.295");

    // With the modem's pane active the transmit caption is its own.
    RTTYXcvr::SetActiveChannel(1);
    // Marker text that would be overwritten if the update touched the caption.
    main.rtty().RTTYXmitFreq->setText("modem's");
    MMTTYModule::UpdateReceiveFrequency();
    EXPECT_EQ(main.rtty().RTTYXmitFreq->text(), "modem's");
    RTTYXcvr::SetActiveChannel(0);

    // No transceiver frequency in LSB: a negative caption publishes nothing.
    sideband(false);
    main.frequency.XCVR_RXFreq->setText("");
    // Kept from the last valid update, to show that the negative result 0 - 2.125 reaches the
    // caption but not the suite.
    const QString published = server.RXFreq->text();
    MMTTYModule::UpdateReceiveFrequency();
    EXPECT_EQ(main.rtty().RTTYReceiveFreq->text(), "-2.125");
    EXPECT_EQ(server.RXFreq->text(), published);
}

TEST_F(EngineDisplayTest, ComputeXcvrFreqPutsTheWantedSignalOnTheOptimalTones)
{
    MorvaneMain &main = start();
    sideband(false);
    // Away from the optimum on purpose, so that a result based on the present tones would differ.
    MMTTYModule::SetReceiveTones(1000, 1170);
    forget();
    // The dial must stand 2.125 kHz above the signal in LSB: 14077.875 + 2.125 = 14080.
    EXPECT_NEAR(MMTTYModule::ComputeXcvrFreq(14077.875), 14080.0, 1e-9);
    // The call does more than compute: it also moves the receive tones to the optimum.
    EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), 2125.0f);
    EXPECT_EQ(main.rtty().RTTYReceiveFreq->text(), "14,077.875");
    const auto posted = program->commands();
    // The engine has to be told the new mark as well; forget() above removed the earlier tone
    // traffic from this list.
    EXPECT_NE(std::find(posted.begin(), posted.end(), rttyengine::FakeMMTTYEngine::Received{9, 2125}), posted.end());
}

TEST_F(EngineDisplayTest, OptRetunesSoThatTheSignalLandsOnTheOptimalOffset)
{
    MorvaneMain &main = start(true);
    // In USB the signal is at 14080 + 1.955 + 0.170 = 14082.125, and taking off the optimal 2.295
    // gives 14079.83. In LSB it is at 14080 - 2.3 = 14077.7, and adding 2.125 gives 14079.825.
    const struct
    {
        bool usb;
        float mark;
        qint16 channel;
        const char *qsy;
    } rows[] = {{true, 1955, 0, "qsy14079.83"},
                {false, 2300, 0, "qsy14079.825"},
                // The decoder's pane retunes as the engine's does.
                {false, 2300, 2, "qsy14079.825"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.usb << " " << row.channel);
        sideband(row.usb);
        RTTYXcvr::SetActiveChannel(row.channel);
        main.frequency.XCVR_RXFreq->setText("14080.000");
        // Set again in each pass, because the retune before it left the tones at the optimum.
        MMTTYModule::SetReceiveTones(row.mark, row.mark + 170);
        forget();
        // The press comes before the click, as with a real mouse, and hands over the shift keys
        // that the click goes by.
        main.rtty().RTTYOptimalOffsetCmd_MouseDown(0);
        main.rtty().RTTYOptimalOffsetCmd_Click();
        EXPECT_EQ(sent(), QStringList(row.qsy));
        EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), 2125.0f);
        EXPECT_FLOAT_EQ(MMTTYModule::GetSpaceFreq(), 2295.0f);
    }
    RTTYXcvr::SetActiveChannel(0);

    // AFC is off during the retune; Ctrl alone keeps it off.
    for (const qint16 shift : {qint16(2), qint16(0)}) {
        // Shift value 2 stands for Ctrl alone and 0 for no key; AFC starts switched on both times,
        // so the result depends on the key.
        main.rtty().MMTTYAFCEnabledCheck->setChecked(true);
        MMTTYModule::SetSwitch(EngineWord::AFCBit, true);
        main.rtty().RTTYOptimalOffsetCmd_MouseDown(shift);
        main.rtty().RTTYOptimalOffsetCmd_Click();
        EXPECT_EQ(MMTTYModule::SwitchIsSet(EngineWord::AFCBit), shift != 2) << shift;
    }

    // A split transceiver on its sub VFO leaves split around the retune.
    config::setSetupCheck(config::SetupCheck::SplitEnabled, 1);
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    client.RadioSplit.setText("1");
    // VFO 1 is the sub VFO and expects split off, the retune, then split on, in that order. VFO 0
    // expects the retune alone, although split is on there too.
    for (const auto &[vfo, expected] :
         {std::pair{"1", QStringList({"setsplitOFF", "qsy14079.825", "setsplitON"})},
          {"0", QStringList({"qsy14079.825"})}}) {
        client.RadioVFO.setText(vfo);
        // The signal must be off the optimum again, since the previous retune centred it.
        MMTTYModule::SetReceiveTones(2300, 2470);
        forget();
        MMTTYModule::SetOptimalRcvFrequency(false);
        EXPECT_EQ(sent(), expected) << vfo;
    }
}

// --- Band segments and the scale ------------------------------------------------------

TEST_F(EngineDisplayTest, TheBandFileDefinesSegmentsAndReportsDamagedRecords)
{
    start();
    const QString folder = platform::joinPath(platform::userFolder(), "Databases");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(platform::joinPath(folder, "RTTYBands.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file gives MHz and the limits come back in kHz: 14.080 becomes 14080. The lower case 2m
    // must be recognised, and 11M is a band the module does not know.
    file.write("\"20M\",14.080,14.099\n\"2m\",144.1,144.15\n\"11M\",27.0,27.1\n");
    file.close();
    prompts.clear();
    MMTTYModule::InitializeBandLimits();
    EXPECT_EQ(MMTTYModule::BandLimits(5), (std::pair<qint32, qint32>{14080, 14099}));
    EXPECT_EQ(MMTTYModule::BandLimits(11), (std::pair<qint32, qint32>{144100, 144150}));
    // Index 3 is the 40M band, which this file leaves out.
    EXPECT_FALSE(MMTTYModule::BandLimits(3).has_value());
    EXPECT_TRUE(prompts.asked().isEmpty()) << "an unknown band is skipped silently";

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"20M\",abc,14.099\n\"40M\",7.040,7.050\n");
    file.close();
    // The answer is queued first, because the question is asked while the file is being read.
    prompts.answerNext(1);
    MMTTYModule::InitializeBandLimits();
    ASSERT_EQ(prompts.asked().size(), 1);
    // Compares only the beginning, which names the file and the band; further text may follow.
    EXPECT_TRUE(prompts.asked().front().text.startsWith(
        "error while reading RTTY band segment definition file " + file.fileName() +
        " entry for 20M"));
    // One damaged record must not stop the reading: the line after it still counts.
    EXPECT_EQ(MMTTYModule::BandLimits(3), (std::pair<qint32, qint32>{7040, 7050}));

    // No file at all: only the debug line.
    ASSERT_TRUE(file.remove());
    // The default file and, below, the share folder are taken out of reach too, so that no other
    // copy can stand in for the missing one.
    QFile::remove(platform::joinPath(folder, "DefaultRTTYBands.txt"));
    QTemporaryDir empty;
    platform::setShareFolderOverride(empty.path());
    prompts.clear();
    MMTTYModule::InitializeBandLimits();
    // Put back at once, because the override is global and would reach later code.
    platform::setShareFolderOverride({});
    EXPECT_TRUE(prompts.asked().isEmpty());
    // The 40M limits from the last reading must be gone, not kept from before.
    EXPECT_FALSE(MMTTYModule::BandLimits(3).has_value());
    EXPECT_FALSE(logTexts().filter("MMTTYModule.InitializeBandLimits: unable to open").isEmpty());
}

TEST_F(EngineDisplayTest, TheScaleLabelsTheRadioFrequencyAndKeepsItsDrawingWhileTheEngineIsOff)
{
    MorvaneMain &main = start();
    tuning::PictureBox &strip = *main.tuning().Frequency;
    // Red sits in the low byte of these colour numbers. tickAt() looks for this exact red.
    config::setSubbandColor(0, 0x0000FF); // red
    config::setSubbandColor(1, 0x00FF00);
    sideband(true);
    main.frequency.XCVR_RXFreq->setText("14080.000");
    MMTTYModule::SetCurrentBandIndexValue(-1);
    MMTTYModule::DrawFrequencyScale();
    // A tick stands one unit right of its column, a pixel wide.
    const auto tickAt = [&strip](int column, double height) {
        const int x = strip.toPixelX(column + 1);
        const int y = strip.toPixelY(strip.scaleHeight() - height);
        for (int px = std::max(x - 1, 0); px <= x + 1; ++px)
            if (strip.picture().pixel(px, y) == qRgb(255, 0, 0))
                return true;
        return false;
    };
    // A probe at 15 finds ticks of 20 and misses those of 10; a probe at 8 finds both. The two
    // heights together prove how tall a tick is.
    EXPECT_TRUE(tickAt(0, 15)) << "a 20-high tick at 14080";
    // One kHz spans 256 columns here, so column 128 is the 500 Hz mark.
    EXPECT_TRUE(tickAt(256, 15)) << "the next kHz";
    EXPECT_FALSE(tickAt(128, 15)) << "500 Hz ticks are 10 high";
    EXPECT_TRUE(tickAt(128, 8));

    // LSB without a transceiver frequency: audio, from the passband's top
    // plus the offset.
    sideband(false);
    config::setRttyText(config::RttyText::ModeOffset0, "100");
    main.frequency.XCVR_RXFreq->setText("");
    MMTTYModule::DrawFrequencyScale();
    // The expected start of 4.1 is 4 kHz for the top of the passband plus the offset of 100 Hz.
    EXPECT_FALSE(
        logTexts().filter("MMTTYModule.DrawFrequencyScale, DisplayFrequency = 4.1,").isEmpty())
        << logTexts().filter("DisplayFrequency").join('\n').toStdString();
    config::setRttyText(config::RttyText::ModeOffset0, "0");

    // Engine not enabled: the old drawing stays.
    main.modes.setMode(common::OperatingMode::PSK31);
    // Leaving RTTY has to switch the module off, or the comparison below would prove nothing.
    ASSERT_FALSE(MMTTYModule::GetEnabled());
    const QImage before = strip.picture();
    {
        // Blocks the field's change signals, so that the direct call below is the only thing that
        // could redraw the scale.
        const QSignalBlocker quiet(main.frequency.XCVR_RXFreq);
        main.frequency.XCVR_RXFreq->setText("7040");
    }
    MMTTYModule::DrawFrequencyScale();
    EXPECT_EQ(strip.picture(), before);
}

// --- Window options and visibility ----------------------------------------------------

TEST_F(EngineDisplayTest, ThePanelsEngineControlsShowOnlyWhileTheEngineRuns)
{
    MorvaneMain &main = start();
    // isHidden() reports the widget's own state, so a parent that is not on screen does not change
    // the answer.
    EXPECT_FALSE(main.rtty().RTTYOptimalOffsetCmd->isHidden());
    EXPECT_FALSE(main.rtty().MMTTYSignalStrengthControl->isHidden());
    for (const qint16 mode : {1, 2})
        EXPECT_FALSE(config::pttModeAvailable(mode)) << "the engine keys RTS or DTR itself";
    // Only modes 1 and 2 are withdrawn; the others must stay on offer.
    for (const qint16 mode : {0, 3, 4})
        EXPECT_TRUE(config::pttModeAvailable(mode)) << mode;
    EXPECT_TRUE(config::mmttyConfigCmdAvailable(0));

    // The mode changes first, because the call below chooses by it whether the tuning display
    // stays.
    main.modes.setMode(common::OperatingMode::CW);
    MMTTYModule::SetMMTTYControlVisibility(false);
    EXPECT_TRUE(main.tuning().Waterfall->isHidden());
    EXPECT_TRUE(main.tuning().Frequency->isHidden());
    EXPECT_TRUE(main.tuning().TuningFrame->isHidden());
    EXPECT_TRUE(main.rtty().RTTYOptimalOffsetCmd->isHidden());
    EXPECT_TRUE(main.rtty().XYDisplay->isHidden());
    EXPECT_TRUE(config::pttModeAvailable(1));
    // The configuration commands go with the engine, while the keying modes come back.
    EXPECT_FALSE(config::mmttyConfigCmdAvailable(1));

    main.modes.setMode(common::OperatingMode::PSK63);
    MMTTYModule::SetMMTTYControlVisibility(false);
    // The same call in a PSK mode must bring the tuning display back after CW hid it.
    EXPECT_FALSE(main.tuning().Waterfall->isHidden());
    EXPECT_FALSE(main.tuning().Frequency->isHidden());
    EXPECT_FALSE(main.tuning().TuningFrame->isHidden());
}

TEST_F(EngineDisplayTest, AWindowOptionChangedInRttyRestartsTheEngineWithIt)
{
    // Written before the window opens, so that the first launch already reads it; start() is not
    // used for that reason.
    platform::settingsFor("Morvane").setValue("MMTTY", "MMTTYEngineWindowEnabled", "1");
    program = std::make_unique<FakeEngineProgram>(engineLauncher);
    MorvaneMain &main = startShown("1");
    FakeEngineProgram::completeStart(main);

    // Only the leading arguments are compared; what follows them does not matter here.
    ASSERT_EQ(engineLauncher.launches.back().arguments.mid(0, 2), (QStringList{"-t", "-h"}));
    config::setRttyCheck(config::RttyCheck::OnTop, false);
    // Changing the option asks the running engine to go. The fake then leaves, the check notices
    // it, and the second start is completed by hand.
    program->leave();
    MMTTYModule::CheckForMMTTYTermination();
    FakeEngineProgram::completeStart(main);
    ASSERT_EQ(engineLauncher.launches.size(), 2u);
    // The new launch must carry the changed option: -a has joined the arguments.
    EXPECT_EQ(engineLauncher.launches.back().arguments.mid(0, 3),
              (QStringList{"-t", "-a", "-h"}));

    // Outside RTTY the change is only saved; the next start takes it.
    main.modes.setMode(common::OperatingMode::CW);
    // Outside RTTY the check has to be made available before it can be changed.
    config::setRttyCheckAvailable(config::RttyCheck::EngineWindow, true);
    config::setRttyCheck(config::RttyCheck::EngineWindow, false);
    EXPECT_EQ(platform::settingsFor("Morvane").value("MMTTY", "MMTTYEngineWindowEnabled"), "0");
    // Still two launches, so the change started nothing.
    EXPECT_EQ(engineLauncher.launches.size(), 2u);
}

// The RTTY frames and the tuning frame with the engine's controls: each
// control inside its frame and clear of its neighbours.
TEST_F(EngineDisplayTest, TheEnginesControlsStandWholeInTheirFrames)
{
    MorvaneMain &main = start();
    // Collects the faults instead of stopping at the first, so one run names all the controls that
    // stand wrong.
    QStringList faults;
    for (QWidget *frame : {static_cast<QWidget *>(main.rtty().RTTYReceiveFrame),
                           static_cast<QWidget *>(main.rtty().RTTYTransmitFrame),
                           static_cast<QWidget *>(main.tuning().TuningFrame)}) {
        QList<QWidget *> shown;
        // Direct children only, because their geometry is given in the frame's own coordinates.
        // Controls hidden in this state may overlap others, so they are left out.
        for (QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(frame) && w->width() > 0 && w->height() > 0)
                shown << w;
        for (int a = 0; a < shown.size(); ++a) {
            if (!QRect(QPoint(0, 0), frame->size()).contains(shown[a]->geometry()))
                faults << "outside: " + shown[a]->objectName() + " " + frame->objectName();
            // Starting at a + 1 compares each pair once and no control with itself. Rectangles
            // that only touch do not count as intersecting.
            for (int b = a + 1; b < shown.size(); ++b)
                if (shown[a]->geometry().intersects(shown[b]->geometry()))
                    faults << "overlap: " + shown[a]->objectName() + "/" +
                                  shown[a]->metaObject()->className() + " and " +
                                  shown[b]->objectName() + "/" + shown[b]->metaObject()->className();
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_FALSE(main.rtty().XYDisplay->isHidden());
    EXPECT_FALSE(main.rtty().RTTYReceiveFreq->isHidden());
    // Saves a picture of the window for viewing when the variable names a file; otherwise this
    // does nothing, and the result of the test does not depend on it.
    if (const QByteArray shots = qgetenv("MORVANE_RTTY_SHOT"); !shots.isEmpty())
        main.grab().save(QString::fromLocal8Bit(shots));
}

} // namespace
} // namespace rtty
