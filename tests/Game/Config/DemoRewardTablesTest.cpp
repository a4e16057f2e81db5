/*
 * Checks that the reward tables in the Resources directory contain what is looked up by fixed id:
 * kingdom levels, chests, treasures, collections, boosters, ad rewards and offers. The fixture
 * creates Config afresh for each test and runs only the static pass, so whatever is checked here
 * comes from that pass. Offers need one step more, since the active ones are rebuilt for a list of
 * villages before they are looked up.
 */
#include "Config/Config.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DemoRewardTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::clearShownMessageBoxes();
        Config::Create();
        // Borrowed from Config and valid only until TearDown destroys it.
        mpConfig = Config::GetInstance();
        mpConfig->LoadStaticConfigs();
    }

    void TearDown() override
    {
        Config::Destroy();
        engine::FileUtils::destroyInstance();
    }

    Config* mpConfig = nullptr;
};

bool hasLayer(const KingdomLevelDefinition& level, const char* name)
{
    return std::find(level.mvCrestLayers.begin(), level.mvCrestLayers.end(), name) != level.mvCrestLayers.end();
}

} // namespace

TEST_F(DemoRewardTablesTest, FixedIdsAndEveryChestTheDemoPiecesMeet)
{
    // Looks back at the load in SetUp, which cleared the record just before it began.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    EXPECT_GT(mpConfig->GetLevelCount(), 2);
    // Level 1 is where a player starts, so it must cost no experience.
    EXPECT_EQ(mpConfig->GetLevelExperience(1), 0);
    const KingdomLevelDefinition* kingdom = mpConfig->GetKingdomLevelDefinition(1);
    ASSERT_NE(kingdom, nullptr);
    for (const char* layer : {"background_01.png", "background_02.png", "background_shadow.png"})
        EXPECT_TRUE(hasLayer(*kingdom, layer)) << layer;
    EXPECT_NE(mpConfig->ChooseAdRewardDefinition(true), nullptr);
    EXPECT_NE(mpConfig->GetBoosterDefinition(75), nullptr);

    // Covers the nine pairs of chest number and mode. Both tables need at least one entry for each
    // pair; a failure prints the pair, such as 2/3.
    for (int chestNumber = 1; chestNumber <= 3; ++chestNumber)
        for (int mode = 1; mode <= 3; ++mode)
        {
            EXPECT_FALSE(mpConfig->GetChestDefinitionsOf(chestNumber, mode).empty()) << chestNumber << "/" << mode;
            EXPECT_FALSE(mpConfig->GetTreasureDefinitionsOf(chestNumber, mode).empty()) << chestNumber << "/" << mode;
        }
    ASSERT_EQ(mpConfig->GetCollectionDefinitions().size(), 3u);
    for (const CollectionDefinition* collection : mpConfig->GetCollectionDefinitions())
        EXPECT_EQ(collection->GetItems().size(), 5u) << collection->GetId();
}

TEST_F(DemoRewardTablesTest, OffersTheGameAsksForBecomeActiveInTheFirstVillage)
{
    // The list holds village ids, here just the first. The lookups below depend on this call
    // having filled the active offers.
    mpConfig->RebuildActiveInApps({1});
    EXPECT_NE(mpConfig->GetInAppDefinition(31), nullptr);
    EXPECT_NE(mpConfig->GetInAppDefinition(33), nullptr);
    bool boost = false, runeBoost = false;
    for (const auto& entry : mpConfig->GetActiveInAppDefinitions())
    {
        boost = boost || entry.second->GetMode() == 12;
        // Mode 11 alone is not enough: an entry of that mode with order 0 leaves the flag unset.
        runeBoost = runeBoost || (entry.second->GetMode() == 11 && entry.second->GetOrder() > 0);
    }
    EXPECT_TRUE(boost);
    EXPECT_TRUE(runeBoost);
}
