/*
 * Checks that GameServicesWiring::Connect by itself lets a scene build the real popups of types 16
 * and 48.
 */
#include "RewardPopupStage.h"

#include "App/GameServicesWiring.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"
#include "UI/PuzzleDiscoveryPopupData.h"

namespace {

class PopupWiringTest : public RewardPopupStage
{
protected:
    void TearDown() override
    {
        KVScene::ResetHooks();
        RewardPopupStage::TearDown();
    }
};

TEST_F(PopupWiringTest, StartUpWiringGivesTheSceneTheRealDiscoveryAndDailyRewardPopups)
{
    // Creators registered earlier could satisfy the test without Connect, so both registries are
    // emptied first.
    KVPopupFactory::ClearCreateFunctions();
    KVScene::ClearPopupCreators();
    GameServicesWiring::Connect();
    PopupScene* scene = runScene();
    ASSERT_TRUE(scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(puzzle(121), 1, "Museum"), false));
    EXPECT_NE(dynamic_cast<PuzzleDiscoveryPopup*>(scene->GetPopupOfType(16)), nullptr);
    scene->CloseAllPopups();
    // An open discovery can refuse another popup, so closing gets time to finish.
    runFor(0.2f);
    setDailyDay(2);
    ASSERT_TRUE(scene->TryToAddPopup(48, nullptr, false));
    EXPECT_NE(dynamic_cast<DailyRewardPopup*>(scene->GetPopupOfType(48)), nullptr);
}

} // namespace
