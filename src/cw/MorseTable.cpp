#include "cw/MorseTable.h"

namespace cw {

namespace {

struct MorseEntry
{
    int code;
    const char *pattern;
};

// ITU letters and digits, then the pauses, punctuation and prosigns.
constexpr MorseEntry kMorseEntries[] = {
    {'A', ".-"},
    {'B', "-..."},
    {'C', "-.-."},
    {'D', "-.."},
    {'E', "."},
    {'F', "..-."},
    {'G', "--."},
    {'H', "...."},
    {'I', ".."},
    {'J', ".---"},
    {'K', "-.-"},
    {'L', ".-.."},
    {'M', "--"},
    {'N', "-."},
    {'O', "---"},
    {'P', ".--."},
    {'Q', "--.-"},
    {'R', ".-."},
    {'S', "..."},
    {'T', "-"},
    {'U', "..-"},
    {'V', "...-"},
    {'W', ".--"},
    {'X', "-..-"},
    {'Y', "-.--"},
    {'Z', "--.."},
    {'0', "-----"},
    {'1', ".----"},
    {'2', "..---"},
    {'3', "...--"},
    {'4', "....-"},
    {'5', "....."},
    {'6', "-...."},
    {'7', "--..."},
    {'8', "---.."},
    {'9', "----."},
    {' ', " "},
    {'|', "|"},
    {'~', "~"},
    {'!', "...-."},
    {'"', ".-..-."},
    {'#', ".-.-.."},
    {'$', "...-..-"},
    {'%', "-.-.-"},
    {'&', ".-..."},
    {'\'', ".----."},
    {'(', "-.--."},
    {')', "-.--.-"},
    {'*', "...-.-"},
    {'+', ".-.-."},
    {',', "--..--"},
    {'-', "-....-"},
    {'.', ".-.-.-"},
    {'/', "-..-."},
    {':', "---..."},
    {';', "-.-.-."},
    {'=', "-...-"},
    {'?', "..--.."},
    {'@', ".--.-."},
    {'[', ".-..."},
    {'\\', ".-.-."},
    {']', "...-.-"},
    {'_', "..--.-"},
    {'`', "........"},
    // Accented letters at their fixed single-byte codes, both cases.
    {193, ".--.-"},
    {197, ".--.-"},
    {225, ".--.-"},
    {229, ".--.-"},
    {196, ".-.-"},
    {198, ".-.-"},
    {228, ".-.-"},
    {230, ".-.-"},
    {201, "..-.."},
    {233, "..-.."},
    {209, "--.--"},
    {241, "--.--"},
    {214, "---."},
    {216, "---."},
    {246, "---."},
    {248, "---."},
    {220, "..--"},
    {252, "..--"},
};

} // namespace

MorseTable buildMorseTable()
{
    MorseTable table;
    for (const MorseEntry &entry : kMorseEntries)
        table[std::size_t(entry.code)] = QByteArray(entry.pattern);
    return table;
}

QByteArray morsePattern(const MorseTable &table, QChar character)
{
    // The program's code page holds codes 0-255; any other character has none.
    // An upper case outside it (that of 255 is 376) leaves the code as it is.
    char16_t code = character.unicode();
    if (code < 256) {
        const char16_t upper = character.toUpper().unicode();
        if (upper < 256)
            code = upper;
    }
    return code < table.size() ? table[code] : QByteArray();
}

} // namespace cw
