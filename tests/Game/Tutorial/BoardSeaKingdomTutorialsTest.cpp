/*
 * Drives the tutorial manager through lessons on sea and farm boards, in villages and in the
 * kingdom. A test enters a scene, asks for a lesson by number, and then hides banners, calls a
 * recorded hook or sends an event to move it on. A lesson whose conditions fail stays in the
 * queue; one that starts becomes current and counts as played once its last step is over. The next
 * castle and the current village live in the shared profile, so they have to be set before the
 * lesson is asked for.
 */
#include "Tutorial/TutorialManager.h"

#include "Board/Board.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Board/Puzzle.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/KVPopup.h"
#include "Village/VillageScene.h"

#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A board with a piece factory and nothing else.
class FactoryBoard : public Board
{
public:
    FactoryBoard()
    {
        init();
        mpPuzzleFactory = new PuzzleFactory();
    }
    // These overrides do nothing, so the pieces found in the factory's list come from the lesson
    // and not from the board filling itself.
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// Adds lands, castles and dialog lookups to the common tutorial fixture. The manager starts from
// an entry in which lesson 5 is already played.
class BoardSeaKingdomTutorialsTest : public support::TutorialTest
{
protected:
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        // The entry is stored before the manager is created, so that the first field's lesson is
        // already out of the way when a farm board is entered.
        storeEntry(kFirstFieldPlayed);
        createManager();
    }
    void TearDown() override
    {
        // The profile may still point at _castle, which is a member of this fixture and dies with
        // it, so the pointer is cleared before the base class tears down. The profile itself can
        // be absent if the set-up did not get that far.
        if (Profile::GetInstance() != nullptr)
            Profile::GetInstance()->mpNextKingdomBuilding = nullptr;
        support::TutorialTest::TearDown();
    }

    // Identifies the dialog of the banner at the front of the queue. The result is -1 when there
    // is no banner, when its data is of another kind, or when it names no dialog.
    static std::int32_t bannerDialogId()
    {
        const std::vector<support::QueuedBanner> queued = support::banners();
        const auto* dialog = queued.empty() ? nullptr : dynamic_cast<const DisplayDialogNotifData*>(queued.front().data);
        return dialog != nullptr && dialog->mpDialogDefinition != nullptr ? dialog->mpDialogDefinition->miId : -1;
    }

    KVScene* enterKingdom()
    {
        KingdomScene* scene = support::createKingdomScene();
        enter(scene);
        return scene;
    }

    // Land `id` with a save; `arrange` fills the save before it is written to the container.
    LandSave* addLand(std::int32_t id, const std::function<void(LandSave&)>& arrange)
    {
        auto land = std::make_unique<LandDefinition>(id, "Land" + std::to_string(id), std::vector<LandCell>{},
                                                     std::vector<LandCell>{});
        // The definition shares ownership of the save, and Config takes the definition below, so
        // the plain pointer returned here is good for as long as Config keeps that land.
        land->mpLandSave = std::make_shared<LandSave>(land.get());
        LandSave* save = land->mpLandSave.get();
        if (arrange)
            arrange(*save);
        // The save is written out first and cleared afterwards. In the other order an empty save
        // would be stored, and the lesson would read back none of what `arrange` had set.
        save->Serialize();
        save->Clear(); // read back on demand
        Config::GetInstance()->AddLandDefinition(std::move(land));
        return save;
    }

    // Changes the one castle held by the fixture. A second call overwrites the first, and the
    // profile sees the new values through the same pointer.
    void nextCastle(std::int32_t id, std::map<std::int32_t, std::int32_t> requirements)
    {
        _castle.SetId(id);
        _castle.mmRequirements = std::move(requirements);
        Profile::GetInstance()->mpNextKingdomBuilding = &_castle;
    }

    // True for a lesson that waits and does not run: the current one is excluded even if its
    // number is still in the queue.
    bool queued(TutorialType type) const
    {
        const std::vector<TutorialType>& queue = manager()->GetQueue();
        return manager()->GetCurrentTutorial() != type && std::find(queue.begin(), queue.end(), type) != queue.end();
    }

    // Every farm board's entry asks for the first field's lesson (5): played, it keeps out of the way.
    static constexpr const char* kFirstFieldPlayed = R"({"meCurrentTutorial":-1,"mmTutorialPlaysCounts":[[5,1]]})";

    // Overwrites the stored entry and makes the manager read it again, so every play except that
    // of lesson 5 is forgotten. Loops that start the same lesson twice need this between passes.
    void forgetPlays()
    {
        storeEntry(kFirstFieldPlayed);
        manager()->Deserialize();
    }

    CastleEntityDefinition _castle;
    // Owns village definitions made by a test, so the plain pointers handed to scenes stay good
    // until the fixture ends.
    std::vector<std::unique_ptr<VillageDefinition>> _villages;
};

// One lesson with the dialog it waits for and the surroundings it accepts. The village number goes
// into the profile before the scene is made.
struct DialogRow
{
    TutorialType type;
    std::int32_t dialogId;
    const char* scene; // "sea", "farm", "village", "kingdom", "shop", "plain"
    std::int32_t currentVillage;
};

TEST_F(BoardSeaKingdomTutorialsTest, DialogLessonsShowTheirDialogUnforcedAndEndWithIt)
{
    // The castle has a requirement for the sake of lesson 62, which does not start when the next
    // castle needs nothing.
    nextCastle(3, {{1, 5}});
    const DialogRow rows[] = {
        {47, 174, "sea", 5},     {48, 191, "farm", 5},    {49, 173, "plain", 5},  {50, 194, "plain", 1},
        {51, 195, "village", 1}, {52, 169, "sea", 1},     {53, 180, "sea", 1},    {54, 183, "sea", 1},
        {60, 242, "plain", 1},   {62, 246, "shop", 1},
    };
    auto enterRow = [this](const DialogRow& row) -> KVScene* {
        Profile::GetInstance()->CurrentVillage = row.currentVillage;
        const std::string kind = row.scene;
        KVScene* scene = nullptr;
        // Sea and farm boards come from the same helper and differ in its second argument: 3 gives
        // the sea and 1 the farm.
        if (kind == "sea" || kind == "farm")
            scene = support::createBoardScene(village(row.currentVillage), kind == "sea" ? 3 : 1);
        else if (kind == "village")
            scene = support::createVillageScene(village(2));
        else if (kind == "kingdom" || kind == "shop")
            scene = support::createKingdomScene();
        else
            scene = support::createPlainScene();
        enter(scene);
        // The popup is opened after the scene has been entered, because lesson 62 needs both the
        // kingdom and this popup.
        if (kind == "shop")
            support::openPopup(scene, 1);
        return scene;
    };

    for (const DialogRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "tutorial " << row.type);
        KVScene* scene = enterRow(row);
        // The first request comes before the dialog exists and must leave the lesson waiting. The
        // same request after addDialog then shows that the dialog was the one thing lacking.
        manager()->TryToPlayTutorial(scene, row.type);
        EXPECT_TRUE(queued(row.type)) << "no dialog, no start";

        addDialog(row.dialogId, {true, false});
        manager()->TryToPlayTutorial(scene, row.type);
        ASSERT_EQ(manager()->GetCurrentTutorial(), row.type);
        EXPECT_EQ(bannerDialogId(), row.dialogId);
        // Hiding the banners stands for the player reading the dialog to its end, which is the
        // last step of these lessons.
        support::hideAllBanners();
        EXPECT_TRUE(manager()->WasTutorialPlayed(row.type));
        sendSceneChange();
    }
}

TEST_F(BoardSeaKingdomTutorialsTest, DialogLessonsRefusedOutsideTheirScene)
{
    nextCastle(3, {});
    // All the dialogs these five lessons need are present, so a refusal below has to come from the
    // place or the castle.
    for (std::int32_t id : {174, 191, 173, 169, 246})
        addDialog(id, {true});
    Profile::GetInstance()->CurrentVillage = 4;
    KVScene* sea = support::createBoardScene(village(4), 3);
    enter(sea);
    for (TutorialType type : {47, 48, 49})
        manager()->TryToPlayTutorial(sea, type); // not village 5
    KVScene* farm = support::createBoardScene(village(4), 1);
    enter(farm);
    // Lesson 52 belongs on a sea board, so the farm refuses it.
    manager()->TryToPlayTutorial(farm, 52);
    KVScene* kingdom = enterKingdom();
    support::openPopup(kingdom, 1);
    manager()->TryToPlayTutorial(kingdom, 62); // the next castle needs nothing
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    for (TutorialType type : {47, 48, 49, 52, 62})
        EXPECT_TRUE(queued(type)) << type;
}

TEST_F(BoardSeaKingdomTutorialsTest, ADialogShownBeforeStillEndsTheLessonWithoutABanner)
{
    addDialog(169, {true});
    BoardScene* sea = support::createBoardScene(village(1), 3);
    enter(sea);
    // The dialog is shown once outside any lesson, which brings its count to 1. The lesson then
    // finds nothing left to show and finishes at once, so it does not block the queue.
    manager()->DisplayDialog(Config::GetInstance()->GetDialogDefinition(169), -1, false, nullptr, nullptr);
    support::hideAllBanners();
    ASSERT_EQ(manager()->GetDialogDisplayedCount(169, 0), 1);
    manager()->TryToPlayTutorial(sea, 52);
    EXPECT_TRUE(manager()->WasTutorialPlayed(52));
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_TRUE(support::banners().empty());
}

TEST_F(BoardSeaKingdomTutorialsTest, TheRuneSpotHintNeedsAFinishedFirstVillageAndAClosedSpot)
{
    addDialog(249, {true});
    VillageValues values;
    values.miId = 1;
    values.miLandId = 2;
    _villages.push_back(std::make_unique<VillageDefinition>(values));
    VillageDefinition* first = _villages.back().get();

    struct Case
    {
        const char* name;
        std::int32_t state;
        std::function<void(LandSave&)> land; // null: the save cannot be read
        bool starts;
    };
    // Each refusal breaks one condition: the village state is below 3, spot 2 is open already, or
    // the save cannot be read. The "state 3" row opens spot 1 to show that another spot does not
    // count.
    const Case cases[] = {
        {"state 2", 2, [](LandSave&) {}, false},
        {"spot 2 already opened", 3, [](LandSave& save) { save.UnlockSpotByRunes(2); }, false},
        {"unreadable land save", 4, nullptr, false},
        {"state 3", 3, [](LandSave& save) { save.UnlockSpotByRunes(1); }, true},
        {"state 4", 4, [](LandSave&) {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        first->meVillageState = c.state;
        LandSave* save = addLand(2, c.land);
        // This replaces the entry that addLand has just written, so it must come after it. The
        // save in memory was cleared there, and reading it back now fails.
        if (!c.land)
            CloudSaveManager::GetInstance()->writeSave(save->GetEntryName(), "not json", -1);
        VillageScene* scene = support::createVillageScene(first);
        enter(scene);
        manager()->TryToPlayTutorial(scene, 66);
        EXPECT_EQ(manager()->GetCurrentTutorial() == 66, c.starts);
        // In the "state 2" row the save is readable but stays unloaded, so the village state is
        // tested before the land is read. From state 3 on it is loaded, unless its entry is
        // broken.
        EXPECT_EQ(save->IsLoaded(), c.state >= 3 && static_cast<bool>(c.land)) << "loaded on demand";
        support::hideAllBanners();
        sendSceneChange();
        // A started lesson counts as played and would be refused from then on. Without this the
        // "state 4" row would fail because of the "state 3" row before it.
        if (c.starts)
            forgetPlays();
    }
}

TEST_F(BoardSeaKingdomTutorialsTest, RenamingTheKingdomAfterItsDialog)
{
    addDialog(125, {true});
    for (int state : {5, 6})
    {
        SCOPED_TRACE(state);
        // Adds land 1 afresh on each pass. Spot 2 in state 5 is not enough for the lesson, while
        // state 6 is.
        addLand(1, [state](LandSave& save) { save.SetSpotState(2, state); });
        KVScene* kingdom = enterKingdom();
        manager()->TryToPlayTutorial(kingdom, 35);
        if (state == 5)
        {
            EXPECT_TRUE(queued(35));
                continue;
        }
        ASSERT_EQ(bannerDialogId(), 125);
        support::hideAllBanners();
        // The scene records the request for a new name with its callback. It is looked up after
        // the banner has gone, because the request follows the dialog.
        support::HookCall* rename = support::sceneState(kingdom).last("TutorialSuggestChangingKingdomName");
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(manager()->GetCurrentTutorial(), 35);
        // Calling the callback stands for the player finishing the renaming. Until then the lesson
        // stays current, as the check above shows.
        rename->callback();
        EXPECT_TRUE(manager()->WasTutorialPlayed(35));
    }
}

TEST_F(BoardSeaKingdomTutorialsTest, RenamingNeedsAQueuedLineOfItsForcedDialog)
{
    addDialog(125, {true});
    addLand(1, [](LandSave& save) { save.SetSpotState(2, 8); });
    KVScene* kingdom = enterKingdom();
    // The dialog is put up directly beforehand, so its line is already on show when the lesson
    // asks for it and none is left in the queue to attach to.
    manager()->DisplayDialog(Config::GetInstance()->GetDialogDefinition(125), -1, true, nullptr, nullptr);
    manager()->TryToPlayTutorial(kingdom, 35); // its line is showing already
    EXPECT_TRUE(queued(35));
}

TEST_F(BoardSeaKingdomTutorialsTest, TheEndOfTheGameStoryAndItsLastDialogOnce)
{
    addDialog(223, {true});
    addDialog(224, {true});
    Profile::GetInstance()->SetVillageStatus(2, 2);
    KVScene* kingdom = enterKingdom();
    manager()->TryToPlayTutorial(kingdom, 58);
    EXPECT_TRUE(queued(58)) << "a village below status 3";

    Profile::GetInstance()->SetVillageStatus(2, 3);
    // The scene only records the request for popup 50 and does not open it. The test opens one
    // itself further down, so that it holds the pointer that the close event must carry.
    support::sceneState(kingdom).acceptsPopups = false;
    manager()->TryToPlayTutorial(kingdom, 58);
    ASSERT_EQ(bannerDialogId(), 223);
    support::hideAllBanners();
    ASSERT_EQ(support::sceneState(kingdom).popupRequests.size(), 1u);
    EXPECT_EQ(support::sceneState(kingdom).popupRequests[0].type, 50);

    KVPopup* story = support::openPopup(kingdom, 50);
    // The event names the popup that closed. It is a lambda because the same closing is sent
    // twice, once to bring on dialog 224 and once more after the lesson has ended.
    auto closed = [story] {
        sendEvent(new MRWEvent("Popup closed", kMRWEventPopupClosed, new MRWEventData<KVPopup*>(story)));
    };
    closed();
    EXPECT_EQ(bannerDialogId(), 224);
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(58));

    // Dialog 99 gives the banner queue a known front, which the second closing has to leave as it
    // is.
    manager()->DisplayDialog(addDialog(99, {false}), -1, false, nullptr, nullptr);
    closed();
    EXPECT_EQ(bannerDialogId(), 99) << "dialog 224 does not come again";
}

TEST_F(BoardSeaKingdomTutorialsTest, TheScriptedPieceComesWithTheFirstChainUnlessAMapSpawnedFirst)
{
    // A piece needs a picture: one of the interface's frames will do.
    support::addTopBar(support::createPlainScene());
    auto* puzzle = new PuzzleDefinition();
    puzzle->miID = 88;
    puzzle->msImageFileName = "achiev_bg_01.png";
    // Owns the definition through both passes. The factories get the plain pointer, so it has to
    // outlive each of the boards.
    std::unique_ptr<PuzzleDefinition> keep(puzzle);
    nextCastle(7, {});

    // The first pass sends two chains and expects one piece, so the second chain must add nothing.
    // In the second pass the map comes first, and the chain after it gives no piece at all.
    for (MRWEventType first : {kMRWEventPuzzlesCollected, kMRWEventBoardMapSpawned})
    {
        SCOPED_TRACE(first);
        // The lesson counts as played as soon as it starts, so the second pass could not start it
        // without this.
        forgetPlays();
        auto* board = new FactoryBoard();
        board->mpPuzzleFactory->mmPuzzleDefinitions[88] = puzzle;
        BoardScene* scene = support::createBoardScene(village(1), 1);
        support::sceneState(scene).board = board;
        enter(scene);
        manager()->TryToPlayTutorial(scene, 64);
        EXPECT_TRUE(_log.has("TutorialManager. Playing tutorial (tutorialType=64)"));
        // Being played does not end its work: the lesson leaves the current place at once, yet
        // still has to react to the events sent below.
        EXPECT_TRUE(manager()->WasTutorialPlayed(64)) << "played at once";
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);

        sendEvent(new MRWEvent("first", first));
        sendEvent(new MRWEvent("Puzzles collected", kMRWEventPuzzlesCollected));
        const std::size_t expected = first == kMRWEventPuzzlesCollected ? 1u : 0u;
        ASSERT_EQ(board->mpPuzzleFactory->mdSpawnedPuzzles.size(), expected);
        if (expected == 1u)
        {
            EXPECT_EQ(board->mpPuzzleFactory->mdSpawnedPuzzles.front()->GetPuzzleId(), 88);
        }
        // The scene change comes while the board is still attached. After it the scene's pointer
        // is cleared before the test gives up its own reference, so the scene is not left pointing
        // at a freed board.
        sendSceneChange();
        support::sceneState(scene).board = nullptr;
        board->release();
        // The log is emptied so that the "Playing tutorial" line of this pass cannot satisfy the
        // check in the next one.
        _log.clear();
    }
}

TEST_F(BoardSeaKingdomTutorialsTest, TheScriptedPieceNeedsTheFirstVillageBeforeTheSeventhCastle)
{
    // The first two attempts each break one condition: village 1 with castle 6, then village 2
    // with castle 7. The third one, in village 1 with castle 7, meets both.
    nextCastle(6, {});
    BoardScene* scene = support::createBoardScene(village(1), 1);
    enter(scene);
    manager()->TryToPlayTutorial(scene, 64);
    nextCastle(7, {});
    BoardScene* second = support::createBoardScene(village(2), 1);
    enter(second);
    manager()->TryToPlayTutorial(second, 64);
    EXPECT_FALSE(manager()->WasTutorialPlayed(64));

    // A chain on a board scene without a board is passed over.
    BoardScene* third = support::createBoardScene(village(1), 1);
    enter(third);
    manager()->TryToPlayTutorial(third, 64);
    // No board was given to this scene, so the chain has nowhere to put the piece. The log line
    // shows that the lesson did start and got as far as asking for the board.
    sendEvent(new MRWEvent("Puzzles collected", kMRWEventPuzzlesCollected));
    EXPECT_TRUE(_log.has("BoardSeaKingdomTutorials: no board to give piece 88"));
}

TEST_F(BoardSeaKingdomTutorialsTest, TheSpotHintEndsAfterItsDialogAndPointer)
{
    addDialog(248, {true});
    KVScene* kingdom = enterKingdom();
    manager()->TryToPlayTutorial(kingdom, 65);
    EXPECT_TRUE(queued(65)) << "no land layer";

    // Sets the answer the scene gives when it is asked for a land layer. Together with the refusal
    // above it shows that the lesson needs that layer as well as the dialog.
    support::sceneState(kingdom).answers["HasLandLayer"] = true;
    manager()->TryToPlayTutorial(kingdom, 65);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 65) << "runs while dialog 248 is up";
    EXPECT_FALSE(manager()->WasTutorialPlayed(65));
    // A lesson asked for meanwhile waits for this one.
    manager()->TryToPlayTutorial(kingdom, 50);
    EXPECT_TRUE(queued(50));
    EXPECT_EQ(support::sceneState(kingdom).count("TutorialSuggestClickingOnSpot"), 0) << "after the dialog";
    // One banner is hidden and not all of them, because the end of this dialog is what calls for
    // the pointer at the spot.
    support::hideNextBanner();
    support::HookCall* spot = support::sceneState(kingdom).last("TutorialSuggestClickingOnSpot");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->args, std::vector<std::int32_t>{1});
    EXPECT_TRUE(manager()->WasTutorialPlayed(65));
    // Compared with 65 and not with -1, since lesson 50 is still waiting and may take the free
    // place.
    EXPECT_NE(manager()->GetCurrentTutorial(), 65);
}

} // namespace
