#include "common/FormRegistry.h"
#include "common/SingleForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using common::UnloadRank;
namespace FormRegistry = common::FormRegistry;

std::vector<std::string> g_unloaded;

// A window without widgets, standing at a given rank; its unload may load
// other windows, as real unloads do.
template <UnloadRank Rank> class Probe : public common::SingleForm<Probe<Rank>>
{
public:
    static constexpr UnloadRank kUnloadRank = Rank;
    static inline std::function<void()> onUnload;
    static inline const char *name = "";

    void Form_Unload()
    {
        g_unloaded.push_back(name);
        if (onUnload)
            onUnload();
    }
};

using Early = Probe<UnloadRank::CWDelayedStart>;
using First = Probe<UnloadRank::CWForm>;
using Middle = Probe<UnloadRank::Timers>;
using Last = Probe<UnloadRank::MorvaneInfo>;
using Kept = Probe<UnloadRank::MorvaneSetup>;

class FormRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Early::name = "Early";
        First::name = "First";
        Middle::name = "Middle";
        Last::name = "Last";
        Kept::name = "Kept";
    }

    void TearDown() override
    {
        First::onUnload = nullptr;
        FormRegistry::unloadThrough(UnloadRank::MorvaneMain);
        g_unloaded.clear();
    }
};

TEST_F(FormRegistryTest, UnloadsByRankNotByLoadingOrderAndStopsAtTheLastRank)
{
    Kept::instance();
    Last::instance();
    Middle::instance();
    First::instance();

    FormRegistry::unloadThrough(UnloadRank::MorvaneInfo);
    EXPECT_EQ(g_unloaded, (std::vector<std::string>{"First", "Middle", "Last"}));
    EXPECT_EQ(First::loaded(), nullptr);
    EXPECT_EQ(Last::loaded(), nullptr);
    EXPECT_NE(Kept::loaded(), nullptr);

    FormRegistry::unloadThrough(UnloadRank::MorvaneMain);
    EXPECT_EQ(Kept::loaded(), nullptr);
    EXPECT_EQ(g_unloaded.size(), 4u);
}

TEST_F(FormRegistryTest, AWindowUnloadedOnItsOwnLeavesAndIsNotUnloadedAgain)
{
    Middle::instance();
    EXPECT_TRUE(FormRegistry::contains(UnloadRank::Timers));
    Middle::unload();
    EXPECT_FALSE(FormRegistry::contains(UnloadRank::Timers));
    g_unloaded.clear();

    FormRegistry::unloadThrough(UnloadRank::MorvaneMain);
    EXPECT_TRUE(g_unloaded.empty());
}

// As with a fixed list of unloads: a window loaded by an earlier unload is
// reached when its rank comes later, and stays loaded when its rank has passed.
TEST_F(FormRegistryTest, AWindowLoadedDuringTheUnloadingIsUnloadedOnlyWhenItsRankIsToCome)
{
    First::onUnload = [] {
        Early::instance();
        Middle::instance();
    };
    First::instance();

    FormRegistry::unloadThrough(UnloadRank::MorvaneInfo);
    EXPECT_EQ(g_unloaded, (std::vector<std::string>{"First", "Middle"}));
    EXPECT_NE(Early::loaded(), nullptr);
    EXPECT_EQ(Middle::loaded(), nullptr);
}

// Saving a window's place lets events run, and a shutdown timer among them
// may unload the same window again while its Form_Unload is still running.
TEST_F(FormRegistryTest, AnUnloadReachedFromInsideTheSameUnloadLeavesTheWindowToTheOuterOne)
{
    First::onUnload = [] { FormRegistry::unloadThrough(UnloadRank::MorvaneInfo); };
    First::instance();

    First::unload();
    EXPECT_EQ(g_unloaded, (std::vector<std::string>{"First"}));
    EXPECT_EQ(First::loaded(), nullptr);
    EXPECT_FALSE(FormRegistry::contains(UnloadRank::CWForm));
}

} // namespace
