#pragma once

#include <QString>

namespace macros {

class MacroPanel;

// One run's send loop: hands a macro's output to the current mode's
// transmitter a character at a time, acting on the control triples, and
// yields after every character. The mode is read anew for each character.
class MacroSender
{
public:
    explicit MacroSender(MacroPanel &panel);

    // True when the run ended by an abort.
    bool send(const QString &text);

private:
    // Acts on the character at position; the number of characters after it
    // that a control triple consumed.
    int dispatch(const QString &text, qsizetype position);
    void controlCode(int code, int argument);
    void toTransmitter(QChar ch, bool lineEnd);
    void cwCharacter(QChar ch, bool lineEnd);
    void echo(QChar ch);

    MacroPanel &m_panel;
    bool m_started = false;   // a start code of this run started PSK or RTTY
    bool m_cwStarted = false; // a start code of this run started CW
    bool m_wordPending = false;
};

} // namespace macros
