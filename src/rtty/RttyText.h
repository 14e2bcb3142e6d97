#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace rtty {

// One character as the engine reported it, with whether it was the echo of
// transmitted text.
struct EngineChar
{
    quint8 character = 0;
    bool transmit = false;
};

// How decoded characters become a pane's text: CR/LF pairs folded into one
// line end, a doubled line end kept, other control codes dropped, a
// backspace after a line end dropped with it, and a line end whenever the
// text changes between received and transmitted.
class LineFolder
{
public:
    struct Output
    {
        std::function<void(quint8 character)> append;
        std::function<void()> newline;
    };
    explicit LineFolder(Output output)
        : m_out(std::move(output))
    {
    }

    // Starts a new line when `transmitted` differs from the last character's.
    void source(bool transmitted);
    void put(quint8 character);
    void reset()
    {
        m_pending = 0;
        m_lastTransmitted = false;
    }

private:
    void lineEnd(quint8 code, quint8 other);

    Output m_out;
    quint8 m_pending = 0; // 10 or 13 not yet shown; 0 none
    bool m_lastTransmitted = false;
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
