/*
 * Stands in for the monitor's surroundings: settings are plain members that a test assigns, and
 * what the monitor writes to rows and to the heard list is kept for later checks. MonitorTest
 * joins the inputs, both recorders and a fake engine through MonitorPorts, which a test passes to
 * the monitor with each call. Nothing is cleared between steps, so a test that needs empty records
 * assigns a new object.
 */
#pragma once

// Recording fakes of what the monitor writes to, and inputs that tests set.

#include "common/CommonTestFixture.h"
#include "monitor/BroadbandMonitor.h"
#include "pskengine/FakePskEngine.h"

#include <QStringList>
#include <functional>
#include <map>

namespace monitor {

// Every write as a line ("SetColor 10 255"), and the cells as they stand.
class RecordingRows final : public MonitorRows
{
public:
    QStringList writes;
    // Holds the last text per channel and cell; the order of writes is found in the list above.
    std::map<std::pair<int, QString>, QString> cells; // (channel, cell) -> text
    std::map<int, qint32> colours;

    void SetFrequency(qint16 n, const QString &t) override { set(n, "Frequency", t); }
    void SetQuality(qint16 n, const QString &t) override { set(n, "Quality", t); }
    void SetStrength(qint16 n, const QString &t) override { set(n, "Strength", t); }
    void SetCall1(qint16 n, const QString &t) override { set(n, "Call1", t); }
    void SetCall2(qint16 n, const QString &t) override { set(n, "Call2", t); }
    void SetData(qint16 n, const QString &t) override { set(n, "Data", t); }
    void SetColor(qint16 n, qint32 colour) override
    {
        // Colours have their own map, so cell() does not find them.
        colours[n] = colour;
        writes.append(QStringLiteral("SetColor %1 %2").arg(n).arg(colour));
    }
    QString cell(int n, const char *name) const
    {
        const auto it = cells.find({n, QString::fromLatin1(name)});
        return it == cells.end() ? QStringLiteral("<none>") : it->second;
    }

private:
    void set(qint16 n, const char *name, const QString &text)
    {
        cells[{n, QString::fromLatin1(name)}] = text;
        // For channel 10, name "Call1" and text "CQ" the line is "SetCall1 10 CQ". The text goes
        // in last, so a percent sign in it is not taken for a placeholder.
        writes.append(QStringLiteral("Set%1 %2 %3").arg(QLatin1String(name)).arg(n).arg(text));
    }
};

class RecordingHeard final : public MonitorHeard
{
public:
    QStringList reports;       // "K1ABC 14071.500 10 0 0 CQ"
    QStringList reinforcements;
    std::map<int, QString> data;
    // Optional hook that lets a test act in the middle of a write, for example by queuing another
    // character during a drain.
    std::function<void()> onSetData;

    void SetData(qint16 n, const QString &text) override
    {
        // Stored before the hook runs, so the hook already sees the new text.
        data[n] = text;
        if (onSetData)
            onSetData();
    }
    void ReportStation(const QString &call, const QString &frequency, const QString &channel,
                       const QString &quality, const QString &strength,
                       const QString &withCall) override
    {
        // Empty fields keep their separators: a missing frequency shows as two spaces in a row,
        // and the position of the later fields holds.
        reports.append(QStringList{call, frequency, channel, quality, strength, withCall}.join(' '));
    }
    void ReinforceStation(const QString &call) override { reinforcements.append(call); }
};

class FakeInputs final : public MonitorInputs
{
public:
    // With the defaults a signal at 1500 Hz is reported as 14071.500, since sideband 1 adds audio
    // to the dial; -1 means no sideband.
    qint16 squelch = 25, start = 5, stop = 15, timeout = 2, side = 1;
    double dialKHz = 14070, transmitDialKHz = 14070;
    float offsetHz = 0;
    bool visible = true, scroll = true;

    qint16 squelchLevel() const override { return squelch; }
    qint16 startTrigger() const override { return start; }
    qint16 stopTrigger() const override { return stop; }
    qint16 timeoutMinutes() const override { return timeout; }
    qint16 sideband() const override { return side; }
    double transceiverKHz(bool followTransmitting) const override
    {
        // Two dials let a test see which one the monitor asked for.
        return followTransmitting ? transmitDialKHz : dialKHz;
    }
    float pskOffsetHz() const override { return offsetHz; }
    bool channelMonitorVisible() const override { return visible; }
    bool scrolling() const override { return scroll; }
};

// A fresh monitor on the recording engine, fakes and a fresh log.
class MonitorTest : public CommonTest
{
protected:
    pskengine::FakePskEngine engine;
    FakeInputs inputs;
    RecordingRows rows;
    RecordingHeard heard;
    BroadbandMonitor monitor;
    // Declared after the objects it is built from, because members are initialized in the order of
    // declaration.
    MonitorPorts ports{engine, inputs, rows, heard};

    // The log's program-error lines.
    QStringList errors() const { return logLines().filter(QStringLiteral("program error")); }
};

} // namespace monitor
