#pragma once

#include <QString>
#include <QtGlobal>

namespace rtty {

// One character as the engine reported it, with whether it was the echo of
// transmitted text.
struct EngineChar
{
    quint8 character = 0;
    bool transmit = false;
};

// The auto-format texts: "<n>" with n of digits only gives the character
// of code n (nothing above 255), any other bracketed word is kept without
// its brackets, "<>" gives ">", and a "<" without a ">" after it ends the text.
QString ExpandAutoFormatChars(const QString &text);

// The engine's version text as a number: its leading digits with a point as
// the decimal separator ("1.70b" 1.7); 0 when it does not begin with one.
double EngineVersionNumber(const QString &version);
// The dual peak filter came with version 1.68.
bool EngineHasDPF(const QString &version);

} // namespace rtty
