/*
 * Turns a character into the codes to send, adding a shift code only when the receiver's assumed
 * state differs. lookup() is stateless; encode() remembers the shift between calls, so characters
 * must be encoded in sending order.
 */
#include "rttyengine/BaudotEncoder.h"

#include "decoder/CharacterFraming.h"

#include <QChar>

namespace rttyengine {

namespace {
constexpr int kCarriageReturn = 8;
constexpr int kLineFeed = 2;
} // namespace

std::optional<BaudotEncoder::Code> BaudotEncoder::lookup(char16_t character)
{
    const char16_t c = QChar(character).toUpper().unicode();
    if (c == u' ')
        return Code{kSpace, false, true};
    if (c == u'\r')
        return Code{kCarriageReturn, false, true};
    if (c == u'\n')
        return Code{kLineFeed, false, true};
    // Letters sit at the code and figures 32 places higher, so "1" is found at 55 and gives code
    // 23 as a figure.
    const auto &table = decoder::BaudotTable();
    for (int code = 1; code < 32; ++code) {
        if (code == kLetters || code == kFigures || code == kSpace || code == kCarriageReturn)
            continue;
        if (table[std::size_t(code)] == c)
            return Code{code, false, false};
        if (table[std::size_t(32 + code)] == c)
            return Code{code, true, false};
    }
    return std::nullopt;
}

std::vector<int> BaudotEncoder::encode(char16_t character)
{
    const std::optional<Code> found = lookup(character);
    if (!found)
        return {};
    std::vector<int> codes;
    // From letters, "1" gives 27, 23; a "2" straight after gives 19 alone.
    if (!found->either && found->figure != m_figures) {
        codes.push_back(found->figure ? kFigures : kLetters);
        m_figures = found->figure;
    }
    codes.push_back(found->code);
    if (found->code == kSpace && m_usos)
        m_figures = false; // the receiver unshifts on the space
    return codes;
}

} // namespace rttyengine
