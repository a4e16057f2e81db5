#include "VillageSceneFixture.h"

#include "Board/GameRuleset.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ChallengeWiring.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/EndlessChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/VillageChallengeManager.h"
#include "Village/VillageScene.h"

namespace {

// Village 1 of the demo pack has the endless presets 111 (tier 1) and 112 (tier 2).
constexpr int kTierOnePreset = 111;
constexpr int kTierTwoPreset = 112;

class VillageSceneInitTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        mSavedServices = VillageDefinition::sServices;
        ChallengeManager::Create();
        ChallengeWiring::Connect();
    }

    void TearDown() override
    {
        ChallengeManager::Destroy();
        VillageDefinition::sServices = mSavedServices;
        VillageSceneFixture::TearDown();
    }

    // The endless manager runs tier `tier` for village 1 with one challenge.
    static void RunEndlessTier(int tier)
    {
        auto* challenge = new ChallengeDefinition(9000 + tier);
        challenge->miManagerType = kChallengeCategoryEndless;
        challenge->miTier = tier;
        challenge->miTargetAmount = 5;
        ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(challenge));
        ChallengeManager::GetInstance()->GetEndlessManager()->ActivateTier(1, tier);
    }

    static int CurrentPreset()
    {
        const EndlessPresetDefinition* preset = Config::GetInstance()->GetVillageDefinition(1)->GetCurrentEndlessPreset();
        return preset != nullptr ? preset->miId : -1;
    }

    VillageServices mSavedServices;
};

TEST_F(VillageSceneInitTest, AVillageRulesetPutsTheVillageChallengeManagerOnThisVillage)
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    challenges->SetCurrentVillage(Village(2));
    ASSERT_EQ(Village(1)->GetGameRuleset()->GetKind(), 1);
    ASSERT_NE(CreateScene(1), nullptr);
    EXPECT_EQ(challenges->GetVillageManager()->GetVillage(), Village(1));
    EXPECT_TRUE(challenges->GetVillageManager()->IsActive());
    EXPECT_FALSE(challenges->GetEndlessManager()->IsActive());
}

TEST_F(VillageSceneInitTest, AClosedVillagePlaysThePresetOfTheEndlessTierThatRuns)
{
    struct Case
    {
        const char* name;
        bool fromKingdom;
        int runningTier; // -1: no endless challenges
        int presetBefore;
        int presetAfter;
    };
    const Case cases[] = {
        {"back from a board, the manager on tier 2", false, 2, kTierOnePreset, kTierTwoPreset},
        {"back from a board, already in line", false, 2, kTierTwoPreset, kTierTwoPreset},
        {"from the kingdom with the tier running", true, 2, kTierOnePreset, kTierTwoPreset},
        {"from the kingdom without endless challenges", true, -1, kTierOnePreset, -1},
        {"back from a board without endless challenges", false, -1, kTierOnePreset, kTierOnePreset},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChallengeManager::Destroy();
        ChallengeManager::Create();
        if (c.runningTier != -1)
            RunEndlessTier(c.runningTier);
        Village(1)->meVillageState = 4;
        Village(1)->SetCurrentEndlessPreset(c.presetBefore);
        Village(1)->mbPuzzlesReset = false;
        ASSERT_EQ(CurrentPreset(), c.presetBefore);

        VillageScene* scene = CreateScene(1, c.fromKingdom);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(CurrentPreset(), c.presetAfter);
        EXPECT_TRUE(Village(1)->mbPuzzlesReset) << "the closed village's pieces were reset";
        const GameRuleset* rules = Village(1)->GetGameRuleset();
        EXPECT_EQ(rules->mbPresetApplied, c.presetAfter != -1);
        EXPECT_EQ(rules->GetFarmParams() == Village(1)->GetFarmParameters(), c.presetAfter == -1)
            << "without a preset the village's own boards come back";
    }
}

TEST_F(VillageSceneInitTest, AnUnknownPresetLeavesTheVillageOnItsOwnBoards)
{
    Village(1)->SetCurrentEndlessPreset(kTierOnePreset);
    Village(1)->SetCurrentEndlessPreset(121); // village 2's
    EXPECT_EQ(CurrentPreset(), -1);
    EXPECT_EQ(Village(1)->GetGameRuleset()->GetFarmParams(), Village(1)->GetFarmParameters());
}

} // namespace
