/*
 * Checks the tables for player levels, kingdom levels, daily rewards and video ad rewards, with
 * CSV text handed to the fixture's load and answers read through Config. A recurring rule is that
 * a short row takes its missing values from the row before it, so the order of rows in the text
 * matters. Lookups differ in what they do with an unknown number: player levels clamp to the
 * table's ends, kingdom levels fall back to the greatest one, and rewards answer null. The ad
 * reward tests seed std::rand, whose state the test and the configuration share.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// One level to ask for, which may lie outside the table, and the three answers expected for it.
struct LevelCase
{
    int level;
    int experience;
    int amount;
    int currency;
};

} // namespace

TEST_F(PuzzleTableTest, LevelRowsByPositionWithValuesCarriedOver)
{
    Config* config = load({}, {{"Config/levels.csv", "level,x,exp,amount,currency\r\n"
                                                     "1,a,0,5,1\r\n"
                                                     "2,b,100,10,2\r\n"
                                                     "4,x,900\n"}});
    // Three rows give four levels, because level 0 always exists with experience 0, amount 0 and
    // currency -1.
    ASSERT_EQ(config->GetLevelCount(), 4);
    // The third row names level 4 but is level 3 by position; it keeps the row before's reward.
    const LevelCase cases[] = {
        {0, 0, 0, -1}, {1, 0, 5, 1}, {2, 100, 10, 2}, {3, 900, 10, 2}, {5, 900, 10, 2}, {-3, 0, 0, -1},
    };
    // Numbers outside the table clamp to its ends: 5 answers as level 3 and -3 as level 0.
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(config->GetLevelExperience(c.level), c.experience);
        EXPECT_EQ(config->GetLevelUpRewardAmount(c.level), c.amount);
        EXPECT_EQ(config->GetLevelUpRewardCurrency(c.level), c.currency);
    }
    // The step is the difference between the last two levels: 900 - 100 = 800.
    EXPECT_EQ(config->GetLevelExperienceStep(), 800);
    EXPECT_EQ(config->GetSecondLastLevelExperience(), 100);
}

TEST_F(PuzzleTableTest, LevelsOfALongTable)
{
    // Writes rows 1 to 49, where level n needs 10 * n experience and pays n. With level 0 that
    // makes 50 levels, so 50 is already past the end and answers 490, the value of level 49.
    std::string levels = "h";
    for (int level = 1; level < 50; ++level)
        levels += "\r\n" + std::to_string(level) + ",0," + std::to_string(level * 10) + "," + std::to_string(level) + ",1";
    Config* config = load({}, {{"Config/levels.csv", levels}});
    ASSERT_EQ(config->GetLevelCount(), 50);
    EXPECT_EQ(config->GetLevelUpRewardAmount(1000), 49);
    EXPECT_EQ(config->GetLevelExperience(50), 490);
    EXPECT_EQ(config->GetLevelExperienceStep(), 10);
    EXPECT_EQ(config->GetSecondLastLevelExperience(), 480);
}

TEST_F(PuzzleTableTest, MissingLevelTableLeavesTheFixedLevel)
{
    Config* config = load({});
    // Level 0 alone remains, and 7 clamps to it. With no second level to subtract, the step is 1
    // rather than 0.
    ASSERT_EQ(config->GetLevelCount(), 1);
    EXPECT_EQ(config->GetLevelExperience(7), 0);
    EXPECT_EQ(config->GetLevelUpRewardAmount(7), 0);
    EXPECT_EQ(config->GetLevelUpRewardCurrency(7), -1);
    EXPECT_EQ(config->GetLevelExperienceStep(), 1);
    EXPECT_EQ(config->GetSecondLastLevelExperience(), 0);
}

TEST_F(PuzzleTableTest, KingdomLevelsAnswerTheGreatestLevelForOthers)
{
    // The rows cover a missing level, a layer list ending in a separator and a repeated level 1,
    // of which the first row is kept.
    Config* config = load({}, {{"Config/kingdom_levels.csv", "level,value,layers,title,second\r\n"
                                                             "1,7,background_01.png;;background_shadow.png,title_1,a\r\n"
                                                             ",9,x.png,title_x,b\r\n"
                                                             "3,8,background_02.png;,title_3,c\r\n"
                                                             "5,6,background_01.png,title_5,d\r\n"
                                                             "1,0,y.png,title_again,e\r\n"}});
    const KingdomLevelDefinition* first = config->GetKingdomLevelDefinition(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->miValue1, 7);
    // Empty items stay in the list, so a layer's position is preserved: "a;;b" has three entries
    // and "a;" has two.
    EXPECT_EQ(first->mvCrestLayers, (std::vector<std::string>{"background_01.png", "", "background_shadow.png"}));
    EXPECT_EQ(first->msTitleKey, "title_1");
    EXPECT_EQ(first->msSecondText, "a");
    EXPECT_EQ(config->GetKingdomLevelDefinition(3)->mvCrestLayers, (std::vector<std::string>{"background_02.png", ""}));
    // The row without a level is skipped, so 9 is no level either.
    for (int level : {2, 4, 9, 100, 0})
        EXPECT_EQ(config->GetKingdomLevelDefinition(level)->miLevel, 5) << level;
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(PuzzleTableTest, EmptyKingdomLevelTableAnswersNull)
{
    // With a header and no rows there is no greatest level to fall back to, so the answer is null.
    Config* config = load({}, {{"Config/kingdom_levels.csv", "level,value,layers,title,second\r\n"}});
    EXPECT_EQ(config->GetKingdomLevelDefinition(1), nullptr);
}

TEST_F(PuzzleTableTest, DailyRewardsCarryOverAndSortByDay)
{
    // Values carry over in file order, before the sorting by day. Row 2 stops after the type and
    // takes amount 50 and the text from row 1; row 3 has just id and day, and takes prize 121 from
    // row 2. The last row repeats id 2 and is dropped.
    Config* config = load({}, {{"Config/daily_rewards.csv", "id,day,prize,type,amount,text\r\n"
                                                            "1,3,-1,1,50,daily_coins\r\n"
                                                            "2,1,121,2\r\n"
                                                            "3,2\r\n"
                                                            "2,9,0,0,0,again\r\n"}});
    const DailyRewardDefinition* second = config->GetDailyRewardDefinition(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->miDay, 1);
    EXPECT_EQ(second->miPuzzleId, 121);
    EXPECT_EQ(second->miRewardType, 2);
    EXPECT_EQ(second->miRewardAmount, 50);
    EXPECT_EQ(second->msText, "daily_coins");
    const DailyRewardDefinition* third = config->GetDailyRewardDefinition(3);
    EXPECT_EQ(third->miPuzzleId, 121);
    EXPECT_EQ(third->msText, "daily_coins");
    EXPECT_EQ(config->GetDailyRewardDefinition(4), nullptr);

    std::vector<int> days;
    for (const DailyRewardDefinition* reward : config->GetDailyRewardDefinitions())
        days.push_back(reward->miDay);
    // The file has the days in the order 3, 1, 2. The missing 9 confirms that the repeated id
    // added no second record.
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3}));
}

TEST_F(PuzzleTableTest, AdRewardCurrencyOutsideOneToFourKeepsThePreviousOne)
{
    // Currency 7 is refused with no earlier row to copy, which leaves -1. Currency 9 in the last
    // row is refused as well and takes 2 from the row for 42, along with amount 20; weight 1.5 has
    // come down from the first row.
    Config* config = load({}, {{"Config/ad_reward.csv", "id,currency,amount,weight\r\n"
                                                        "5,7,10,1.5\r\n"
                                                        "42,2,20\r\n"
                                                        "123,9\r\n"}});
    const AdRewardDefinition* five = config->GetAdRewardDefinition(5);
    ASSERT_NE(five, nullptr);
    // The id text is padded with zeros to three digits.
    EXPECT_EQ(five->msIdText, "005");
    EXPECT_EQ(five->miRewardCurrency, -1);
    EXPECT_FLOAT_EQ(five->mfWeight, 1.5f);
    EXPECT_EQ(config->GetAdRewardDefinition(42)->msIdText, "042");
    const AdRewardDefinition* last = config->GetAdRewardDefinition(123);
    EXPECT_EQ(last->msIdText, "123");
    EXPECT_EQ(last->miRewardCurrency, 2);
    EXPECT_EQ(last->miRewardAmount, 20);
    EXPECT_FLOAT_EQ(last->mfWeight, 1.5f);
}

TEST_F(PuzzleTableTest, AdRewardChoiceFollowsTheWeights)
{
    Config* config = load({}, {{"Config/ad_reward.csv", "id,currency,amount,weight\r\n"
                                                        "1,1,100,0\r\n"
                                                        "2,2,5,1\r\n"
                                                        "3,1,50,3\r\n"
                                                        "4,1,70,-2\r\n"}});
    // The first video ever gives reward 1, whatever its weight.
    EXPECT_EQ(config->ChooseAdRewardDefinition(true), config->GetAdRewardDefinition(1));

    // A fixed seed makes the sample repeatable. The weights 1 and 3 should give shares of 1/4 and
    // 3/4; over 10000 draws the standard deviation is about 0.004, so a tolerance of 0.02 leaves
    // ample room.
    std::srand(2026);
    int picks[5] = {0, 0, 0, 0, 0};
    const int draws = 10000;
    for (int i = 0; i < draws; ++i)
    {
        const AdRewardDefinition* reward = config->ChooseAdRewardDefinition(false);
        ASSERT_NE(reward, nullptr);
        ++picks[reward->miId];
    }
    // Records with zero or negative weight must not be drawn. Reward 1 was given above because the
    // argument was true, which bypasses the weights.
    EXPECT_EQ(picks[1] + picks[4], 0);
    EXPECT_NEAR(picks[2] / static_cast<double>(draws), 0.25, 0.02);
    EXPECT_NEAR(picks[3] / static_cast<double>(draws), 0.75, 0.02);
    Config::Destroy();

    // The sole record has weight 0, so nothing can be drawn, and its id is 2, so the first-video
    // case finds no reward 1 either.
    config = load({}, {{"Config/ad_reward.csv", "id,currency,amount,weight\r\n2,1,5,0\r\n"}});
    EXPECT_EQ(config->ChooseAdRewardDefinition(false), nullptr);
    EXPECT_EQ(config->ChooseAdRewardDefinition(true), nullptr);
}

TEST_F(PuzzleTableTest, AdRewardPassDrawsOncePerWeightedRecordInTableOrder)
{
    Config* config = load({}, {{"Config/ad_reward.csv", "id,currency,amount,weight\r\n"
                                                        "1,1,100,2\r\n"
                                                        "2,2,5,0\r\n"
                                                        "3,1,50,3\r\n"
                                                        "4,1,70,5\r\n"}});
    const std::vector<std::pair<int, double>> weighted{{1, 2.0}, {3, 3.0}, {4, 5.0}};
    // The table as the configuration keeps it, built the same way, so that it walks in the
    // same order.
    std::unordered_map<int, double> table;
    // Record 2 has no weight but must be inserted all the same, since the contents of an
    // unordered_map can affect the order in which it is walked.
    for (const auto& [id, weight] : std::vector<std::pair<int, double>>{{1, 2.0}, {2, 0.0}, {3, 3.0}, {4, 5.0}})
        table.emplace(id, weight);
    // The pass as written out: one draw of rand * 2^-31 per weighted record, kept when it is
    // within the record's share of the running sum.
    const auto direct = [&table] {
        int choice = 0;
        double sum = 0;
        for (const auto& [id, weight] : table)
        {
            // The skip comes before std::rand, so a record without weight uses up no random
            // number. A draw here would shift all later choices.
            if (weight <= 0)
                continue;
            // The first weighted record has weight / sum equal to 1 and is always taken, so choice
            // cannot stay 0. Later ones replace it in proportion: if the walk is 1, 3, 4, the sums
            // are 2, 5 and 10, and record 1 survives with 2/5 * 5/10 = 0.2, its share of the total
            // weight.
            sum += weight;
            if (static_cast<double>(std::rand()) / 2147483648.0 <= weight / sum)
                choice = id;
        }
        return choice;
    };
    for (unsigned seed : {1u, 7u, 2026u, 99991u})
    {
        // The expected choices are finished before the same seed is set again, because both sides
        // draw from one generator. One draw too many or too few in the configuration would put the
        // rest of the 50 choices out of step.
        std::srand(seed);
        std::vector<int> expected;
        for (int i = 0; i < 50; ++i)
            expected.push_back(direct());
        std::srand(seed);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(config->ChooseAdRewardDefinition(false)->miId, expected[i]) << "seed " << seed << " draw " << i;
    }

    std::srand(4242);
    int picks[5] = {0, 0, 0, 0, 0};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
        ++picks[config->ChooseAdRewardDefinition(false)->miId];
    EXPECT_EQ(picks[2], 0);
    // The weights add up to 10, so the shares should be 0.2, 0.3 and 0.5.
    for (const auto& [id, weight] : weighted)
        EXPECT_NEAR(picks[id] / static_cast<double>(draws), weight / 10.0, 0.01) << id;
}
