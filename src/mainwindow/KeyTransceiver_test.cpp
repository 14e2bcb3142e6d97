/*
 * Checks that keys in the transmit pane reach the transceiver of the selected mode and no other.
 * The fixture puts a recording fake in each family's place, drives the real window with key
 * strokes, and the tests compare the recorded call names.
 */
#include "KeyboardFixture.h"
#include "common/FakeTransceiver.h"
#include "mainwindow/KeyActions.h"

#include <array>

namespace {

using common::FakeTransceiver;
using mainwindow::MorvaneMain;
using mainwindow::keys::Family;

// A fake in every family's place, so that a call reaching the wrong one shows.
class KeyTransceiverTest : public KeyboardTest
{
protected:
    static constexpr std::array<Family, 4> kFamilies = {Family::PSK, Family::RTTY, Family::CW,
                                                        Family::Phone};
    // Parallel to kFamilies: fakes[i] stands in for kFamilies[i], and the fake numbers in the test
    // cases rely on that order.
    std::array<FakeTransceiver, 4> fakes;

    void SetUp() override
    {
        KeyboardTest::SetUp();
        for (std::size_t i = 0; i < kFamilies.size(); ++i)
            mainwindow::keys::SetTransceiverFor(kFamilies[i], &fakes[i]);
    }

    void TearDown() override
    {
        // The replacement table outlives the test, so its pointers are taken out before the fakes
        // are destroyed with the fixture.
        for (const Family family : kFamilies)
            mainwindow::keys::SetTransceiverFor(family, nullptr);
        KeyboardTest::TearDown();
    }

    QStringList othersCalls(std::size_t current) const
    {
        QStringList calls;
        for (std::size_t i = 0; i < fakes.size(); ++i)
            if (i != current)
                calls += fakes[i].calls;
        return calls;
    }
};

TEST_F(KeyTransceiverTest, PaneKeysReachOnlyTheCurrentModesTransceiver)
{
    // Phone is the one case where the abort leaves the pane's text.
    const struct
    {
        Mode mode;
        std::size_t fake;
        const char *paneAfterAbort;
    } kCases[] = {
        {PSK63, 0, ""},
        {RTTY, 1, ""},
        {CW, 2, ""},
        {Phone, 3, "CQ CQ"},
    };
    MorvaneMain &main = startIn(PSK31);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.mode);
        selectMode(main, c.mode);
        // Every fake is emptied, so calls from the previous case cannot count as this one's.
        for (FakeTransceiver &fake : fakes)
            fake.calls.clear();
        main.Keyboard->setPlainText("CQ CQ");
        // F2 starts and Escape aborts; the click below adds the ClearTXBuffer, giving the three
        // calls in that order.
        stroke(main, Qt::Key_F2);
        stroke(main, Qt::Key_Escape);
        EXPECT_EQ(main.Keyboard->toPlainText(), c.paneAfterAbort);
        main.transmit.ClearXmitPaneCmd_Click();
        EXPECT_EQ(fakes[c.fake].calls,
                  (QStringList{"StartTransmit", "AbortTransmit", "ClearTXBuffer"}));
        EXPECT_TRUE(othersCalls(c.fake).isEmpty()) << othersCalls(c.fake).join(", ").toStdString();
    }
}

TEST_F(KeyTransceiverTest, PskSendsATypedCharacterOnlyWhileTransmitting)
{
    MorvaneMain &main = startIn(PSK125);
    FakeTransceiver &psk = fakes[0];
    type(main, "e");
    EXPECT_EQ(psk.calls, QStringList{"Transmitting"});

    psk.calls.clear();
    psk.transmitting = true;
    type(main, "e");
    // 101 is the character code of "e"; the state is asked first, and the character follows only
    // when it is true.
    EXPECT_EQ(psk.calls, (QStringList{"Transmitting", "TransmitCharacter 101"}));
}

} // namespace
