#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

namespace decoder {

// Decode modes as stored in DecodeMode.
namespace Mode {
constexpr int Flutter = 0;
constexpr int Selectiv = 1;
constexpr int Spread = 2;
constexpr int Flat = 3;
} // namespace Mode

// Transmit modes as stored in TxMode: three by sound card, two by COM port.
namespace TxModes {
constexpr int Afsk = 0;
constexpr int Dook = 1;
constexpr int PseudoFsk = 2;
constexpr int Fsk = 3;
constexpr int TinyFsk = 4;
inline bool bySoundCard(int mode)
{
    return mode >= Afsk && mode <= PseudoFsk;
}
} // namespace TxModes

// 264 samples a bit at every speed: 12000, 13200 or 19800 samples a second.
int SampleRateForBaudIndex(int baudIndex);

// The settings record every thread reads while it runs. The fields that the
// receive chain reads are atomics, so a store from the GUI thread is picked
// up at the reader's next use. Defaults are those of an empty settings file.
struct DecoderSettings
{
    std::atomic<double> MarkTone{2125.0};  // Hz
    std::atomic<double> SpaceTone{2295.0}; // Hz
    std::atomic<int> BaudIndex{0};
    std::atomic<int> SampleRate{12000}; // decoder samples a second
    std::atomic<int> InputDevice{0};
    std::atomic<int> OutputDevice{0};
    std::atomic<int> RxChannel{0}; // 0 mono, 1 left, 2 right
    std::atomic<int> TxChannel{0}; // 0 both, 1 left only, 2 right only
    std::atomic<int> RxPath{0};    // 0 Selectiv rule, 1 the others; read as stored
    std::atomic<int> TxMode{TxModes::Afsk};
    std::atomic<int> FilterFlag{0}; // 1 in Spread
    std::atomic<int> DecodeMode{Mode::Flutter};
    std::atomic<int> DisplayWidth{331}; // spectrum bins = pixels, odd, 115..331
    std::atomic<int> SquelchOn{1};
    std::atomic<int> AfcOff{0};
    std::atomic<int> Reverse{0};
    std::atomic<int> UnshiftOnSpace{1}; // a space returns the framing to letters
    std::atomic<double> AfcOffset{0.0}; // Hz, mean of the two tone offsets
    std::atomic<int> FskLine{0};   // 0 DTR, 1 RTS, 2 TxD
    std::atomic<int> FskInvert{0}; // 1 inverted keying
    std::atomic<int> PttLine{0};   // 0 none, 1 DTR, 2 RTS
    std::atomic<int> TopMost{0};
    std::atomic<int> NetOn{1};
    std::atomic<double> TxToneOffset{0.0}; // Hz

    // The texts, each behind the one lock.
    void setInputDeviceName(const QString &name);
    QString inputDeviceName() const;
    void setOutputDeviceName(const QString &name);
    QString outputDeviceName() const;
    void setFskPortName(const QString &name);
    QString fskPortName() const;
    void setPttPortName(const QString &name);
    QString pttPortName() const;
    void setMarkPolarity(QChar polarity);
    QChar markPolarity() const;

private:
    mutable QMutex m_nameMutex;
    QString m_inputDeviceName = QStringLiteral("Line In");
    QString m_outputDeviceName = QStringLiteral("Speakers");
    QString m_fskPortName = QStringLiteral("NONE");
    QString m_pttPortName = QStringLiteral("NONE");
    QChar m_markPolarity = QLatin1Char('H');
};

// Run-state words shared by the GUI thread and the workers.
struct RunState
{
    std::atomic<int> InputState{0}; // 0 never opened, 1 running, 3 restart asked, 4 timed out
    std::atomic<int> OutputState{0}; // 3 asks for the output to be reopened
    std::atomic<int> PlayingWav{0};
    std::atomic<int> SaveTextOn{0};
    std::atomic<int> SaveWavOn{0};
    std::atomic<int> Transmitting{0}; // 0 receiving .. 5 ending
};

// The part of the host link the receive chain reads.
struct HostLinkState
{
    std::atomic<int> OptionCount{0}; // "-r", "-a", "-h" options counted
    std::atomic<qint32> HostWindow{0};
    std::atomic<int> DINumber{1};
    std::atomic<int> RxOnly{0};
    std::atomic<int> ContactRadioNumber{1};
};

// Where the receive mixers that follow AFC sit relative to the nominal tones.
struct AfcOffsets
{
    std::atomic<double> MarkAfcOffset{0.0};  // Hz, subtracted from MarkTone
    std::atomic<double> SpaceAfcOffset{0.0}; // Hz, subtracted from SpaceTone
};

// Everything the receive chain shares with the rest of the program.
struct DecoderState
{
    DecoderSettings settings;
    RunState run;
    HostLinkState HostLink;
    AfcOffsets afc;
};

} // namespace decoder
