/*
 * Drives GameRuleset through RunAction, which takes a numeric action id and two float parameters,
 * then reads back the flags, ids and message boxes that result. A true return means the ruleset
 * dealt with the action, even if it only showed a box or changed nothing, while false leaves it to
 * the village. Shown boxes collect in a list outside the ruleset, so the fixture empties it around
 * each test and some tests empty it again midway. The rulesets here are built with a null owner,
 * so only behaviour without a village is exercised.
 */
#include "Rules/GameRuleset.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace {

class GameRulesetTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::clearShownMessageBoxes(); }
    void TearDown() override { engine::clearShownMessageBoxes(); }

    // Gives an empty string when no box was shown, so a missing box fails the text comparison
    // instead of calling back() on an empty list.
    static std::string lastMessage()
    {
        const auto& shown = engine::getShownMessageBoxes();
        return shown.empty() ? std::string() : shown.back().message;
    }
};

TEST_F(GameRulesetTest, ConstructorValues)
{
    const GameRuleset rules(nullptr, 3);
    EXPECT_EQ(rules.miKind, 3);
    EXPECT_EQ(rules.GetOwner(), nullptr);
    EXPECT_FALSE(rules.mbAllNextPuzzlesUnlocked);
    EXPECT_FALSE(rules.IsExperienceEnabled());
    EXPECT_FALSE(rules.IsActiveGasAllowed());
    EXPECT_FALSE(rules.AreAllEntitiesAvailable());
    EXPECT_TRUE(rules.AreResourcesToVillage());
    EXPECT_FALSE(rules.IsResearchEnabled());
    EXPECT_FALSE(rules.HasSeaShipMovesRule());
    EXPECT_EQ(rules.miForcedNextPirateId, 0);
    EXPECT_EQ(rules.GetFarmParams(), nullptr);
    EXPECT_TRUE(rules.GetFarmPuzzleInfos().empty() && rules.GetTreasureValues().empty());
}

TEST_F(GameRulesetTest, NextPuzzlesUnlockPerModeAndForAll)
{
    GameRuleset rules(nullptr, 1);
    EXPECT_FALSE(rules.AreNextPuzzlesUnlocked(2));
    // The first parameter picks the mode and the second switches it: 2 with 1 unlocks mode 2 and
    // leaves mode 1 locked, 2 with 0 locks it again.
    EXPECT_TRUE(rules.RunAction(9, 2.0f, 1.0f));
    EXPECT_TRUE(rules.AreNextPuzzlesUnlocked(2));
    EXPECT_FALSE(rules.AreNextPuzzlesUnlocked(1));
    EXPECT_TRUE(rules.RunAction(9, 2.0f, 0.0f));
    EXPECT_FALSE(rules.AreNextPuzzlesUnlocked(2));

    // Modes 4 and 0 are refused with a box but still count as handled. The map must gain no entry
    // for them, not even a false one.
    EXPECT_TRUE(rules.RunAction(9, 4.0f, 1.0f));
    EXPECT_EQ(lastMessage(), "Do not call kMRWEventUnlockNextPuzzles with kBOARD_MODE_VILLAGE");
    EXPECT_TRUE(rules.RunAction(9, 0.0f, 1.0f));
    EXPECT_EQ(lastMessage(), "Do not call kMRWEventUnlockNextPuzzles with kBOARD_MODE_ANY");
    EXPECT_TRUE(rules.mNextPuzzlesUnlockedByMode.count(4) == 0 && rules.mNextPuzzlesUnlockedByMode.count(0) == 0);

    // This flag overrides the per-mode map, so even 0 and 4, refused one by one above, now report
    // unlocked.
    rules.SetAllNextPuzzlesUnlocked(true);
    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_TRUE(rules.AreNextPuzzlesUnlocked(mode)) << mode;
}

TEST_F(GameRulesetTest, BuildingOnlyActionsShowTheirBox)
{
    const std::pair<int, const char*> cases[] = {
        {14, "Don't use kMRWEventCollectAll in buildings"},
        {15, "Don't use kMRWEventSetNextSpawn in buildings"},
        {16, "Don't use kMRWEventReplacePuzzles in buildings"},
        {17, "Don't use kMRWEventChangeNextPuzzleNumber in buildings"},
        {18, "Don't use kMRWEventChangeNextResourceNumber in buildings"},
    };
    GameRuleset rules(nullptr, 1);
    for (const auto& c : cases)
    {
        EXPECT_TRUE(rules.RunAction(c.first, 0.0f, 0.0f));
        EXPECT_EQ(lastMessage(), c.second);
        EXPECT_EQ(engine::getShownMessageBoxes().back().title, "Oops!");
    }
}

TEST_F(GameRulesetTest, SwitchActionsAndUnknownIds)
{
    GameRuleset rules(nullptr, 4);
    EXPECT_TRUE(rules.RunAction(64, 0.5f, 0.0f));
    EXPECT_FALSE(rules.IsActiveGasAllowed());
    EXPECT_TRUE(rules.RunAction(64, 1.0f, 0.0f));
    EXPECT_TRUE(rules.IsActiveGasAllowed());

    // The fraction is cut off, not rounded: 251.7 gives 251, where rounding would give 252.
    EXPECT_TRUE(rules.RunAction(80, 251.7f, 0.0f));
    EXPECT_EQ(rules.GetNextPirateId(), 251);

    // Without an owner village the village must handle it, after the warning.
    EXPECT_FALSE(rules.RunAction(36, 0.0f, 0.0f));
    EXPECT_EQ(lastMessage(), "Nie wolno odpala\xEF\xBF\xBD MRWEventUnlockNewPuzzle poza wiosk\xEF\xBF\xBD!");

    // The box from action 36 has to go first, or the emptiness check after the loop would find it.
    engine::clearShownMessageBoxes();
    for (const int id : {13, 19, 20, 21, 29, 81, 0, -3})
        EXPECT_FALSE(rules.RunAction(id, 1.0f, 1.0f)) << id;
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    EXPECT_EQ(rules.GetNextPirateId(), 251);

    // Actions aimed at parameter records the ruleset lacks are handled and change nothing.
    EXPECT_TRUE(rules.RunAction(22, 2.0f, 1.0f));
    EXPECT_TRUE(rules.RunAction(72, 1.0f, -5.0f));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(GameRulesetTest, TreasureActionChangesTheFirstRecordOnly)
{
    GameRuleset rules(nullptr, 1);
    // Both records share the key 5, so an update of every match would show: only the first goes
    // from 1.0 to 1.5.
    rules.mTreasureValues.push_back(std::make_unique<TreasureValue>(TreasureValue{5, 1.0f}));
    rules.mTreasureValues.push_back(std::make_unique<TreasureValue>(TreasureValue{5, 1.0f}));
    EXPECT_TRUE(rules.RunAction(79, 5.0f, 0.5f));
    EXPECT_FLOAT_EQ(rules.mTreasureValues[0]->mfValue, 1.5f);
    EXPECT_FLOAT_EQ(rules.mTreasureValues[1]->mfValue, 1.0f);
    EXPECT_TRUE(rules.RunAction(79, 6.0f, 0.5f));
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(GameRulesetTest, NonFiniteParametersAreRefused)
{
    GameRuleset rules(nullptr, 1);
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float value : values)
    {
        // Emptied for each value, so the size check counts the box of action 80 alone.
        engine::clearShownMessageBoxes();
        EXPECT_TRUE(rules.RunAction(80, value, 0.0f));
        EXPECT_EQ(rules.miForcedNextPirateId, 0);
        EXPECT_EQ(engine::getShownMessageBoxes().size(), 1u);
        EXPECT_TRUE(rules.RunAction(9, 2.0f, value));
        EXPECT_FALSE(rules.AreNextPuzzlesUnlocked(2));
    }
}

TEST_F(GameRulesetTest, PirateIdFollowsTheParityOfRand)
{
    const GameRuleset rules(nullptr, 1);
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        // Seeding twice with one value replays the sequence, so the expectation and
        // GetNextPirateId see the same first number. Odd gives 28 and even 23, as no forced id is
        // set.
        std::srand(seed);
        const int expected = (std::rand() % 2) != 0 ? 28 : 23;
        std::srand(seed);
        EXPECT_EQ(rules.GetNextPirateId(), expected) << seed;
    }
}

} // namespace
