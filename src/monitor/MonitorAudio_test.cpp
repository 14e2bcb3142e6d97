/*
 * Plays synthesized band recordings through the real engine and checks what the monitor makes of
 * them: the channel rows, the list of heard stations and the text moved into a pane. The tests
 * build audio from the shared station table, start the program on it, and advance audio and timers
 * together with runSeconds() or step(). Results are read from the live forms, so the program must
 * be started before these are fetched.
 */
#include "monitor/MonitorAudioFixture.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "platform/CallJournal.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"

#include <QTextEdit>
#include <QTreeWidget>

#include <map>
#include <set>

using monitor::MonitorForm;
using Cell = MonitorForm::Cell;

namespace {

// A station's audio offset from the dial and the monitor channel expected to capture it: 498 Hz at
// a dial of 14070 kHz is 14070.498 kHz, on channel 8.
struct Heard
{
    const char *call;
    double hz;
    qint16 channel;
};
// The order matters to the second test, which takes JA1QQQ by its index, 2.
constexpr Heard kStations[] = {
    {"K1ABC", 498, 8},   {"DL2XYZ", 872, 13}, {"JA1QQQ", 1366, 20},
    {"VK3ZZZ", 1800, 26}, {"G4TST", 2653, 38},
};

} // namespace

TEST_F(MonitorAudioTest, FiveStationsCallingAtOnceAreEachCapturedOnTheirChannel)
{
    monitor::BandAudio band;
    // The start time is 0 for all of them, so the five signals overlap throughout their calls.
    for (const Heard &h : kStations)
        band.stations.push_back({QString::fromLatin1(h.call), h.hz, 0, {}});
    const std::vector<float> audio = monitor::makeBandAudio(band);
    startMonitor(audio);
    MonitorForm *form = MonitorForm::loaded();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    // Row colours change as the audio runs, so red is collected at each step; at the end it may be
    // gone again.
    std::set<int> red;
    // The frequency each station row shows as its station stops: later
    // noise above the squelch may move a fading channel's AFC.
    std::map<int, QString> frequencyAtEnd;
    // Runs at the end of each step and refers to locals of this test, so no step may follow once
    // the body has returned.
    onStep = [&] {
        for (qint16 ch = 3; ch <= 49; ++ch) {
            // The lowest byte is red, so 0x0000FF is red and 0xFF0000 is blue.
            const qint32 colour = form->colour(ch);
            if (colour == 0x0000FF)
                red.insert(ch);
            // The count test keeps the first frequency seen in blue; later steps do not overwrite
            // it.
            if (colour == 0xFF0000 && !frequencyAtEnd.count(ch))
                frequencyAtEnd[ch] = form->cell(ch, Cell::Frequency);
        }
    };
    // Samples divided by 8000 give the recording's seconds; the extra second lets the last
    // characters come through.
    runSeconds(double(audio.size()) / 8000 + 1);

    std::map<int, const Heard *> byChannel;
    for (const Heard &h : kStations)
        byChannel[h.channel] = &h;
    const monitor::HeardForm &heard = *monitor::HeardForm::loaded();
    const monitor::StationsHeard &list = const_cast<monitor::HeardForm &>(heard).stations();
    for (const Heard &h : kStations) {
        SCOPED_TRACE(h.call);
        EXPECT_TRUE(red.count(h.channel));
        EXPECT_EQ(form->cell(h.channel, Cell::Call1), "CQ");
        EXPECT_EQ(form->cell(h.channel, Cell::Call2), h.call);
        // A channel that never turned blue yields an empty text, which reads as 0 and fails the
        // range check below. The tolerance of 0.003 kHz is 3 Hz.
        const double khz = platform::textToDouble(frequencyAtEnd[h.channel]).valueOr(0);
        EXPECT_NEAR(khz, 14070 + h.hz / 1000, 0.003);
        // Reported twice, on its channel.
        const monitor::HeardRow *row = list.find(QString::fromLatin1(h.call));
        ASSERT_NE(row, nullptr);
        // The count is text with a leading zero, so it is compared as "02" and not as a number.
        EXPECT_EQ(row->count, "02");
        EXPECT_EQ(row->chan, QString::number(h.channel));
        EXPECT_EQ(row->with, "CQ");
    }
    // The size shows that noise or a garbled call added no further station.
    EXPECT_EQ(list.size(), int(std::size(kStations)));
    // Noise crosses the default squelch now and then, so an empty row may
    // flicker; it captures nothing.
    for (qint16 ch = 3; ch <= 49; ++ch) {
        if (byChannel.count(ch))
            continue;
        SCOPED_TRACE(ch);
        // An unused cell holds one space, not an empty text.
        EXPECT_EQ(form->cell(ch, Cell::Call1), " ");
        EXPECT_EQ(form->cell(ch, Cell::Call2), " ");
    }
    // No row's text holds another station's call.
    for (const Heard &row : kStations) {
        const QString data =
            heard.cell(QString::fromLatin1(row.call), monitor::HeardForm::HeardColumn::Data);
        for (const Heard &h : kStations) {
            // Comparing addresses skips the station's own row, which naturally holds its call.
            if (&h != &row) {
                EXPECT_FALSE(data.contains(QLatin1String(h.call))) << data.toStdString();
            }
        }
    }
    psk::PSKXcvr::Disable();
}

// Stored on, the monitor comes up with PSK: its channels run in the engine
// from the start, without the operator ticking its box again.
TEST_F(MonitorAudioTest, AStartWithTheMonitorStoredOnOpensEveryChannelAndCaptures)
{
    // Stored before startIn(), because the start itself must pick the settings up. For the same
    // reason startMonitor() is not used here: it would switch the monitor on by other means.
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("BroadbandDecode", "MonitorEnable", "1");
    store.setValue("BroadbandDecode", "MonitoringChannels", "1");
    const Heard &station = kStations[2];
    monitor::BandAudio band;
    band.stations.push_back({QString::fromLatin1(station.call), station.hz, 0, {}});
    const std::vector<float> audio = monitor::makeBandAudio(band);
    useFileInput(audio);
    sampleWithoutDrawing(startIn("0"));
    ASSERT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    ASSERT_EQ(psk::PSKXcvr::state().Sideband, 1);

    EXPECT_EQ(psk::PSKXcvr::MonitorState(), 1);
    // Collecting the channels makes a failure list all that are wrong, not just the first.
    std::vector<int> notListening;
    for (qint16 ch = 3; ch <= 49; ++ch) {
        const auto set = real->receiveChannel(ch);
        // No audio has run yet, so AFC has had no chance to move a channel and the centre
        // frequency can be compared exactly.
        if (!set.enabled || set.frequencyHz != monitor::CenterFreq(ch, 1))
            notListening.push_back(ch);
    }
    EXPECT_EQ(notListening, std::vector<int>());
    MonitorForm *form = MonitorForm::loaded();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());

    runSeconds(double(audio.size()) / 8000 + 1);
    EXPECT_EQ(form->cell(station.channel, Cell::Call2), station.call);
    const monitor::HeardForm &heard = *monitor::HeardForm::loaded();
    EXPECT_EQ(heard.cell(QString::fromLatin1(station.call), monitor::HeardForm::HeardColumn::Chan),
              QString::number(station.channel));
    psk::PSKXcvr::Disable();
}

// JA1QQQ's row moved into pane 0 after the CQs: the pane takes the monitored
// text, channel 0 its frequency, and the station's next over reaches the pane
// on channel 0.
TEST_F(MonitorAudioTest, AHeardStationMovesIntoPaneZeroAndItsNextOverFollows)
{
    const QString over = "QRL? DE JA1QQQ PSE K";
    const double cqSeconds = monitor::transmissionSeconds(monitor::callingText("JA1QQQ"));
    monitor::BandAudio band;
    for (const Heard &h : kStations)
        band.stations.push_back({QString::fromLatin1(h.call), h.hz, 0, {}});
    // The second over starts 5 s after the calls end. The run below stops 1.5 s after them, which
    // leaves 3.5 s in which to move the station.
    band.stations.push_back({"JA1QQQ", 1366, cqSeconds + 5, over});
    const std::vector<float> audio = monitor::makeBandAudio(band);
    mainwindow::MorvaneMain &main = startMonitor(audio);
    psk::PSKXcvr::SelectActiveChannel(0, false);
    runSeconds(band.leadSeconds + cqSeconds + 1.5);

    monitor::HeardForm &heard = *monitor::HeardForm::loaded();
    using Col = monitor::HeardForm::HeardColumn;
    ASSERT_EQ(heard.HeardList->topLevelItemCount(), int(std::size(kStations)));
    for (const Heard &h : kStations) {
        const QString call = QString::fromLatin1(h.call);
        SCOPED_TRACE(h.call);
        EXPECT_EQ(heard.cell(call, Col::Chan), QString::number(h.channel));
        EXPECT_EQ(heard.cell(call, Col::With), "CQ");
        EXPECT_EQ(heard.cell(call, Col::Count), "02");
        // Text that is no number reads as 0 and so fails the lower bound as well.
        EXPECT_GE(platform::textToInt32(heard.cell(call, Col::Qual)).valueOr(0), 10);
        EXPECT_GE(platform::textToInt32(heard.cell(call, Col::Strength)).valueOr(0), 10);
        EXPECT_NEAR(platform::textToDouble(heard.cell(call, Col::Frequency)).valueOr(0),
                    14070 + h.hz / 1000, 0.003);
    }

    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < heard.HeardList->topLevelItemCount(); ++i) {
        if (heard.HeardList->topLevelItem(i)->text(Col::Call) == "JA1QQQ")
            row = heard.HeardList->topLevelItem(i);
    }
    ASSERT_NE(row, nullptr);
    // The row is made current first, then the handlers run in the order of a double click: press,
    // click, double click.
    heard.HeardList->setCurrentItem(row);
    heard.HeardList_MouseDown(Qt::LeftButton, 0, row);
    heard.HeardList_Click();
    heard.HeardList_DblClick("JA1QQQ");
    const QTextEdit &pane = *main.panes().Display[0];
    EXPECT_TRUE(pane.toPlainText().contains("CQ DE JA1QQQ JA1QQQ K")) << pane.toPlainText().toStdString();
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 0);
    EXPECT_EQ(main.Callsign->text(), "JA1QQQ");
    step(); // the engine reports the channel's frequency
    EXPECT_NEAR(psk::PSKXcvr::state().ReceiveFrequencyHz[0], 1366, 3);

    // Runs what is left of the recording. The step already taken above makes this end up to 200 ms
    // past it.
    runSeconds(double(audio.size()) / 8000 - (band.leadSeconds + cqSeconds + 1.5));
    const QString text = pane.toPlainText();
    const qsizetype at = text.lastIndexOf(over);
    ASSERT_GE(at, 0) << text.toStdString();
    // Nothing but white space may follow, so noise after the over has not been printed into the
    // pane.
    EXPECT_TRUE(text.mid(at + over.size()).trimmed().isEmpty()) << text.toStdString();
    // Every character of the over in pane 0's colour.
    const qint32 colour = display::PSKDisplay::GetPaneColor(0);
    const QColor expected(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (qsizetype i = 0; i < over.size(); ++i) {
        QTextCursor cursor(pane.document());
        // charFormat() describes the character before the cursor, so the character at index i
        // needs position i + 1.
        cursor.setPosition(int(at + i + 1));
        EXPECT_EQ(cursor.charFormat().foreground().color(), expected) << i;
    }
    psk::PSKXcvr::Disable();
}
