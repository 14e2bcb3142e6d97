#include "decoder/CharacterFraming.h"

#include "decoder/SavedTextFile.h"

#include <algorithm>
#include <cmath>

namespace decoder {

namespace {

constexpr int kStopCountCap = 80;

void post(const DecodeSinks &sinks, char16_t ch)
{
    sinks.output.PostToHost(HostCode::MMTTY_CHAR, static_cast<std::int32_t>(ch));
}

} // namespace

const std::array<char16_t, 64> &BaudotTable()
{
    static const std::array<char16_t, 64> table = [] {
        std::array<char16_t, 64> t{};
        const char16_t *letters = u" E\0A SIU\nDRJNFCKTZLWHYPQOBG\0MXV\0";
        const char16_t *figures = u" 3\0- \0" u"87\n$4',!:(5+)2#6019?&\0./;\0";
        for (int i = 0; i < 32; ++i) {
            t[i] = letters[i];
            t[32 + i] = figures[i];
        }
        return t;
    }();
    return table;
}

double LevelCollection::mean() const
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum / count;
}

double LevelCollection::largest() const
{
    double top = 0.0;
    for (int i = 0; i < count; ++i)
        top = std::max(top, values[i]);
    return top;
}

void SnrHistory::store(double db)
{
    values[index] = db;
    index = (index + 1) % 8;
}

double SnrHistory::trimmedMean() const
{
    double sum = 0.0;
    double top = values[0];
    double bottom = values[0];
    for (const double v : values) {
        sum += v;
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    return (sum - top - bottom) / 6.0;
}

void FramingState::countStopSample(bool capped)
{
    if (!capped || StopHistory[StopSlot] <= kStopCountCap)
        ++StopHistory[StopSlot];
}

int CharacterPeriodB(int stopLength)
{
    if (stopLength >= 61 && stopLength <= 71)
        return 66;
    if (stopLength >= 47 && stopLength <= 53)
        return 50;
    if (stopLength >= 38 && stopLength <= 46)
        return 41;
    if (stopLength >= 30 && stopLength <= 37)
        return 34;
    return 0;
}

int CharacterPeriodSelectiv(int stopLength)
{
    if (stopLength >= 55 && stopLength <= 71)
        return stopLength;
    if (stopLength >= 47 && stopLength <= 54)
        return 50;
    if (stopLength >= 38 && stopLength <= 46)
        return 41;
    if (stopLength >= 30 && stopLength <= 37)
        return 34;
    return 0;
}

void StartStep(FramingState &f, const DecodeSinks &sinks)
{
    if (f.SkipStopUpdate == 1) {
        f.SkipStopUpdate = 0;
        f.StopHistory[f.StopSlot] = f.StopLength;
    } else {
        int sum = 0;
        int smallest = 1000;
        int largest = 0;
        for (const int v : f.StopHistory) {
            sum += v;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        f.StopLength = (sum - smallest - largest) / 6 + 1;
        const int rate = sinks.state.settings.SampleRate.load();
        if (rate > 0)
            sinks.output.SetStatusText(3, QString::asprintf("%2.2dmS ", f.StopLength * 8000 / rate));
    }
    f.StopSlot = (f.StopSlot + 1) % 8;
    f.StopHistory[f.StopSlot] = 0;
}

void DataBitStep(FramingState &f, int bit, int d0, double m, double s, double markMinAround,
                 double spaceMinAround)
{
    const int value = d0 == 0 ? 1 : 0; // 1 mark
    if (value == 1) {
        f.CharCode += 1 << bit;
        f.MarkSignals.add(m);
    } else {
        f.SpaceSignals.add(s);
    }
    if (value == f.PreviousBit) {
        if (value == 1)
            f.SpaceNoise.add(spaceMinAround);
        else
            f.MarkNoise.add(markMinAround);
    }
    f.PreviousBit = value;
}

void DecodeCharacter(FramingState &f, SharedDecodeState &shared, const DecodeSinks &sinks)
{
    int code = f.CharCode;
    if (code == 0) {
        if (shared.BlankCount < 10)
            code = 4;
        shared.BlankCount += 5;
    } else if (shared.BlankCount > -20) {
        --shared.BlankCount;
    }

    char16_t ch = 0;
    const bool unshift = code == 4 && sinks.state.settings.UnshiftOnSpace.load() != 0;
    if (unshift || code == kLettersShift) {
        shared.FigureShift = 0;
        ch = BaudotTable()[code];
    } else if (code == kFiguresShift) {
        shared.FigureShift = 32;
        ch = BaudotTable()[code];
    } else {
        ch = BaudotTable()[code + shared.FigureShift];
    }

    if (ch != 0 && sinks.state.run.SaveTextOn.load() == 1 && sinks.savedText)
        sinks.savedText->WriteDecodedChar(ch);
    f.CharCode = 0;
    if (ch == 0)
        return;

    if (f.SquelchOpen == 0 && sinks.state.settings.SquelchOn.load() == 1) {
        for (int i = 1; i < 4; ++i)
            f.HeldChars[i] = f.HeldChars[i + 1];
        f.HeldChars[4] = ch;
        return;
    }
    if (f.HeldChars[1] != 0) {
        for (int i = 0; i < 5; ++i)
            if (f.HeldChars[i] != 0)
                post(sinks, f.HeldChars[i]);
        for (int i = 1; i < 5; ++i)
            f.HeldChars[i] = 0;
    }
    if ((ch == u'\n' || ch == u' ') && f.LastChar == ch)
        return;
    post(sinks, ch);
    f.LastChar = ch;
}

void SnrStep(FramingState &f, SharedDecodeState &shared, const DecodeSinks &sinks)
{
    const double markNoise = f.MarkNoise.mean();
    const double spaceNoise = f.SpaceNoise.mean();
    const double markSignal = f.MarkSignals.largest();
    const double spaceSignal = f.SpaceSignals.largest();
    if (markNoise > 0.0 && markSignal > 0.0)
        f.MarkSnrHistory.store(20.0 * std::log10(markSignal / markNoise) - 9.5);
    if (spaceNoise > 0.0 && spaceSignal > 0.0)
        f.SpaceSnrHistory.store(20.0 * std::log10(spaceSignal / spaceNoise) - 9.5);
    f.MarkSignals.clear();
    f.SpaceSignals.clear();
    f.MarkNoise.clear();
    f.SpaceNoise.clear();

    const double p = f.MarkSnrHistory.trimmedMean();
    const double o = f.SpaceSnrHistory.trimmedMean();
    const double a = (p + o) / 2.0;
    if (a > 4.0)
        f.SquelchOpen = 1;
    else if (a < 1.0)
        f.SquelchOpen = 0;

    shared.DecoderSnr = std::max(0.0, std::max(p, o));
    if (std::trunc(p) <= -1000.0)
        sinks.output.SetStatusText(1, QStringLiteral("Sig to Noise"));
    else
        sinks.output.SetStatusText(
            1, QString::asprintf("%2.2d dB S/N", static_cast<int>(shared.DecoderSnr)));
}

} // namespace decoder
