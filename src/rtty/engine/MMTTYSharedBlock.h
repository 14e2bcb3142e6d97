#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <memory>

namespace platform {
class SharedMemory;
struct EngineClientProtocol;
}

namespace rtty {

// The host's side of the engine's shared block and command line, for the
// engine's start.

// The block of this main window: made, or the one still there reopened,
// then zeroed and filled with the title, "NONE" ports and cleared flags.
// Empty when it cannot be made.
std::unique_ptr<platform::SharedMemory> CreateEngineBlock(quint32 mainWindow);

// The display handshake: when the engine has set the ready flag, copies the
// data and clears the flag; false (nothing copied) otherwise.
bool TakeSpectrum(unsigned char *block, std::array<qint32, 1024> &spectrum);
bool TakeXY(unsigned char *block, std::array<unsigned char, 1024> &first,
            std::array<unsigned char, 1024> &second);

// The tuning display's handshake, in its steps: the flag read once and
// tested for exactly 1, the data copied in one piece, the flag cleared only
// once the picture has been drawn.
enum class DisplayData { Spectrum, XY };
bool DisplayDataReady(const unsigned char *block, DisplayData which);
void ClearDisplayDataReady(unsigned char *block, DisplayData which);
void CopySpectrum(const unsigned char *block, std::array<qint32, 1024> &spectrum);
// All 512 X and 512 Y samples.
void CopyXY(const unsigned char *block, std::array<qint32, 512> &x, std::array<qint32, 512> &y);

// The engine program in the program's folder, and its arguments: "-t" with
// its window shown on top, "-t -a" shown but not on top, "-m" without a
// window; then "-h" and the main window's handle in 8 upper-case hex digits.
struct EngineCommandLine
{
    QString program;
    QStringList arguments;
};
EngineCommandLine BuildEngineCommandLine(const QString &folder, bool engineWindowEnabled,
                                         bool onTop, quint32 mainWindow);

// The engine protocol as the decoder's engine-client control speaks it: its
// block made as the host makes the engine's, "up" on the handle report or
// 0x8002, characters on 0x8003, and the exit command.
platform::EngineClientProtocol DecoderClientProtocol();

} // namespace rtty
