/*
 * Looks characters up in a table from buildMorseTable and compares each result with the pattern
 * written beside it. The cases mix both letter cases, the pauses, accented letters and characters
 * that have no pattern.
 */
#include "cw/MorseTable.h"

#include <gtest/gtest.h>

TEST(MorseTable, PatternsByCharacter)
{
    const cw::MorseTable table = cw::buildMorseTable();
    struct Case
    {
        QChar character;
        const char *pattern;
    };
    const Case cases[] = {
        {u'A', ".-"},          {u'a', ".-"},          {u'q', "--.-"},
        {u'0', "-----"},       {u'9', "----."},       {u' ', " "},
        {u'|', "|"},           {u'~', "~"},           {u'!', "...-."},
        {u'%', "-.-.-"},       {u'&', ".-..."},       {u'+', ".-.-."},
        {u'\\', ".-.-."},      {u'[', ".-..."},       {u']', "...-.-"},
        {u'`', "........"},    {u'?', "..--.."},      {QChar(209), "--.--"},
        {QChar(216), "---."},  {u'\u00e9', "..-.."},  {u'\u00c5', ".--.-"},
        {u'\u00e1', ".--.-"},  {u'\r', ""},           {u'\n', ""},
        {u'<', ""},            {u'^', ""},            {u'{', ""},
        {QChar(200), ""},      {QChar(0x0152), ""},
        // 255's upper case lies outside the code page: it keeps its code.
        {QChar(255), ""},
    };
    for (const Case &c : cases) {
        // The numeric code names a failing case even when it can't be printed: a carriage return
        // shows as 13.
        SCOPED_TRACE(int(c.character.unicode()));
        // QByteArray compares empty and null as equal, so "" also matches an entry never filled.
        EXPECT_EQ(cw::morsePattern(table, c.character), QByteArray(c.pattern));
    }
}
