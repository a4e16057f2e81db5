/*
 * Checks how a village ends: whether it counts as lying on the kingdom map, and what the
 * end-of-village popup does to the scene, the profile and the save. The fixture takes villages off
 * the map by emptying their land spots' id sets, and a helper runs the scene, locks its menus as
 * the end mode does and opens the popup. The tests then drive the popup through its callbacks and
 * step frames before looking at the results. Config and Profile are shared singletons, so a state
 * has to be set before CreateScene builds the scene that depends on it.
 */
#include "VillageSceneFixture.h"

#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/EndOfVillagePopup.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVPopupFactory.h"
#include "UI/TopBar.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "support/RunningScene.h"

#include <string>

namespace {

// One path along the map, so that a caravan waits on it in a village whose goals are done.
const char* const kCaravanLayout = R"({"spots": [], "items": [], "streams": [], "caravans": [], "bounds": [],
    "paths": [{"id": 1, "path": [[{"x": 0, "y": 300}, {"x": 100, "y": 300}, {"x": 200, "y": 300}]],
               "oppositePath": [[{"x": 200, "y": 300}, {"x": 100, "y": 300}, {"x": 0, "y": 300}]]}]})";

class VillageSceneEndTest : public VillageSceneFixture
{
protected:
    // Popup creators are registered after the base set-up, and TearDown clears them again before
    // the base tear-down. They are kept statically, so without the clearing they would outlast the
    // test that registered them.
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        KVPopupFactory::RegisterCreators();
        EndOfVillagePopup::Register();
        // The village is taken off the kingdom map unless a test puts it back.
        for (const auto& entry : Config::GetInstance()->GetVillageDefinitions())
            if (LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinitionOfVillage(entry.first))
                spot->mIdSet.clear();
    }

    void TearDown() override
    {
        KVScene::ClearPopupCreators();
        KVPopupFactory::ClearCreateFunctions();
        VillageSceneFixture::TearDown();
    }

    // Goes from the village to its land id, then to the land definition and its save. Returns null
    // when the configuration has no such land, which is why the callers assert before using it.
    LandSave* LandOf(int villageId)
    {
        LandDefinition* land = Config::GetInstance()->GetLandDefinition(Village(villageId)->GetLandId());
        return land != nullptr ? land->GetLandSave() : nullptr;
    }

    // The scene running, in the end-of-village mode with its menus locked, and the popup open.
    EndOfVillagePopup* OpenEndPopup(VillageScene* scene)
    {
        // The first scene has to be started; once one is running, another can come in only by
        // replacing it.
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr)
            support::startScene(scene);
        else
            director->replaceScene(scene);
        mDriver->step(3);
        // The popup is expected to undo a locked state, so the lock is applied by hand first.
        // Without these three calls MenusBack could be true from the beginning and would prove
        // nothing about the closing.
        scene->GetTopBar()->StartEndOfVillageMode();
        scene->GetTopBar()->setEnabled(false);
        scene->mpBottomMenuBar->SetEnabled(false);
        scene->TryToAddPopup(EndOfVillagePopup::kType, new VillagePopupData(scene->GetVillageDefinition(), false), false);
        mDriver->step(45);
        // Gives null when no popup of this type is open after the frames have run, so callers
        // assert the result before calling its callbacks.
        return dynamic_cast<EndOfVillagePopup*>(scene->GetPopupOfType(EndOfVillagePopup::kType));
    }

    // The popup's closing takes a tenth of a second.
    void RunUntilHidden() { mDriver->step(30); }

    // All three parts must hold: bottom menu enabled, top bar enabled, and the top bar out of its
    // end mode. These are exactly the three things OpenEndPopup changed, so one left behind makes
    // the result false.
    static bool MenusBack(VillageScene* scene)
    {
        return scene->mpBottomMenuBar->isEnabled() && scene->GetTopBar()->isEnabled() &&
               !scene->GetTopBar()->IsInEndOfVillageMode();
    }
};

TEST_F(VillageSceneEndTest, TheKingdomMapHoldsVillageOneAndVillagesWhoseLandShowsTheWayOn)
{
    WriteFile("Villages/village_02.json", kCaravanLayout);
    ASSERT_NE(LandOf(2), nullptr);
    LandOf(2)->Save(); // an entry, so that the land counts as loaded
    ASSERT_EQ(LandOf(2)->Load(), SaveLoadOperationStatus::Success);
    struct Case
    {
        const char* name;
        int village;
        // The value -1 means that no entry is written at all, which differs from an entry holding
        // a closed state.
        int spotState;   // given to land spot 5 of the save, -1 none
        bool neighbours; // the village's land spot leads on
        bool onMap;
    };
    // States 2 and 3 put the village on the map, states 1 and 4 do not, so the rule is no simple
    // threshold. The last row has no spot state and passes through the land spot's neighbours
    // alone, while village 1 passes with neither.
    const Case cases[] = {
        {"village 1", 1, -1, false, true},
        {"nothing open", 2, -1, false, false},
        {"a locked spot", 2, 1, false, false},
        {"an open spot", 2, 2, false, true},
        {"an open spot behind a barrier", 2, 3, false, true},
        {"a travel target only", 2, 4, false, false},
        {"a land spot that leads on", 2, -1, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LandSave* land = LandOf(2);
        ASSERT_NE(land, nullptr);
        // Both sources are emptied for each case, since the land save and the land spot definition
        // outlive the scene. Otherwise the open spot of one row would still put the village on the
        // map in the next.
        land->mmSpotsStates.clear();
        if (c.spotState != -1)
            land->mmSpotsStates[5] = c.spotState;
        LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinitionOfVillage(2);
        ASSERT_NE(spot, nullptr);
        spot->mIdSet.clear();
        if (c.neighbours)
            spot->mIdSet.insert(3);
        // The scene is built after the states are set and is asked directly, without being run.
        VillageScene* scene = CreateScene(c.village);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->IsVillageOnKingdomMap(), c.onMap);
    }
}

TEST_F(VillageSceneEndTest, ClosedAtTheQuestionTheVillageGetsItsMenusBackAndTheWagon)
{
    Village(2)->meVillageState = 2;
    WriteFile("Villages/village_02.json", kCaravanLayout);
    VillageScene* scene = CreateScene(2);
    ASSERT_NE(scene, nullptr);
    EndOfVillagePopup* popup = OpenEndPopup(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(MenusBack(scene));
    // Has to be false beforehand, or the check after the closing could not show that the popup's
    // event raised the flag.
    EXPECT_FALSE(Village(2)->mbWagonFlag);

    // Put aside for a moment, the question still stands.
    popup->HidePopup(false, 0.0f);
    // Hiding with false is not the final close: the menus must stay locked, because the same popup
    // is shown again and still needs an answer.
    EXPECT_FALSE(MenusBack(scene));
    popup->ShowPopup(0.0f);
    mDriver->step(45);

    // Closes without YesCallback, so no finish was confirmed. The village must keep state 2 and
    // stay the current one, although its menus return and the wagon flag is raised.
    popup->CloseCallback();
    RunUntilHidden();
    EXPECT_TRUE(MenusBack(scene));
    EXPECT_TRUE(scene->AreNotificationsAllowed());
    EXPECT_TRUE(Village(2)->mbWagonFlag) << "event 231 reached the scene";
    EXPECT_EQ(Village(2)->meVillageState, 2) << "nothing finished";
    EXPECT_EQ(Profile::GetInstance()->CurrentVillage, 2);
}

TEST_F(VillageSceneEndTest, FinishedOffTheKingdomMapTheVillageClosesAndThePlayerStays)
{
    Village(2)->meVillageState = 2;
    WriteFile("Villages/village_02.json", kCaravanLayout);
    VillageScene* scene = CreateScene(2);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->mpCaravan, nullptr);
    EndOfVillagePopup* popup = OpenEndPopup(scene);
    ASSERT_NE(popup, nullptr);
    // The entry is removed once the popup is open, so a non-empty ReadEntry(2) further down can
    // come only from a save made after this point.
    CloudSaveManager::GetInstance()->removeSave(VillageScene::SaveEntryName(2));

    popup->YesCallback();
    popup->ContinueCallback();
    RunUntilHidden();
    // Off the map the village ends in state 4, while the test on the map expects 3. Village 2 is
    // off it here because SetUp emptied its land spot's set and no land spot was opened.
    EXPECT_EQ(Village(2)->meVillageState, 4);
    EXPECT_TRUE(Profile::GetInstance()->IsLastActiveVillageLocked);
    EXPECT_EQ(Profile::GetInstance()->GetVillageStatus(2), 4);
    EXPECT_FALSE(ReadEntry(2).empty()) << "the scene was saved";
    EXPECT_TRUE(MenusBack(scene));
    EXPECT_FALSE(scene->mfnNextSceneCallback) << "nobody leaves";
    EXPECT_EQ(Profile::GetInstance()->CurrentVillage, 2);
}

TEST_F(VillageSceneEndTest, FinishedOnTheKingdomMapTheCaravanCarriesThePlayerAway)
{
    Village(1)->meVillageState = 2;
    WriteFile("Villages/village_01.json", kCaravanLayout);
    Profile* profile = Profile::GetInstance();
    // Starting from 3 instead of 0 shows that the level bonus is added to what was there and does
    // not replace it.
    profile->ActiveVillageLevelIncrease = 3;
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->mpCaravan, nullptr);
    EndOfVillagePopup* popup = OpenEndPopup(scene);
    ASSERT_NE(popup, nullptr);

    popup->YesCallback();
    popup->ContinueCallback();
    RunUntilHidden();
    EXPECT_EQ(Village(1)->meVillageState, 3);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, 3 + Village(1)->GetLevelBonus());
    // The player belongs to no village as soon as the popup has closed, before the caravan's ride
    // is over.
    EXPECT_EQ(profile->CurrentVillage, -1);
    EXPECT_TRUE(profile->PlayerOnKingdom);
    // Leaving the village makes the director drop the scene, yet the pointer is read and compared
    // afterwards. The extra reference keeps it alive until the release at the end.
    scene->retain();
    // Stops as soon as the callback is set. The limit of 240 frames turns a caravan that never
    // arrives into a failed check instead of an endless loop.
    for (int frame = 0; frame < 240 && !scene->mfnNextSceneCallback; ++frame)
        mDriver->step();
    EXPECT_TRUE(scene->mfnNextSceneCallback) << "the caravan arrived and the village is left";
    mDriver->step(2);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), scene);
    scene->release();
}

} // namespace
