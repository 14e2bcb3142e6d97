// The close signals in this process: raise() sends each to the calling
// thread, which blocks them, so none can end the test.
#include "platform/SystemClose.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>

namespace platform {
namespace {

TEST(SystemCloseRequests, SignalsBeforeAndAfterItWasMadeMakeOneRequestOnTheEventLoop)
{
    blockCloseSignals();
    // Pending before the reader exists, as a signal during start-up is.
    ASSERT_EQ(raise(SIGHUP), 0);
    int requests = 0;
    SystemCloseRequests closeRequests([&requests] { ++requests; });
    EXPECT_EQ(requests, 0) << "asked before the event loop ran";

    EXPECT_TRUE(platform::testing::waitFor([&requests] { return requests != 0; }));
    EXPECT_EQ(requests, 1);

    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(raise(SIGINT), 0);
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(requests, 1) << "a later signal asked again";
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGTERM)) << "a later signal was left unread";
    EXPECT_FALSE(sigismember(&pending, SIGINT));
}

} // namespace
} // namespace platform
