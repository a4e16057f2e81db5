/*
 * Builds village scenes from layout files and save entries the tests write themselves, then checks
 * what entering, tapping, buying and leaving do. Layout, save entry and village state go in before
 * CreateScene, because the scene has its buildings, caravan and load result as soon as it is
 * returned. Taps are observed through LifecycleLog: Tap or Drag sends the touch, and Taps() reads
 * and empties the log. Village definitions and the Profile outlive a single scene, so cases in a
 * loop set the fields they depend on again each round. The buy checks go through a static hook on
 * VillageDefinition, which asks the scene the director is running.
 */
#include "VillageSceneFixture.h"

#include "App/VillageMapWiring.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "text/Label.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <string>

namespace {

// A fragment, not a whole document: touchLayout() puts it in as the last member and adds the
// closing brace. The first "path" has two pieces that meet at (600, 300), and "oppositePath" runs
// the same line back from x 1000 to 0.
const char* const kPath = R"("paths": [{"id": 1, "path": [[{"x": 0, "y": 300}, {"x": 300, "y": 300}, {"x": 600, "y": 300}],
                                                    [{"x": 600, "y": 300}, {"x": 800, "y": 300}, {"x": 1000, "y": 300}]],
                                           "oppositePath": [[{"x": 1000, "y": 300}, {"x": 500, "y": 300}, {"x": 0, "y": 300}]]}])";

// Spots 1 and 2 overlap (1 lower on the map); 3 unlocks group 9; 4 stays empty.
std::string touchLayout()
{
    // Spots 1 and 2 share x 200 and differ by 30 in y, which is what makes their buildings
    // overlap. The text must end with a comma, since kPath follows directly.
    return std::string(R"({"spots": [
        {"id": 1, "spotType": 1, "removeGroupId": -1, "transformation": {"x": 200, "y": 150, "rotation": 0}},
        {"id": 2, "spotType": 1, "removeGroupId": -1, "transformation": {"x": 200, "y": 180, "rotation": 0}},
        {"id": 3, "spotType": 1, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 9, "transformation": {"x": 600, "y": 150, "rotation": 0}},
        {"id": 4, "spotType": 1, "removeGroupId": -1, "transformation": {"x": 850, "y": 150, "rotation": 0}}],
      "items": [{"imageName": "village_01_bg.png", "isAnimation": false, "removeGroupId": -1, "transformation": {"depth": 0, "x": 512, "y": 384, "rotation": 0, "width": 1024, "height": 768, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0.5}}],
      "streams": [], "caravans": [], "bounds": [], )") +
           kPath + "}";
}

// SlotID refers to the spot ids of touchLayout(). Spot 4 is left out here, which is how it stays
// empty; spot 3 gets entity 121, the signpost.
const char* const kBuilt = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 3, "BuildingHistory": [121], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

class VillageSceneTest : public VillageSceneFixture
{
protected:
    // Both files have to be written before CreateScene, or the scene would come up without these
    // spots and buildings.
    VillageScene* CreateTouchScene()
    {
        WriteFile("Villages/village_01.json", touchLayout());
        WriteEntry(1, kBuilt);
        return CreateScene(1);
    }

    // The taps that reached the later operations, since the last call.
    static std::vector<std::string> Taps()
    {
        // rfind with position 0 can match only at the start of the line, so it works as a prefix
        // test: "VillageScene::OnSlotTapped 1" is kept, while a line that merely contains the
        // prefix further on is not. The clear drops the other lines too, so each call starts from
        // an empty log.
        std::vector<std::string> taps;
        for (const std::string& line : LifecycleLog::Lines())
            if (line.rfind("VillageScene::On", 0) == 0)
                taps.push_back(line);
        LifecycleLog::Clear();
        return taps;
    }
};

using Lines = std::vector<std::string>;

TEST_F(VillageSceneTest, CreateNeedsAVillage)
{
    EXPECT_EQ(VillageScene::create(nullptr, 0, 0, nullptr), nullptr);
}

TEST_F(VillageSceneTest, InitPointsTheProfileAtTheVillageAndStartsInTheBannerState)
{
    Profile* profile = Profile::GetInstance();
    // Each of these fields starts with a value that init has to change, so a step left out of init
    // shows up below.
    profile->CurrentBoard = 4;
    profile->PlayerOnKingdom = true;
    profile->PlayerOnCaravan = true;
    profile->UnlockedPuzzles = {1, 2};
    Village(1)->Load(); // its own entry settled, so that only the scene's first visit speaks
    mvDisabledUnlockPuzzles.clear();
    mvChallengeManagerPayloads.clear();

    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->mbNotificationsShowing);
    EXPECT_TRUE(scene->mbIconsHidden);
    EXPECT_EQ(profile->CurrentVillage, 1);
    EXPECT_EQ(profile->CurrentBoard, -1);
    EXPECT_FALSE(profile->PlayerOnKingdom);
    EXPECT_FALSE(profile->PlayerOnCaravan);
    EXPECT_FALSE(profile->SharingUnlocked) << "village 1 without a barn";
    EXPECT_EQ(scene->meLoadResult, SaveLoadOperationStatus::FileNotFound);
    EXPECT_EQ(mvDisabledUnlockPuzzles, (std::vector<int>{1, 2})) << "the first visit";
    ASSERT_NE(Village(1)->GetGameRuleset(), nullptr);
    EXPECT_EQ(Village(1)->GetGameRuleset()->GetKind(), 1);
    EXPECT_FALSE(mvChallengeManagerPayloads.empty());
    // all_of is true for an empty list, so the check above that the list is not empty is what
    // gives this one its meaning.
    EXPECT_TRUE(std::all_of(mvChallengeManagerPayloads.begin(), mvChallengeManagerPayloads.end(), [](int p) { return p == 0; }));
    EXPECT_FALSE(scene->mbAdsAvailable) << "no ad service here";

    // Saved once: the next visit is no first visit.
    scene->Save();
    // Emptied so that a second report of the puzzles 1 and 2 would be seen; a successful load must
    // not repeat the first visit's steps.
    mvDisabledUnlockPuzzles.clear();
    VillageScene* again = CreateScene(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->meLoadResult, SaveLoadOperationStatus::Success);
    EXPECT_TRUE(mvDisabledUnlockPuzzles.empty());

    // SharingUnlocked was false after village 1, so entering village 2 must switch it on without a
    // barn.
    ASSERT_NE(CreateScene(2), nullptr);
    EXPECT_TRUE(profile->SharingUnlocked) << "every village from the second on";
    EXPECT_EQ(profile->CurrentVillage, 2);
}

TEST_F(VillageSceneTest, TheVillageStateChoosesTheEntrySteps)
{
    struct Case
    {
        // The state before entry and what init makes of it. State 3 is the one that moves: it
        // becomes 4, sets mbClosedOnEntry and is saved at once. State 4 is saved as well but does
        // not count as closed on this entry, and state 0 alone puts the village into the history.
        int state;
        int stateAfter;
        bool closedOnEntry;
        bool savedByInit;
        bool inHistory;
    };
    for (const Case& c : {Case{0, 0, false, false, true}, Case{1, 1, false, false, false}, Case{3, 4, true, true, false},
                          Case{4, 4, false, true, false}})
    {
        SCOPED_TRACE(c.state);
        // Without this, the entry saved in the round for state 3 would still be there and
        // savedByInit could not be told from an old save.
        CloudSaveManager::GetInstance()->removeSave(VillageScene::SaveEntryName(1));
        Village(1)->meVillageState = c.state;
        Profile::GetInstance()->VillagesHistory.clear();
        mvChallengeManagerPayloads.clear();
        VillageScene* scene = CreateScene(1);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(Village(1)->meVillageState, c.stateAfter);
        EXPECT_EQ(scene->mbClosedOnEntry, c.closedOnEntry);
        EXPECT_EQ(!ReadEntry(1).empty(), c.savedByInit);
        const std::vector<int>& history = Profile::GetInstance()->VillagesHistory;
        // Asks for exactly one entry: a village listed twice would fail for state 0 just as a
        // missing one would.
        EXPECT_EQ(std::count(history.begin(), history.end(), 1) == 1, c.inHistory);
        // A finished village's ruleset asks for the endless manager by itself; the closing asks for it too.
        if (c.state != 4)
        {
            EXPECT_EQ(std::count(mvChallengeManagerPayloads.begin(), mvChallengeManagerPayloads.end(), 2) >= 1, c.state == 3);
        }
    }
}

TEST_F(VillageSceneTest, TheSignpostCarriesTheVillageName)
{
    // Set before the scene is made, since the label is checked right after creation with no frame
    // in between.
    Profile::GetInstance()->SetVillageName(1, "Oakfield");
    VillageScene* scene = CreateTouchScene();
    ASSERT_NE(scene, nullptr);
    // Spot 3 holds entity 121 in kBuilt, and its building picture is the node that carries the
    // label.
    MapSlotDefinition* signpost = scene->mmSlots.at(3);
    ASSERT_NE(signpost->mpBuildingGraphic, nullptr);
    EXPECT_EQ(scene->mpSignpostNode, signpost->mpBuildingGraphic);
    ASSERT_NE(scene->mpSignpostLabel, nullptr);
    EXPECT_EQ(scene->mpSignpostLabel->getParent(), signpost->mpBuildingGraphic);
    EXPECT_EQ(scene->mpSignpostLabel->getString(), "Oakfield");
    const engine::Size size = signpost->mpBuildingGraphic->getContentSize();
    // The label is a child of the picture, so its position is in the picture's own coordinates, as
    // a share of its size: a picture of 200 by 100 would put it at (102, 69).
    EXPECT_FLOAT_EQ(scene->mpSignpostLabel->getPositionX(), size.width * 0.51f);
    EXPECT_FLOAT_EQ(scene->mpSignpostLabel->getPositionY(), size.height * 0.69f);
    const engine::Color4B colour = scene->mpSignpostLabel->getTextColor();
    EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{92, 43, 0}));
}

TEST_F(VillageSceneTest, TheCaravanWaitsOnlyWhenTheVillageIsDoneOrLockedLastActive)
{
    struct Case
    {
        const char* name;
        int state;
        bool lastActiveLocked;
        bool caravan;
    };
    const Case cases[] = {
        {"goals done", 2, false, true},
        {"active", 1, false, false},
        {"last active and locked", 1, true, true},
    };
    // One layout serves all the cases. It has to contain a path, because without one no caravan is
    // made whatever the state is.
    WriteFile("Villages/village_01.json", touchLayout());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Village(1)->meVillageState = c.state;
        // The Profile keeps its values from round to round, so both fields are written each time,
        // also where the case wants them off. With -1 the last active village is not village 1.
        Profile::GetInstance()->LastActiveVillageID = c.lastActiveLocked ? 1 : -1;
        Profile::GetInstance()->IsLastActiveVillageLocked = c.lastActiveLocked;
        VillageScene* scene = CreateScene(1);
        ASSERT_NE(scene, nullptr);
        // Fatal on a mismatch, because the lines below dereference the caravan. The "active" case
        // ends its round at the continue.
        ASSERT_EQ(scene->mpCaravan != nullptr, c.caravan);
        if (scene->mpCaravan == nullptr)
            continue;
        EXPECT_EQ(scene->mpCaravan->mpPath, scene->mvPaths[0]);
        EXPECT_EQ(scene->mpCaravan->getParent(), scene->mpMapNode);
        if (c.lastActiveLocked)
        {
            EXPECT_EQ(scene->mpCaravan->GetArrow()->getOpacity(), 0) << "it cannot leave yet";
        }
    }
}

TEST_F(VillageSceneTest, ACaravanChosenOnAnEmptyListIsNotMade)
{
    // State 2 asks for a caravan, as in the test above, but "paths" is empty here. The scene must
    // still come up, just without one.
    Village(1)->meVillageState = 2;
    WriteFile("Villages/village_01.json", R"({"spots": [], "items": [], "paths": [], "streams": [], "caravans": [], "bounds": []})");
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->mpCaravan, nullptr);
}

TEST_F(VillageSceneTest, MusicSoundAndDescriptionFollowTheVillage)
{
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = Village(1);
    const int tracks = static_cast<int>(village->GetPlaylist().size());
    ASSERT_GT(tracks, 0);
    village->miMusicIndex = 0;
    EXPECT_EQ(scene->GetSceneMusicId(), village->GetPlaylist()[0]);
    // The first index past the end: with three tracks, 0 to 2 are valid and 3 has to give 0
    // instead of reading outside the list.
    village->miMusicIndex = tracks;
    EXPECT_EQ(scene->GetSceneMusicId(), 0) << "an index outside the list";
    // Starts at the last track, so that moving on has to wrap around to 0.
    village->miMusicIndex = tracks - 1;
    scene->PlayNextMusicTrack();
    EXPECT_EQ(village->miMusicIndex, 0);

    struct Case
    {
        int id;
        int state;
        int sound;
        const char* desc;
    };
    // The expected sound goes with the village's id, the description with its state as well:
    // village 4 is in state 4 and so is called closed. States 1 and 4 are used because entering
    // leaves them as they are.
    for (const Case& c : {Case{1, 1, 146, "Village 1"}, Case{2, 1, 0, "Village 2"}, Case{3, 1, 146, "Village 3"},
                          Case{4, 4, 0, "Closed village 4"}})
    {
        Village(c.id)->meVillageState = c.state;
        VillageScene* other = CreateScene(c.id);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->GetSceneSoundId(), c.sound) << c.id;
        EXPECT_EQ(other->GetActiveVillageDesc(), c.desc);
    }
}

TEST_F(VillageSceneTest, TouchesInNormalModePickTheFrontBuildingThatCanBeTapped)
{
    VillageScene* scene = CreateTouchScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->mmSlots.at(1)->mpBuildingGraphic, nullptr);
    // Throws away what was logged while the scene was made, so the next call returns the first tap
    // alone.
    Taps();

    // The point lies 80 above spot 1 and 50 above spot 2, on the pictures of both, so the choice
    // between them is what is tested.
    Tap(scene, 200, 230);
    EXPECT_EQ(Taps(), Lines{"VillageScene::OnSlotTapped 1"}) << "the lower of two overlapping buildings";
    Tap(scene, 600, 230);
    EXPECT_EQ(Taps(), Lines{}) << "a building that unlocks a group";
    Tap(scene, 850, 160);
    EXPECT_EQ(Taps(), Lines{}) << "an empty spot";
    Drag(scene, 200, 230, 200, 0);
    EXPECT_EQ(Taps(), Lines{}) << "a drag never taps";

    scene->mbTouchEnabled = false;
    auto* touch = new engine::Touch();
    // Touch coordinates count y from the top of the view, map points from the bottom; subtracting
    // from kHeight gives the same point as the first tap, which did reach building 1.
    touch->setTouchInfo(7, 200, kHeight - 230);
    EXPECT_FALSE(scene->onTouchBegan(touch, nullptr));
    // Called although the touch was refused at its start: an end without an accepted beginning
    // must not tap either.
    scene->onTouchEnded(touch, nullptr);
    touch->release();
    EXPECT_EQ(Taps(), Lines{});
}

TEST_F(VillageSceneTest, SwapAndBuildModesTapSpotsByTheirRectangles)
{
    VillageScene* scene = CreateTouchScene();
    ASSERT_NE(scene, nullptr);
    Taps();
    // The mode needs its slot as well: mpSlotToSwap is the building being moved, and the taps
    // below look for where it goes.
    scene->meCurrentMode = kVillageModeSwap;
    scene->mpSlotToSwap = scene->mmSlots.at(1);
    struct Case
    {
        // The first two cases are opposite corners of the rectangle and must hit; the last two lie
        // one point outside, to the right and below, and must miss.
        float x, y;
        Lines taps;
    };
    // Spot 4 at (850, 150): its rectangle runs from (800, 150) to (900, 210), borders included.
    for (const Case& c : {Case{800, 150, {"VillageScene::OnSlotTapped 4"}}, Case{900, 210, {"VillageScene::OnSlotTapped 4"}},
                          Case{901, 150, {}}, Case{850, 149, {}}})
    {
        Tap(scene, c.x, c.y);
        EXPECT_EQ(Taps(), c.taps) << c.x << ", " << c.y;
    }

    scene->meCurrentMode = kVillageModeBuild;
    // With no entity chosen, the tap below has to find its spot through the confirm sprite.
    scene->mpEntityToBuild = nullptr;
    engine::Sprite* confirm = engine::Sprite::create();
    confirm->setContentSize(engine::Size(60, 60));
    confirm->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Centred on (500, 500) and 60 wide and high, the sprite covers 470 to 530 both ways. The tap
    // at (510, 490) is inside it and far from spot 4's own rectangle, so the 4 in the log can come
    // only from mpBuildConfirmSlot.
    confirm->setPosition(500, 500);
    scene->mpMapNode->addChild(confirm);
    scene->mpBuildConfirmSprite = confirm;
    scene->mpBuildConfirmSlot = scene->mmSlots.at(4);
    Tap(scene, 510, 490);
    EXPECT_EQ(Taps(), Lines{"VillageScene::OnSlotTapped 4"}) << "the confirm sprite acts on its spot";
}

TEST_F(VillageSceneTest, TheCaravanTakesItsTap)
{
    // State 2 is what brings the caravan, and it has to be set before the scene is created.
    Village(1)->meVillageState = 2;
    VillageScene* scene = CreateTouchScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->mpCaravan, nullptr);
    Taps();
    // The box is in the coordinates of the caravan's parent, the map node, so its centre can go to
    // Tap like the spot positions of the other tests.
    const engine::Rect box = scene->mpCaravan->getBoundingBox();
    Tap(scene, box.getMidX(), box.getMidY());
    EXPECT_EQ(Taps(), Lines{"VillageScene::OnCaravanTapped"});
}

TEST_F(VillageSceneTest, DestructionLetsGoOfTheSheetButTheVillageKeepsItsLyingDrops)
{
    // Handed over to the village by AddBonusDrop, so the test does not delete it; the pointer is
    // kept just to find the drop again.
    auto* lying = new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false);
    Village(1)->AddBonusDrop(lying);
    std::size_t held = 0;
    {
        VillageScene* scene = CreateScene(1);
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("village_01_bg.png"), nullptr);
        // Counted while the scene exists, so the comparison below covers the time of its
        // destruction and nothing earlier.
        held = Village(1)->GetBonusDrops().size();
    }
    // Leaving the block only ends the pointer variable. The scene goes when the pool lets go of
    // it, so the sheet can be checked only after this.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("village_01_bg.png"), nullptr);
    // Never spawned: the village owns them still, and frees them itself.
    const std::vector<BonusDropInfo*>& drops = Village(1)->GetBonusDrops();
    EXPECT_EQ(drops.size(), held);
    EXPECT_NE(std::find(drops.begin(), drops.end(), lying), drops.end());
}

} // namespace

namespace {

TEST_F(VillageSceneTest, TheBuyCheckAsksTheRunningVillageForASpot)
{
    // Installs the sVillageSceneVeto hook that the checks below call.
    VillageMapWiring::Connect();
    // Only spots of type 1 on this map: the mine (type 4) has nowhere to stand.
    WriteFile("Villages/village_01.json", touchLayout());
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    // The hook asks the scene the director is running, so creating the scene is not enough: it is
    // started and given a few frames first.
    support::startScene(scene);
    mDriver->step(3);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    const EntityDefinition* mine = Config::GetInstance()->GetEntityDefinition(4);
    const EntityDefinition* cottage = Config::GetInstance()->GetEntityDefinition(118);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(cottage, nullptr);
    ASSERT_TRUE(VillageDefinition::sVillageSceneVeto);
    // True means the entity may not be built. The cottage is the counterpart: it finds a spot
    // here, so the hook is not simply refusing everything.
    EXPECT_TRUE(VillageDefinition::sVillageSceneVeto(mine));
    EXPECT_FALSE(VillageDefinition::sVillageSceneVeto(cottage));
    EXPECT_FALSE(Village(1)->AreEntityRequirementsMet(mine));
    // The hook is static and would otherwise still be connected for the tests that follow.
    VillageDefinition::sVillageSceneVeto = nullptr;
}

// A village whose every spot holds a building has nothing more to build there, or it could never
// run out of things to build; a building put up on another still has the spot of its base.
TEST_F(VillageSceneTest, TheBuyCheckWantsASpotFreeOrOneToBuildOn)
{
    VillageMapWiring::Connect();
    WriteFile("Villages/village_01.json", touchLayout());
    const EntityDefinition* cottage = Config::GetInstance()->GetEntityDefinition(118);
    const EntityDefinition* signpost = Config::GetInstance()->GetEntityDefinition(121);
    ASSERT_NE(cottage, nullptr);
    ASSERT_NE(signpost, nullptr);
    // The third case below rests on this: entity 169, the small sign, is the sole base the
    // signpost can be built on.
    ASSERT_EQ(signpost->mvBuildOn, std::vector<int>{169});
    struct Case
    {
        const char* name;
        const char* lastSlot;
        bool cottageVetoed;
        bool signpostVetoed;
    };
    // Spots 1 to 3 are taken in all the cases, so spot 4 decides. Empty, it takes the cottage but
    // offers the signpost no base; with the well on it, it serves neither; with entity 169 on it,
    // it is no longer free for the cottage but is the base the signpost needs.
    const Case cases[] = {
        {"the last spot empty", "", false, true},
        {"the last spot holds a well", R"({"SlotID": 4, "BuildingHistory": [120], "Colors": [0, 0, 0, 0, 0, 0]})", true, true},
        {"the last spot holds the small sign", R"({"SlotID": 4, "BuildingHistory": [169], "Colors": [0, 0, 0, 0, 0, 0]})",
         true, false},
    };
    for (const Case& c : cases)
    {
        // The case's slot follows the three fixed ones, with the comma added only when there is
        // such a slot: a trailing comma would not be valid JSON. The entry is written before the
        // scene that loads it.
        WriteEntry(1, std::string(R"({"VillageInfo": {"ID": 1, "Slots": [
            {"SlotID": 1, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
            {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
            {"SlotID": 3, "BuildingHistory": [121], "Colors": [0, 0, 0, 0, 0, 0]})") +
                          (*c.lastSlot != '\0' ? std::string(", ") + c.lastSlot : std::string()) + "]}}");
        VillageScene* scene = CreateScene(1);
        ASSERT_NE(scene, nullptr) << c.name;
        // Each round replaces the running scene, so that the hook answers for this case's spots
        // and not for those of the round before.
        support::startScene(scene);
        mDriver->step(3);
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene) << c.name;
        ASSERT_TRUE(VillageDefinition::sVillageSceneVeto);
        EXPECT_EQ(VillageDefinition::sVillageSceneVeto(cottage), c.cottageVetoed) << c.name;
        EXPECT_EQ(VillageDefinition::sVillageSceneVeto(signpost), c.signpostVetoed) << c.name;
    }
    VillageDefinition::sVillageSceneVeto = nullptr;
}

} // namespace

namespace {

// Repeats the fixture with a wider view. The size is set in the constructor because googletest
// runs SetUp after it, so the values already hold by then.
class VillageSceneWideScreenTest : public VillageSceneTest
{
protected:
    VillageSceneWideScreenTest()
    {
        miViewWidth = 1136;
        miViewHeight = 640;
    }
};

TEST_F(VillageSceneWideScreenTest, TheMapStaysOverTheScreenOnceRunning)
{
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    support::startScene(scene);
    mDriver->step(30);
    // The 1024-point map is drawn larger until it covers the wider screen, and scrolls up and down.
    const float scale = 1136.0f / 1024.0f;
    // 1136 / 1024 is 1.109375, which makes the map exactly as wide as the view and 852 high.
    EXPECT_FLOAT_EQ(scene->mpMapNode->getScale(), scale);
    const engine::Vec2 position = scene->mpMapNode->getPosition();
    // Half the view's width. With no width to spare there is one x that covers both edges.
    EXPECT_FLOAT_EQ(position.x, 568.0f);
    // Half the scaled height is 426, so the centre may move between 640 - 426 = 214 and 426. Below
    // 214 the top of the view would be bare, above 426 the bottom.
    EXPECT_GE(position.y, 640.0f - 384.0f * scale);
    EXPECT_LE(position.y, 384.0f * scale);
    const engine::Vec2 world = scene->mpMapNode->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_NEAR(world.x, 0.0f, 0.01f);
    support::drawIntoView(mpView, scene);
    const std::vector<std::uint8_t> px = mpView->readFramePixels();
    int black = 0;
    // Four bytes to a pixel; the fourth, alpha, is not looked at.
    for (std::size_t i = 0; i < px.size(); i += 4)
        if (px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0)
            ++black;
    // No black band beside it.
    const double share = static_cast<double>(black) / static_cast<double>(px.size() / 4);
    // A map drawn at its own size would leave 112 of 1136 columns bare, nearly 10 percent. The
    // limit of 1 percent tells that apart from a few dark pixels in the pictures.
    EXPECT_LT(share, 0.01);
}

} // namespace
