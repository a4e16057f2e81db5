/*
 * Checks that the game's start-up wiring, without the stage's own popup registrations, lets a
 * village scene open the entry popups.
 */
#include "EntryPopupStage.h"

#include "App/GameServicesWiring.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Progress/Profile.h"
#include "UI/ChoosePuzzlePopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "scene/Sprite.h"

namespace {

class EntryPopupWiringTest : public EntryPopupStage
{
protected:
    void TearDown() override
    {
        // The test connects more wiring than the stage does, so the scene hooks are reset before
        // the base takes the world down.
        KVScene::ResetHooks();
        EntryPopupStage::TearDown();
    }
};

TEST_F(EntryPopupWiringTest, AVillageSceneOpensTheRealEntryPopupsThroughTheStartUpWiring)
{
    // Drops the creators and hooks that SetUp registered, so a popup found below can come only
    // from the Connect call that follows.
    KVPopupFactory::ClearCreateFunctions();
    KVPopupFactory::SetHooks({});
    KVScene::ClearPopupCreators();
    GameServicesWiring::Connect();
    village(1)->ActivatePuzzleGroups();
    Profile::GetInstance()->UnlockedPuzzles.insert({1, 21});
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);

    ASSERT_TRUE(scene->TryToAddPopup(4, new VillagePopupData(village(1), false), false));
    EXPECT_NE(dynamic_cast<EnterCavePopup*>(scene->GetPopupOfType(4)), nullptr);
    scene->CloseAllPopups();
    // Gives the closed popup time to leave before the next one is asked for.
    runFor(0.3f);

    ASSERT_TRUE(scene->TryToAddPopup(3, new VillagePopupData(village(1), false), false));
    // This popup is handed to the puzzle choice below as part of its data, so it stays open while
    // the choice is made.
    auto* field = dynamic_cast<EnterFieldPopup*>(scene->GetPopupOfType(3));
    ASSERT_NE(field, nullptr);
    runFor(0.3f);
    // The choice opens through the factory and gets its triangle from the wiring's hook.
    ASSERT_TRUE(scene->TryToAddPopup(15, new ChoosePuzzlePopupData(field, Config::GetInstance()->GetPuzzleDefinition(1),
                                                                   village(1), engine::Vec2(512, 300), false),
                                     false));
    auto* choice = dynamic_cast<ChoosePuzzlePopup*>(scene->GetPopupOfType(15));
    ASSERT_NE(choice, nullptr);
    EXPECT_NE(choice->GetTriangle(), nullptr);
}

} // namespace
