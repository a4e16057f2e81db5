/*
 * Checks that the shared board content loads the expected tables and cleans up after itself. One
 * test uses the fixture's ready content and compares table sizes, groups and ruleset entries with
 * fixed numbers, so a change to the content tables has to be matched here. The other builds
 * content by hand twice in a row, because Config and Profile are reached through global instances
 * that must be gone before the next pack.
 */
#include "support/board/BoardContentFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using testsupport::BoardContent;

// Empty on purpose: mContent is inherited, and the subclass only gives the suite its own name.
class BoardContentFixtureTest : public testsupport::BoardContentTest
{
};

TEST_F(BoardContentFixtureTest, LoadsEveryTableWithoutComplaint)
{
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    const Config* config = mContent->config();
    EXPECT_EQ(config->GetPuzzleDefinitions().size(), 18u);
    EXPECT_EQ(config->GetPuzzleGroup(BoardContent::kWheatGroup)->msPuzzlesInThisGroup,
              (std::set<std::int32_t>{BoardContent::kWheat, BoardContent::kWheat2}));
    // Lava's group carries the puzzle's own id, unlike wheat, whose group holds two puzzles.
    EXPECT_EQ(config->GetPuzzleGroupOfPuzzle(BoardContent::kLava)->GetGroupId(), BoardContent::kLava);
    EXPECT_EQ(config->GetPuzzleDefinition(BoardContent::kMap)->miChestNumber, 1);
    EXPECT_EQ(config->GetTreasureDefinitionsOf(1, 1).size(), 2u);
    EXPECT_EQ(config->GetChestDefinitionsOf(1, 1).size(), 1u);
    EXPECT_EQ(config->GetToolDefinition(BoardContent::kToolB)->miPriority, 1);
    EXPECT_EQ(config->GetResourceDefinition(BoardContent::kCarrotResource)->miCategoryValue, 6);
    EXPECT_NE(Profile::GetInstance(), nullptr);

    const GameRuleset* rules = mContent->village()->GetGameRuleset();
    EXPECT_EQ(rules->GetFarmPuzzleInfos().size(), 7u); // 1 and 21 come as one group
    EXPECT_EQ(rules->GetMinePuzzleInfos().size(), 4u);
    EXPECT_EQ(rules->GetSeaPuzzleInfos().size(), 3u);
    EXPECT_EQ(rules->GetTreasureValues().size(), 2u);
    EXPECT_NE(rules->GetFarmParams(), nullptr);
    EXPECT_NE(rules->GetMineParams(), nullptr);
    EXPECT_NE(rules->GetSeaParams(), nullptr);
}

TEST(BoardContentFixture, TearsDownForTheNextPackAndTakesOverrides)
{
    {
        // The inner scope destroys this content before the null checks that follow.
        const BoardContent first;
    }
    EXPECT_EQ(Config::GetInstance(), nullptr);
    EXPECT_EQ(Profile::GetInstance(), nullptr);

    BoardContent::Options options;
    // The override replaces the sea table: one data row under the header gives one sea entry
    // instead of three.
    options.files["Config/sea.csv"] = "set,piece\r\n3,251,pirate,1\r\n";
    options.createProfile = false;
    const BoardContent second(options);
    EXPECT_EQ(second.village()->GetGameRuleset()->GetSeaPuzzleInfos().size(), 1u);
    EXPECT_EQ(Profile::GetInstance(), nullptr);
}

} // namespace
