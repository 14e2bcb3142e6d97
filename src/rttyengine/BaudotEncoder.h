#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace rttyengine {

// Characters into ITA2 codes, with the shifts the receiver needs. The code
// table is the decoder's.
class BaudotEncoder
{
public:
    static constexpr int kLetters = 31;
    static constexpr int kFigures = 27;
    static constexpr int kSpace = 4;

    // The receiver is taken to be in letters (after two LTRS).
    void reset() { m_figures = false; }
    // With unshift-on-space, a figure after a space is shifted again.
    void setUsos(bool on) { m_usos = on; }

    // The codes of one character, shift first when needed; empty for a
    // character ITA2 cannot send.
    std::vector<int> encode(char16_t character);
    // The character's own code and whether it is a figure; none when absent.
    struct Code
    {
        int code = 0;
        bool figure = false;
        bool either = false; // space, CR and LF need no shift
    };
    static std::optional<Code> lookup(char16_t character);

private:
    bool m_figures = false;
    bool m_usos = false;
};

} // namespace rttyengine
