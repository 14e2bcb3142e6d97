/*
 * Checks the functions behind the audio buttons, the stop macro and the tooltips against tables
 * and exact strings. No window, recorder or fixture is needed, since each result depends on the
 * arguments alone. Button indexes and modifier sums are written as plain numbers, so a changed
 * modifier constant fails a row here.
 */
#include "phone/QSOAudioState.h"

#include <gtest/gtest.h>

namespace {

using phone::AudioAction;
using phone::AudioState;

TEST(QSOAudioState, ButtonsActByTheLastPressesModifiers)
{
    struct Case
    {
        int index;
        qint16 modifiers;
        AudioAction action;
    };
    // Sums that combine keys show how the buttons differ: 7 on the record button still starts, but
    // 3 on stop and 5 on play do nothing. Index 3 has no case of its own and gets the default.
    constexpr Case kCases[] = {
        {0, 0, AudioAction::StartRecording},       {0, 2, AudioAction::ShowConfiguration},
        {0, 1, AudioAction::StartRecording},       {0, 7, AudioAction::StartRecording},
        {1, 0, AudioAction::SaveKeepState},        {1, 2, AudioAction::SaveKeepState},
        {1, 1, AudioAction::SaveToReady},          {1, 4, AudioAction::SavePendingOrAbandon},
        {1, 3, AudioAction::Nothing},              {2, 0, AudioAction::Play},
        {2, 2, AudioAction::StopPlayback},         {2, 1, AudioAction::ReadyKeepFile},
        {2, 4, AudioAction::ReadyDeleteUnlessPending}, {2, 5, AudioAction::Nothing},
        {4, 2, AudioAction::ShowConfiguration},    {4, 0, AudioAction::Nothing},
        {3, 0, AudioAction::Nothing},
    };
    // The streamed pair names the failing row, as the loop sets no trace.
    for (const Case &c : kCases)
        EXPECT_EQ(phone::audioButtonAction(c.index, c.modifiers), c.action)
            << c.index << " with " << c.modifiers;
}

TEST(QSOAudioState, StopMacroByStateAndOperation)
{
    struct Case
    {
        AudioState state;
        const char *operation;
        AudioAction action;
    };
    // Three spellings of one word show that letter case is ignored. "playable" gives Nothing once
    // Stopped, and known words give Nothing in Ready and Disabled.
    constexpr Case kCases[] = {
        {AudioState::Recording, "playable", AudioAction::SaveKeepState},
        {AudioState::Recording, "Playable", AudioAction::SaveKeepState},
        {AudioState::Recording, "PLAYABLE", AudioAction::SaveKeepState},
        {AudioState::Recording, "complete", AudioAction::SaveToReady},
        {AudioState::Recording, "discard", AudioAction::SavePendingOrAbandon},
        {AudioState::Recording, "foo", AudioAction::Nothing},
        {AudioState::Stopped, "playable", AudioAction::Nothing},
        {AudioState::Stopped, "complete", AudioAction::ReadyKeepFile},
        {AudioState::Saved, "discard", AudioAction::ReadyDeleteUnlessPending},
        {AudioState::Ready, "complete", AudioAction::Nothing},
        {AudioState::Disabled, "discard", AudioAction::Nothing},
    };
    // An enum class has no stream output of its own, so the state is cast to int for the message.
    for (const Case &c : kCases)
        EXPECT_EQ(phone::stopMacroAction(c.state, c.operation), c.action)
            << int(c.state) << " " << c.operation;
}

TEST(QSOAudioState, OneButtonAndItsTips)
{
    EXPECT_EQ(phone::audioButtonFor(AudioState::Ready), 0);
    EXPECT_EQ(phone::audioButtonFor(AudioState::Recording), 1);
    // Stopped and Saved share the play button; its tip is what tells them apart.
    EXPECT_EQ(phone::audioButtonFor(AudioState::Stopped), 2);
    EXPECT_EQ(phone::audioButtonFor(AudioState::Saved), 2);
    EXPECT_EQ(phone::audioButtonFor(AudioState::Disabled), 4);

    const QString file = "K1ABC-2024-05-01-13-45-07.wav";
    EXPECT_EQ(phone::playButtonToolTip(AudioState::Stopped, file),
              "click to play K1ABC-2024-05-01-13-45-07.wav; Ctrl-click to stop playback; "
              "Shift-click to close & save; Alt-click to close & discard");
    EXPECT_EQ(phone::playButtonToolTip(AudioState::Saved, file),
              "click to play K1ABC-2024-05-01-13-45-07.wav; Ctrl-click to stop playback; "
              "Shift-click or Alt-click to set audio state to Ready");
    // An empty name wins over the state.
    EXPECT_EQ(phone::playButtonToolTip(AudioState::Stopped, ""),
              "clicking will not play an audio file, because none exists");
    // The two spaces after the semicolon are part of the expected text.
    EXPECT_TRUE(phone::audioButtonToolTip(1).contains("stop recording;  Shift-click"));

    const QString tail = "; Shift-click to save the recorded audio file with the QSO; "
                         "Alt-click to discard the recorded audio file";
    EXPECT_TRUE(phone::logButtonToolTip(false, AudioState::Recording).endsWith(tail));
    EXPECT_TRUE(phone::logButtonToolTip(true, AudioState::Stopped).endsWith(tail));
    // Saved and Ready get the tip without the Shift and Alt part.
    EXPECT_EQ(phone::logButtonToolTip(false, AudioState::Saved),
              "click to save QSO info in minilog, and clear QSO info fields");
    EXPECT_TRUE(phone::logButtonToolTip(true, AudioState::Ready).endsWith("upload the QSO to eQSL"));
}

} // namespace
