/*
 * Exercises the ring through its public calls: refusal before initialize, order across the wrap,
 * and the drop reports when it is full. The tests read text back with drain, which also ends a
 * burst of drops because it empties the queue.
 */
#include "cw/DisplayQueue.h"

#include <gtest/gtest.h>

namespace {

using Push = cw::DisplayQueue::Push;

// Shows and takes characters until front has none; a zero byte does not end the loop, as the
// optional's presence is tested and not its value.
QByteArray drain(cw::DisplayQueue &queue)
{
    QByteArray out;
    while (const std::optional<quint8> c = queue.front()) {
        out.append(char(*c));
        queue.pop();
    }
    return out;
}

} // namespace

TEST(DisplayQueue, DropsEverythingUntilInitialised)
{
    cw::DisplayQueue queue;
    EXPECT_EQ(queue.push('A'), Push::NotInitialized);
    EXPECT_EQ(queue.count(), 0);
    EXPECT_FALSE(queue.front());
    queue.initialize();
    EXPECT_EQ(queue.in(), 1);
    EXPECT_EQ(queue.push('A'), Push::Queued);
    EXPECT_EQ(drain(queue), "A");
}

TEST(DisplayQueue, TextAcrossTheWrapComesOutInOrder)
{
    cw::DisplayQueue queue;
    queue.initialize();
    // Moves both positions to 63999 with nothing waiting, so that W and R fill the last two places
    // and A and P go to 1 and 2.
    for (int i = 0; i < cw::DisplayQueue::kCapacity - 2; ++i) {
        queue.push('x');
        queue.pop();
    }
    EXPECT_EQ(queue.in(), cw::DisplayQueue::kCapacity - 1);
    for (const char c : QByteArray("WRAP"))
        EXPECT_EQ(queue.push(quint8(c)), Push::Queued);
    EXPECT_EQ(queue.in(), 3);
    EXPECT_EQ(queue.count(), 4);
    EXPECT_EQ(drain(queue), "WRAP");
    EXPECT_EQ(queue.out(), 3);
}

TEST(DisplayQueue, AFullRingDropsTheNewestOnceABurstAndNeverOverCounts)
{
    cw::DisplayQueue queue;
    queue.initialize();
    for (int i = 0; i < cw::DisplayQueue::kCapacity; ++i)
        ASSERT_EQ(queue.push(quint8('a' + i % 26)), Push::Queued);
    EXPECT_EQ(queue.push('!'), Push::FirstDropOfBurst);
    EXPECT_EQ(queue.push('!'), Push::Dropped);
    EXPECT_EQ(queue.count(), cw::DisplayQueue::kCapacity);
    EXPECT_EQ(queue.front(), quint8('a'));
    // Still the same burst until the queue has drained.
    queue.pop();
    // Refills the one place just freed; the count never reached 0, so the next drop belongs to the
    // same burst.
    queue.push('b');
    EXPECT_EQ(queue.push('!'), Push::Dropped);
    const QByteArray all = drain(queue);
    EXPECT_EQ(all.size(), cw::DisplayQueue::kCapacity);
    EXPECT_FALSE(all.contains('!'));
    for (int i = 0; i < cw::DisplayQueue::kCapacity; ++i)
        queue.push('c');
    EXPECT_EQ(queue.push('!'), Push::FirstDropOfBurst);
}
