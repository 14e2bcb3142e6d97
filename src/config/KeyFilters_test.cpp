/*
 * Checks the key filters and the range rules at two levels. Table-driven tests call keyPasses and
 * checkRange directly with a comma as separator, so a rule can be tried without a widget. The
 * FilteredBox tests send key events to real line edits with a filter attached, under a fake locale
 * that also uses the comma. They cover what the direct calls can't show: the selection, the
 * clipboard and the text that finally stands in the box.
 */
#include "common/LocaleInfo.h"
#include "config/KeyFilters.h"
#include "platform/FakeMachine.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using config::KeyFilter;

TEST(KeyFilters, EachFilterLetsThroughItsCharactersOnly)
{
    struct Case
    {
        const char *name;
        KeyFilter filter;
        const char *text; // the box's text before the key
        // Key codes are plain integers so that characters and control codes can share a list: 8 is
        // Backspace, 3, 22 and 24 are the clipboard keys.
        QList<int> passes, dropped;
    };
    // The rows also pin down the differences between neighbours: Decimal takes a second comma
    // after "1,5" while SingleSeparatorDecimal refuses one after "14,0", and the clipboard codes
    // are dropped by PlainDecimal though Decimal takes them.
    const Case cases[] = {
        {"digits", KeyFilter::Digits, "", {'7', 8, 3, 22, 24}, {'-', ',', 'a', 13, '+'}},
        {"signed digits", KeyFilter::SignedDigits, "", {'-', '0', 22}, {'+', ','}},
        {"signed digits with plus", KeyFilter::SignedDigitsWithPlus, "", {'-', '+', 3}, {'.'}},
        {"decimal", KeyFilter::Decimal, "1,5", {',', '9', 24}, {'.', '-'}},
        {"signed decimal", KeyFilter::SignedDecimal, "", {'-', ',', 3}, {'+', '.'}},
        {"plain decimal", KeyFilter::PlainDecimal, "", {'5', ',', 8}, {22, 3, 24, '-'}},
        {"single separator, none yet",
         KeyFilter::SingleSeparatorDecimal,
         "14",
         {',', '0', 8},
         {22, '.'}},
        {"single separator, one there", KeyFilter::SingleSeparatorDecimal, "14,0", {'7'}, {','}},
        {"report", KeyFilter::Report, "", {'/', '\\', 8, '5'}, {3, 'a', '-'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The caret is left at its default of 0, the one place where a sign can pass, so a dropped
        // sign in these rows is due to the filter and not to the position.
        for (int key : c.passes)
            EXPECT_TRUE(config::keyPasses(c.filter, qint16(key), ',', c.text)) << key;
        for (int key : c.dropped)
            EXPECT_FALSE(config::keyPasses(c.filter, qint16(key), ',', c.text)) << key;
    }
}

// A box with a filter attached, typed into as the operator types, locale ",".
class FilteredBox : public ::testing::Test, protected platform::FakeMachine
{
protected:
    void SetUp() override
    {
        locale.decimal = ",";
        locale.group = ".";
        install();
        // Initialised last, once the fake locale is installed, so that the filters get the comma
        // as separator.
        common::LocaleInfo::Initialize();
    }
    void TearDown() override
    {
        // LocaleInfo is shared by the whole process, so it is reset here to keep this locale out
        // of later tests.
        common::LocaleInfo::Reset();
        uninstall();
    }

    // sendEvent delivers the press before it returns, so a test can read the box straight
    // afterwards. No key release is sent.
    void type(QLineEdit &box, int key, Qt::KeyboardModifiers mods = {}, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(&box, &press);
    }
};

TEST_F(FilteredBox, DecimalTakesTheLocalesSeparatorAnyNumberOfTimesAndRefusesTheOther)
{
    QLineEdit box;
    config::attachKeyFilter(&box, KeyFilter::Decimal);
    type(box, Qt::Key_1, {}, "1");
    type(box, Qt::Key_Comma, {}, ",");
    type(box, Qt::Key_Comma, {}, ",");
    type(box, Qt::Key_Period, {}, ".");
    type(box, Qt::Key_A, {}, "a");
    // Both commas stay. The point is dropped although this locale groups digits with it, and so is
    // the letter.
    EXPECT_EQ(box.text(), "1,,");
}

// A sign goes only at the start of a text without one: "0-70000" cannot be
// typed into a signed box.
TEST(KeyFilters, ASignGoesOnlyFirst)
{
    struct Case
    {
        const char *name;
        KeyFilter filter;
        const char *text;
        qsizetype caret;
        int key;
        bool passes;
    };
    // Two separate conditions are tried. "070000" with the caret at 1 refuses the minus for its
    // position; "-5" with the caret at 0 refuses it because a sign is already there.
    const Case cases[] = {
        {"minus into an empty box", KeyFilter::SignedDigits, "", 0, '-', true},
        {"minus before the digits", KeyFilter::SignedDecimal, "70000", 0, '-', true},
        {"minus in the middle", KeyFilter::SignedDigits, "070000", 1, '-', false},
        {"minus at the end", KeyFilter::SignedDecimal, "0", 1, '-', false},
        {"a second minus", KeyFilter::SignedDigits, "-5", 0, '-', false},
        {"plus after a minus", KeyFilter::SignedDigitsWithPlus, "-5", 0, '+', false},
        {"plus in the middle", KeyFilter::SignedDigitsWithPlus, "12", 1, '+', false},
        {"plus first", KeyFilter::SignedDigitsWithPlus, "12", 0, '+', true},
        {"digit after the sign", KeyFilter::SignedDigits, "-", 1, '7', true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(config::keyPasses(c.filter, qint16(c.key), ',', c.text, c.caret), c.passes);
    }
}

TEST_F(FilteredBox, ATypedSignStaysOutOfTheMiddleAndReplacesASelection)
{
    QLineEdit box;
    config::attachKeyFilter(&box, KeyFilter::SignedDecimal);
    // The "0" goes in, the "-" then meets caret 1 and is dropped, and the other five digits
    // follow, which leaves "070000". Adding to Key_0 works because Qt numbers the digit keys
    // consecutively.
    for (const char c : QByteArray("0-70000"))
        type(box, c == '-' ? Qt::Key_Minus : Qt::Key_0 + (c - '0'), {}, QString(QLatin1Char(c)));
    EXPECT_EQ(box.text(), "070000");
    box.selectAll();
    // With everything selected the filter judges an empty text at caret 0, so the minus passes and
    // replaces the digits.
    type(box, Qt::Key_Minus, {}, "-");
    EXPECT_EQ(box.text(), "-");
}

TEST_F(FilteredBox, ARefusedCtrlVPastesNothingAndAnAllowedOnePastes)
{
    // Both boxes are offered the same clipboard text, so the different results come from their
    // filters alone.
    QApplication::clipboard()->setText("42");
    QLineEdit plain;
    config::attachKeyFilter(&plain, KeyFilter::PlainDecimal);
    type(plain, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(plain.text(), "");

    QLineEdit digits;
    config::attachKeyFilter(&digits, KeyFilter::Digits);
    type(digits, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(digits.text(), "42");
}

// Ctrl+A selects the whole text in every filtered box, so that typing
// replaces it.
TEST_F(FilteredBox, CtrlASelectsAllInEveryFilter)
{
    // Counting up to Report covers the enumerators before it too, so a filter inserted ahead of it
    // is tested without a change here.
    for (int f = 0; f <= int(KeyFilter::Report); ++f) {
        SCOPED_TRACE(f);
        QLineEdit box;
        box.setText("1500");
        config::attachKeyFilter(&box, KeyFilter(f));
        // The caret goes to the end with nothing selected, so the selection checked below must
        // come from the key.
        box.setCursorPosition(4);
        type(box, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
        EXPECT_EQ(box.selectedText(), "1500");
        type(box, Qt::Key_7, {}, "7");
        EXPECT_EQ(box.text(), "7");
    }
}

// A number within the range stays as typed; one beyond it takes the nearer
// limit; text that is no number gives way to the text before the typing (or
// to the low limit, or an empty box, when that was no value either).
TEST(KeyFilters, EntriesAreKeptClampedOrRefusedByTheirRange)
{
    using V = config::RangeVerdict;
    // The fields are low, high, whole and emptyKept; those left out keep their defaults, so tone
    // takes whole numbers and no empty text.
    const config::NumberRange tone{100, 3500};
    const config::NumberRange offset{-4000, 4000, true, true};
    const config::NumberRange marker{0, 4000, false, true};
    const config::NumberRange speed{45.45, 75, false};
    struct Case
    {
        const char *name;
        config::NumberRange range;
        // The second text is the fallback, what the box held before the typing.
        const char *text, *before;
        V::Kind kind;
        const char *shown;
    };
    // Some rows work on the fallback: "15099999999999" lies above 3500, so the low limit "100" is
    // shown, while marker counts an empty fallback as a value and shows it. The speed rows check
    // that a limit is written with the locale's comma, 45.45 as "45,45".
    const Case cases[] = {
        {"within", tone, "2210", "1500", V::Kept, "2210"},
        {"the limits are in", tone, "3500", "1500", V::Kept, "3500"},
        {"too high", tone, "99999999999", "1500", V::Clamped, "3500"},
        {"too low", tone, "7", "1500", V::Clamped, "100"},
        {"negative", tone, "-99999999999", "1500", V::Clamped, "100"},
        {"letters", tone, "abc", "1500", V::Refused, "1500"},
        {"empty where it is no value", tone, "", "1500", V::Refused, "1500"},
        {"a sign in the middle", tone, "1-2", "1500", V::Refused, "1500"},
        {"no number before either", tone, "abc", "15099999999999", V::Refused, "100"},
        {"empty where it is a value", offset, "", "-2125", V::Kept, ""},
        {"a negative offset", offset, "-2125", "", V::Kept, "-2125"},
        {"a lone sign", offset, "-", "12", V::Refused, "12"},
        {"an offset too far down", offset, "-99999999999", "", V::Clamped, "-4000"},
        {"decimals", marker, "1234,5", "", V::Kept, "1234,5"},
        {"two separators", marker, "1,2,3", "", V::Refused, ""},
        {"a decimal limit", speed, "300", "45,45", V::Clamped, "75"},
        {"below a decimal limit", speed, "45", "50", V::Clamped, "45,45"},
        {"decimals in a whole box", tone, "1500,5", "1500", V::Refused, "1500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const V verdict = config::checkRange(c.range, c.text, c.before, ',');
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.text, c.shown);
        // A reason must be there exactly when the entry was changed.
        EXPECT_EQ(verdict.reason.isEmpty(), c.kind == V::Kept) << verdict.reason.toStdString();
    }
}

} // namespace
