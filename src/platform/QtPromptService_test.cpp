// Real boxes under the offscreen platform, ended by a close request.
#include "platform/OpenBoxes.h"
#include "platform/PromptService.h"
#include "platform/QtPromptService.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using platform::Msg::Cancel;

class BoxesEndedByClose : public ::testing::Test
{
protected:
    void TearDown() override
    {
        platform::setOnLastBoxReturned({});
        platform::resetBoxesForClose();
    }

    platform::QtPromptService prompts;
};

TEST_F(BoxesEndedByClose, AnOpenBoxReturnsItsCancelBeforeTheCloseGoesOn)
{
    // The close request comes while the box waits: from the box's own loop.
    int openWhenAsked = -1;
    QTimer::singleShot(0, [&] {
        openWhenAsked = platform::openBoxCount();
        platform::endBoxesForClose();
    });
    int openWhenReturned = -1;
    bool visibleWhenReturned = true;
    platform::setOnLastBoxReturned([&] {
        openWhenReturned = platform::openBoxCount();
        visibleWhenReturned = QApplication::activeModalWidget() != nullptr;
    });
    EXPECT_EQ(prompts.messageBox("Morvane", "Save?", platform::Msg::YesNoCancel), Cancel);
    EXPECT_EQ(openWhenAsked, 1);
    EXPECT_EQ(openWhenReturned, 0);
    EXPECT_FALSE(visibleWhenReturned);
    EXPECT_EQ(platform::openBoxCount(), 0);
}

TEST_F(BoxesEndedByClose, LaterBoxesAnswerAtOnceWithoutShowing)
{
    QTimer::singleShot(0, [] { platform::endBoxesForClose(); });
    EXPECT_EQ(prompts.inputBox("Morvane initialization", "callsign: ", "x"), "");
    // No event loop runs from here on: a box that showed would wait for ever.
    EXPECT_EQ(prompts.messageBox("Morvane", "unable to start soundcard", platform::Msg::OkOnly),
              platform::Msg::Ok);
    EXPECT_EQ(prompts.messageBox("Morvane", "?", platform::Msg::YesNo), platform::Msg::Yes);
    EXPECT_EQ(prompts.messageBox("Morvane", "?", platform::Msg::OkCancel), Cancel);
    EXPECT_EQ(prompts.fileDialog(nullptr, {}).result, 255);
    EXPECT_EQ(prompts.folder(nullptr, "Folder", "/"), "");
    EXPECT_EQ(prompts.colorDialog(nullptr, {}).result, 255);
    EXPECT_EQ(prompts.fontDialog(nullptr, {}).result, 255);
}

} // namespace
