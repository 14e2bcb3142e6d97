#include "mainwindow/MSendInput.h"

#include "platform/CallJournal.h"
#include "platform/KeyAdapter.h"
#include "platform/KeyInjection.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using mainwindow::MSendInput::InputRecord;
using mainwindow::MSendInput::ParseKeys;
using Records = std::vector<InputRecord>;

// Records as (key, scan, flags).
constexpr InputRecord kShiftDown{16, 0, 0};
constexpr InputRecord kShiftUp{16, 0, 2};
constexpr InputRecord kCtrlDown{17, 0, 0};
constexpr InputRecord kCtrlUp{17, 0, 2};
constexpr InputRecord kAltDown{18, 0, 0};
constexpr InputRecord kAltUp{18, 0, 2};

Records stroke(quint16 key, quint16 scan, bool extended = false)
{
    return {{key, 0, extended ? 1u : 0u}, {key, scan, 2}};
}
Records shifted(quint16 key, quint16 scan)
{
    Records records{kShiftDown};
    for (const InputRecord &r : stroke(key, scan))
        records.push_back(r);
    records.push_back(kShiftUp);
    return records;
}
Records times(int n, const Records &one)
{
    Records records;
    for (int i = 0; i < n; ++i)
        records.insert(records.end(), one.begin(), one.end());
    return records;
}
Records join(std::initializer_list<Records> parts)
{
    Records records;
    for (const Records &part : parts)
        records.insert(records.end(), part.begin(), part.end());
    return records;
}

const Records kA = stroke(65, 0x1E);
const Records kB = stroke(66, 0x30);
const Records kEnter = stroke(13, 0x1C);
const Records kEuro = {{0, 0x20AC, 4}, {0, 0x20AC, 6}};

std::string describe(const Records &records)
{
    QStringList parts;
    for (const InputRecord &r : records)
        parts << QStringLiteral("(%1,0x%2,%3)").arg(r.VirtualKey).arg(r.ScanCode, 0, 16).arg(r.Flags);
    return parts.join(u' ').toStdString();
}

struct ParseCase
{
    const char *name;
    QString keys;
    bool capsLock;
    Records expected;
};

TEST(MSendInput, ParsesKeyStringsIntoRecords)
{
    const ParseCase cases[] = {
        {"F10: down without scan code, up with it", "{F10}", false, {{121, 0, 0}, {121, 0x44, 2}}},
        {"capital needs Shift", "A", false, shifted(65, 0x1E)},
        {"Caps Lock types the capital unshifted", "A", true, kA},
        {"Caps Lock shifts a small letter", "a", true, shifted(65, 0x1E)},
        {"prefix holds Shift", "+a", false, shifted(65, 0x1E)},
        {"held Shift is not pressed twice", "+A", false, shifted(65, 0x1E)},
        {"tilde is Enter", "~", false, kEnter},
        {"braced tilde is the tilde key", "{~}", false, shifted(192, 0x29)},
        {"repeat count", "{ENTER 3}", false, times(3, kEnter)},
        {"names ignore case", "{enter}", false, kEnter},
        {"count 0 is once", "{ENTER 0}", false, kEnter},
        {"negative count is once", "{ENTER -2}", false, kEnter},
        {"count rounds half to even", "{enter 2.5}", false, times(2, kEnter)},
        {"count 3.5 rounds up", "{ENTER 3.5}", false, times(4, kEnter)},
        {"extended key, flag on key-down only", "{LEFT 2}", false, times(2, stroke(37, 0x4B, true))},
        {"Break is extended, Pause is not", "{BREAK}{pause}", false,
         join({stroke(19, 0x45, true), stroke(19, 0x45)})},
        {"F16", "{F16}", false, {{127, 0, 0}, {127, 0x67, 2}}},
        {"prefix over a group", "+(ab)", false, join({{kShiftDown}, kA, kB, {kShiftUp}})},
        {"group types prefixes as characters", "(a+b)", false,
         join({kA, shifted(187, 0x0D), kB})},
        {"empty group types the )", "()", false, shifted(48, 0x0B)},
        {"unmatched ( is dropped", "(ab", false, join({kA, kB})},
        {"lone { sends nothing", "{", false, {}},
        {"empty string", "", false, {}},
        {"{}} is the brace", "{}}", false, shifted(221, 0x1B)},
        {"{} drops the { and types }", "{}", false, shifted(221, 0x1B)},
        {"unknown name types its first character", "{hello 2}", false, times(2, stroke(72, 0x23))},
        {"braced blank", "{ 2}", false, times(2, stroke(32, 0x39))},
        {"Ctrl and Alt prefixes nest", "^%{DEL}", false,
         join({{kCtrlDown, kAltDown}, stroke(46, 0x53, true), {kAltUp, kCtrlUp}})},
        {"character above 255", QString(QChar(0x20AC)), false, kEuro},
        {"braced character above 255", QStringLiteral("{%1 2}").arg(QChar(0x20AC)), false,
         times(2, kEuro)},
        {"Latin-1 character without a US key", QString(QChar(0xE9)), false,
         {{0, 0xE9, 4}, {0, 0xE9, 6}}},
        // A prefix run with nothing after it used to fail the whole call.
        {"trailing prefix is ignored", "a+", false, kA},
        {"trailing prefix run is ignored", "a+^%", false, kA},
        {"prefix before a dropped element", "+{", false, {kShiftDown, kShiftUp}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Records records = ParseKeys(c.keys, c.capsLock);
        EXPECT_EQ(records, c.expected) << describe(records);
    }
}

TEST(MSendInput, RepeatCountIsCappedAt255)
{
    // One element once overran the record buffer here.
    EXPECT_EQ(ParseKeys("{ENTER 1000}", false), times(255, kEnter));
    EXPECT_EQ(ParseKeys("{a 1e9}", false), times(255, kA));
    EXPECT_EQ(ParseKeys("{ENTER 255}{TAB}", false), join({times(255, kEnter), stroke(9, 0x0F)}));
}

TEST(MSendInput, LongAndUnmatchedStringsParseWhole)
{
    EXPECT_EQ(ParseKeys(QString(5000, u'('), false), Records{});
    EXPECT_EQ(ParseKeys(QString(5000, u'{'), false), Records{});
    const Records prefixes = ParseKeys(QString(3000, u'+') + u'a', false);
    EXPECT_EQ(prefixes.size(), 2u * 3000 + 2);
    EXPECT_EQ(ParseKeys(QString(2000, u'a'), false).size(), 4000u);
}

// Sends through the real injection, watching each injection through its seam.
class SendKeysInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::CallJournal::Clear();
        platform::KeyInjection::SetInjectionObserver(
            [this](const Records &records) { injections.push_back(records); });
    }
    void TearDown() override
    {
        platform::KeyInjection::SetInjectionObserver({});
        platform::KeyLayout::SetCapsLockOn(false);
    }

    // A shown field of ours that has the keyboard focus.
    void focus(QWidget &widget)
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        widget.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &widget);
    }

    std::vector<Records> injections;
};

TEST_F(SendKeysInputTest, OneStringIsOneInjectionAndEmptyOnesNone)
{
    mainwindow::MSendInput::SendKeysInput("{ENTER 3}+(ab)", false);
    mainwindow::MSendInput::SendKeysInput("", false);
    mainwindow::MSendInput::SendKeysInput("{", false);
    ASSERT_EQ(injections.size(), 1u);
    EXPECT_EQ(injections[0], ParseKeys("{ENTER 3}+(ab)", false));
}

TEST_F(SendKeysInputTest, TypesIntoOurFocusedField)
{
    QLineEdit field;
    focus(field);
    mainwindow::MSendInput::SendKeysInput("Hello (a+b) ", false);
    platform::KeyLayout::SetCapsLockOn(true);
    mainwindow::MSendInput::SendKeysInput("Ok", false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(field.text(), "Hello a+b Ok");
}

TEST_F(SendKeysInputTest, F10ReachesTheFieldAsOurOwnStroke)
{
    QLineEdit field;
    QStringList heard;
    auto note = [&heard](const char *what, qint16 code) {
        heard << QStringLiteral("%1 %2 %3")
                     .arg(what)
                     .arg(code)
                     .arg(platform::KeyAdapter::InSyntheticEvent() ? "ours" : "user");
    };
    platform::KeyAdapter::attach(&field, {
        [&](qint16 &code, qint16) { note("down", code); },
        {},
        [&](qint16 &code, qint16) { note("up", code); },
    });
    focus(field);
    mainwindow::MSendInput::SendKeysInput("{F10}", false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard, QStringList({"down 121 ours", "up 121 ours"}));
}

TEST_F(SendKeysInputTest, NothingArrivesWhenNoneOfOurWidgetsHasTheFocus)
{
    QLineEdit field;
    field.show();
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    mainwindow::MSendInput::SendKeysInput("A", false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(injections.size(), 1u);
    EXPECT_EQ(field.text(), "");
}

} // namespace
