/*
 * Checks how the engine's settings pass between an ini file, EngineSetup and EngineParameters. The
 * file tests write raw bytes to a temporary folder and compare the loaded struct or the saved
 * text, line ends included. The rest work in memory, on parameters there and back and on command
 * lines.
 */
#include "rttyengine/EngineSetup.h"

#include "rttyengine/EngineFace.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rttyengine;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Void because ASSERT_TRUE returns from the function it stands in; a failed open ends this helper,
// not the calling test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(EngineSetup, SavedValuesComeBackAndOtherLinesStay)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mmtty.ini");
    writeAll(path, "[Define]\r\nSoundDevice=3\r\nOther=x\r\n\r\n[Elsewhere]\r\nMark=9\r\n");
    EngineSetup s;
    s.mark = 1275;
    s.shift = 850;
    s.speedCenti = 7500;
    s.stopBits = 20;
    s.afc = s.notch = s.usos = true;
    s.squelchLevel = 640;
    s.soundDevice = 2;
    s.soundOutDevice = 15;
    s.soundStereo = 2;
    s.pttPort = "COM7";
    s.fskLine = fsk::KeyingLine::Dtr;
    s.txLevel = 80;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(EngineSetup::load(path), s);
    const QByteArray text = readAll(path);
    // Replaced in place, line end kept; the other sections untouched.
    EXPECT_TRUE(text.startsWith("[Define]\r\nSoundDevice=2\r\nOther=x\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("[Elsewhere]\r\nMark=9\r\n"));
    // The input had no [Engine], so save creates it, with bare line feeds although the older lines
    // end in CR LF.
    EXPECT_TRUE(text.contains("[Engine]\nMark=1275\n"));
    // A second save adds no second copy of a key.
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(readAll(path), text);
}

TEST(EngineSetup, BadValuesReadAsDefaults)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mmtty.ini");
    // Each value but the speed is one its key does not accept, some by a single step: device 16
    // where 15 is the last, COM65 after COM64, level 0 below 1.
    writeAll(path, "[Define]\nSoundDevice=16\nSoundStereo=x\n[Engine]\nMark=99\nShift=2000\n"
                   "StopBits=12\nAFC=2\nThreshold=-1\nPttPort=COM65\nTxLevel=0\nSpeed=4900\n"
                   "FskLine=CTS\n");
    EngineSetup expected;
    expected.speedCenti = 5000; // the nearest speed keyed
    EXPECT_EQ(EngineSetup::load(path), expected);
    EXPECT_EQ(EngineSetup::load(folder.filePath("missing.ini")), EngineSetup());
    EXPECT_EQ(cleanPortName(" com12 "), "COM12");
    EXPECT_EQ(cleanPortName("COM012"), "NONE");
}

TEST(EngineSetup, AppliedParametersKeepOtherSwitchesAndTonesInRange)
{
    EngineParameters p;
    p.switchWord = 1 << SwitchBit::Reverse | 1 << SwitchBit::Afc;
    EngineSetup s;
    s.mark = 3500;
    s.shift = 1000; // the space would pass 3900 Hz
    s.notch = true;
    const EngineParameters a = s.applied(p);
    // Reverse has no field in the setup and survives; Afc goes because s.afc is false; the one
    // notch field sets two bits, and USOS is on by default.
    EXPECT_EQ(a.switchWord,
              1 << SwitchBit::Reverse | 1 << SwitchBit::Notch | 1 << SwitchBit::NotchSecond
                  | 1 << SwitchBit::USOS);
    EXPECT_EQ(a.rxMark, 3500);
    // 3500 + 1000 would be 4500, so the space stops at 3900 and the shift becomes 3900 - 3500 =
    // 400.
    EXPECT_EQ(a.rxSpace, 3900);
    EXPECT_EQ(a.txShift, 400);
    EngineSetup back;
    back.takeParameters(a);
    EXPECT_TRUE(back.notch);
    EXPECT_FALSE(back.afc);
    EXPECT_EQ(back.shift, 400);
}

TEST(EngineWindowOption, CommandLineChoosesHowTheWindowStarts)
{
    const struct
    {
        QStringList arguments;
        EngineWindowOption option;
    } rows[] = {
        {{"-t", "-h", "0000A0F2"}, {true, true}},
        {{"-t", "-a", "-h", "0000A0F2"}, {true, false}},
        {{"-m", "-h", "0000A0F2"}, {false, false}},
        {{"-h", "0000A0F2"}, {false, false}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(engineWindowOption(row.arguments), row.option)
            << row.arguments.join(' ').toStdString();
}
