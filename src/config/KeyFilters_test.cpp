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
        QList<int> passes, dropped;
    };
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
        common::LocaleInfo::Initialize();
    }
    void TearDown() override
    {
        common::LocaleInfo::Reset();
        uninstall();
    }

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
    for (const char c : QByteArray("0-70000"))
        type(box, c == '-' ? Qt::Key_Minus : Qt::Key_0 + (c - '0'), {}, QString(QLatin1Char(c)));
    EXPECT_EQ(box.text(), "070000");
    box.selectAll();
    type(box, Qt::Key_Minus, {}, "-");
    EXPECT_EQ(box.text(), "-");
}

TEST_F(FilteredBox, ARefusedCtrlVPastesNothingAndAnAllowedOnePastes)
{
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

} // namespace
