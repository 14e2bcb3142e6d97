#pragma once

#include "common/SingleForm.h"
#include "platform/SerialPort.h"

#include <QWidget>
#include <array>

namespace position {

// The hidden window that owns the GPS receiver's serial port while GPS is
// enabled. Indexes are those of the position window's option buttons.
class GPSComm : public QWidget, public common::SingleForm<GPSComm>
{
public:
    void Form_Load();
    void Form_Unload();

    void InitializePort();
    void OpenPort();
    void ClosePort();
    // Every character waiting, codes 0-255; empty on a closed port.
    QString ReadPort();
    bool PortOpened() const { return m_opened; }
    void WritePort(const QString &text);
    void ClearPortInput();
    void SetGPSPort(qint16 index);
    void SetGPSSpeed(qint16 index);
    void SetGPSParity(qint16 index);
    void SetGPSStopBits(qint16 index);
    void SetGPSWordLen(qint16 index);
    void OnComm();

    // "  4800,N,8,1": the captions of the selected speed, word length and stop
    // bits with the parity letter.
    QString LineSettingsText() const;

    platform::SerialPort CommControl;

private:
    friend class common::SingleForm<GPSComm>;
    static constexpr auto kUnloadRank = common::UnloadRank::GPSComm;
    GPSComm();
    void reopenIfOpen();

    bool m_opened = false;
    qint16 m_port = 1;
    qint16 m_speed = 3;
    qint16 m_parity = 1;
    qint16 m_stopBits = 1;
    qint16 m_wordLen = 1;
};

} // namespace position

namespace position {

// The captions of the port option buttons, by index (entry 0 unused); the
// speeds below 19200 keep their leading blanks.
inline constexpr std::array<const char *, 8> kGPSSpeedCaptions = {
    "", "19200", "  9600", "  4800", "  2400", "  1200", "    600", "    300"};
inline constexpr std::array<const char *, 4> kGPSWordLenCaptions = {"", "8", "7", "6"};
inline constexpr std::array<const char *, 4> kGPSStopBitsCaptions = {"", "1", "1.5", "2"};
inline constexpr std::array<const char *, 6> kGPSParityCaptions = {"",     "none", "odd",
                                                                   "even", "mark", "space"};
inline constexpr char kGPSParityLetters[] = "NOEMS";

} // namespace position
