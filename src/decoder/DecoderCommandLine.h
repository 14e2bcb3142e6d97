#pragma once

#include <QString>
#include <QtGlobal>

namespace decoder {

struct DecoderCommandLine
{
    int OptionCount = 0;   // "-r", "-a" and "-h" seen anywhere in the line
    quint32 HostWindow = 0;
};

// Scans the text after the program's name. "-h" takes the hexadecimal
// digits written right after it, up to the next blank: at most 8 of them;
// more, none, or any other character give 0.
DecoderCommandLine ScanCommandLine(const QString &line);

} // namespace decoder
