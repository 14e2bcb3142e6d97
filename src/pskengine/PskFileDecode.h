#pragma once

#include <QString>
#include <optional>
#include <string>

namespace pskengine {

// One receive channel's settings for decoding a file, as an operator gives them.
struct PskFileDecodeOptions
{
    int code = 0; // receive code: 0 BPSK, 1 QPSK USB, 2 QPSK LSB, +8 / +16
    int frequencyHz = 1500;
    int searchRangeHz = 0;
    int afcLimitHz = 50;
    int squelch = 0; // 0-99
};

// The text channel 0 decodes from a WAV file through the engine's public
// calls, on the free-running "file:" device, up to 3 s after the file's end;
// nullopt, and in `error` why, when the file cannot be played or the engine
// does not start. The same file gives the same text on every run, however
// busy the machine.
std::optional<std::string> decodePskFile(const QString &path, const PskFileDecodeOptions &options,
                                         QString *error = nullptr);

} // namespace pskengine
