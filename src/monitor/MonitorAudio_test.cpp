#include "monitor/MonitorAudioFixture.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "platform/CallJournal.h"
#include "platform/Numbers.h"

#include <map>
#include <set>

using monitor::MonitorForm;
using Cell = MonitorForm::Cell;

namespace {

struct Heard
{
    const char *call;
    double hz;
    qint16 channel;
};
constexpr Heard kStations[] = {
    {"K1ABC", 498, 8},   {"DL2XYZ", 872, 13}, {"JA1QQQ", 1366, 20},
    {"VK3ZZZ", 1800, 26}, {"G4TST", 2653, 38},
};

} // namespace

TEST_F(MonitorAudioTest, FiveStationsCallingAtOnceAreEachCapturedOnTheirChannel)
{
    monitor::BandAudio band;
    for (const Heard &h : kStations)
        band.stations.push_back({QString::fromLatin1(h.call), h.hz, 0, {}});
    const std::vector<float> audio = monitor::makeBandAudio(band);
    startMonitor(audio);
    MonitorForm *form = MonitorForm::loaded();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    std::set<int> red;
    // The frequency each station row shows as its station stops: later
    // noise above the squelch may move a fading channel's AFC.
    std::map<int, QString> frequencyAtEnd;
    onStep = [&] {
        for (qint16 ch = 3; ch <= 49; ++ch) {
            const qint32 colour = form->colour(ch);
            if (colour == 0x0000FF)
                red.insert(ch);
            if (colour == 0xFF0000 && !frequencyAtEnd.count(ch))
                frequencyAtEnd[ch] = form->cell(ch, Cell::Frequency);
        }
    };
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
        const double khz = platform::textToDouble(frequencyAtEnd[h.channel]).valueOr(0);
        EXPECT_NEAR(khz, 14070 + h.hz / 1000, 0.003);
        // Reported twice, on its channel.
        const monitor::HeardRow *row = list.find(QString::fromLatin1(h.call));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->count, "02");
        EXPECT_EQ(row->chan, QString::number(h.channel));
        EXPECT_EQ(row->with, "CQ");
    }
    EXPECT_EQ(list.size(), int(std::size(kStations)));
    // Noise crosses the default squelch now and then, so an empty row may
    // flicker; it captures nothing.
    for (qint16 ch = 3; ch <= 49; ++ch) {
        if (byChannel.count(ch))
            continue;
        SCOPED_TRACE(ch);
        EXPECT_EQ(form->cell(ch, Cell::Call1), " ");
        EXPECT_EQ(form->cell(ch, Cell::Call2), " ");
    }
    // No row's text holds another station's call.
    for (const Heard &row : kStations) {
        const QString data =
            heard.cell(QString::fromLatin1(row.call), monitor::HeardForm::HeardColumn::Data);
        for (const Heard &h : kStations) {
            if (&h != &row) {
                EXPECT_FALSE(data.contains(QLatin1String(h.call))) << data.toStdString();
            }
        }
    }
    psk::PSKXcvr::Disable();
}
