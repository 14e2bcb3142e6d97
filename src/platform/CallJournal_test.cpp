#include "platform/CallJournal.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CallJournal, ALongRunKeepsTheNewestCallsInOrder)
{
    CallJournal::Clear();
    for (int i = 0; i <= 100000; ++i)
        CallJournal::Record(QStringLiteral("Pane.Archive(%1)").arg(i));
    const QStringList entries = CallJournal::Entries();
    EXPECT_LE(entries.size(), 100000);
    EXPECT_GE(entries.size(), 50000);
    EXPECT_EQ(entries.last(), "Pane.Archive(100000)");
    EXPECT_EQ(entries.at(entries.size() - 2), "Pane.Archive(99999)");
    CallJournal::Clear();
}

} // namespace
} // namespace platform
