/*
 * Checks which scene the main menu builds for a player's saved position, and what leaving the menu
 * prepares. place() writes a position into the profile, ChooseSceneBuilder turns the profile into
 * a builder function, and running that function leaves a record in _factories->built, which the
 * tests compare with the definitions from Config. Choosing and running are separate steps, and one
 * test changes the profile between them to show which values are fixed at which step. The profile
 * is shared by all these steps, so anything a test wants to differ from place() has to be written
 * after it.
 */
#include "MenuStage.h"

#include "App/Loading.h"
#include "Config/CaravanDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeTimerRelay.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/GameRuleset.h"
#include "support/RoyalQuestHelpers.h"

#include "director/Director.h"
#include "support/FrameDriver.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kCaravan = 2; // the demo pack's caravan
// An id the configuration has no definition for, used for caravans and villages alike.
constexpr int kMissing = 9999;

class MainMenuGoToGameTest : public MenuStage
{
protected:
    void SetUp() override
    {
        MenuStage::SetUp();
        // The pack's royal quest 103.
        _quest = Config::GetInstance()->GetRoyalQuestDefinition(103);
        ASSERT_NE(_quest, nullptr);
    }

    void TearDown() override
    {
        // The quest is closed while the base stage still stands, before its own teardown.
        testsupport::closeRoyalQuests();
        MenuStage::TearDown();
    }

    // A saved position as the profile holds it. The cases fill it by order, not by name: caravan,
    // quest, village, on the kingdom, board, fresh start.
    struct Position
    {
        bool caravan = false;
        bool quest = false;
        // -1 stands for no village, which leads to the kingdom map unless the start is fresh.
        int village = -1;
        bool onKingdom = false;
        // -1 means the village itself; another value is a board of that village.
        int board = -1;
        bool fresh = false;
    };

    // Every field is written, including the false ones, so nothing from an earlier case shines
    // through. The active caravan is set to an existing one even when the player is not on it; a
    // test that wants a missing caravan overwrites it afterwards.
    void place(const Position& at)
    {
        Profile* profile = Profile::GetInstance();
        profile->PlayerOnCaravan = at.caravan;
        profile->ActiveCaravan = kCaravan;
        // A quest left open by the case before would win over the kingdom and the village.
        testsupport::closeRoyalQuests();
        if (at.quest)
        {
            // The counter gives each opening its own name, \"quest1\", then \"quest2\", also
            // within one test.
            ASSERT_EQ(testsupport::openRoyalQuest(103, "quest" + std::to_string(++_questsOpened)), _quest);
        }
        profile->CurrentVillage = at.village;
        profile->PlayerOnKingdom = at.onKingdom;
        profile->CurrentBoard = at.board;
        profile->IsFreshStart = at.fresh;
    }

    // What the builder chosen for the position builds.
    menusupport::BuiltScene build(const Position& at)
    {
        place(at);
        // Emptied so that the size of 1 below counts this build alone.
        _factories->built.clear();
        const std::function<engine::Scene*()> builder = MainMenuScene::ChooseSceneBuilder();
        EXPECT_NE(builder(), nullptr);
        EXPECT_EQ(_factories->built.size(), 1u);
        // The expectations above do not stop the test, so an empty list yields a default record
        // instead of a read past its end.
        return _factories->built.empty() ? menusupport::BuiltScene{} : _factories->built.back();
    }

    static VillageDefinition* village(int id) { return Config::GetInstance()->GetVillageDefinition(id); }
    // Counts whole lines equal to the text, not lines that contain it.
    static int lines(const std::string& line)
    {
        const auto& all = LifecycleLog::Lines();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }

    RoyalQuestDefinition* _quest = nullptr;
    int _questsOpened = 0;
};

// Most cases set several parts of the position at once, so that the result shows which part is
// asked first. The first one has a caravan, a quest, village 2 and board 2, and has to give the
// caravan's ruleset.
TEST_F(MainMenuGoToGameTest, TheFirstMatchingPositionChoosesTheScene)
{
    ASSERT_NE(Config::GetInstance()->GetCaravanDefinition(kCaravan), nullptr);
    ASSERT_NE(village(1), nullptr);
    ASSERT_NE(village(2), nullptr);
    GameRuleset* caravan = Config::GetInstance()->GetCaravanDefinition(kCaravan)->mpRuleset.get();
    struct Case
    {
        const char* name;
        Position at;
        std::string factory;
        int kind;
        const void* target;
    };
    // The quest case takes its board kind from the quest's own miBoardMode, not from the profile's
    // board 1. For the kingdom the kind of -1 is only a filler, as it is not compared there.
    const Case cases[] = {
        {"caravan beats royal quest", {true, true, 2, false, 2, false}, "board with ruleset", 2, caravan},
        {"royal quest beats kingdom", {false, true, 2, true, 1, false}, "board with ruleset", _quest->miBoardMode, _quest->mpRuleset.get()},
        {"village -1 gives the kingdom whatever the board", {false, false, -1, false, 2, false}, "kingdom", -1, nullptr},
        {"on the kingdom", {false, false, 2, true, 1, false}, "kingdom", -1, nullptr},
        {"a fresh start begins in village 1", {false, false, -1, false, -1, true}, "village", 0, village(1)},
        {"a fresh start on the kingdom stays there", {false, false, -1, true, -1, true}, "kingdom", -1, nullptr},
        {"the village", {false, false, 2, false, -1, false}, "village", 0, village(2)},
        {"the village's board", {false, false, 2, false, 1, false}, "board", 1, village(2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const menusupport::BuiltScene built = build(c.at);
        EXPECT_EQ(built.factory, c.factory);
        // Compares addresses: the scene must get the very ruleset or village object that Config
        // holds, and the kingdom gets null.
        EXPECT_EQ(built.target, c.target);
        if (c.factory == "board with ruleset" || c.factory == "board")
        {
            EXPECT_EQ(built.boardKind, c.kind);
            EXPECT_EQ(built.origin, 0);
            EXPECT_EQ(built.last, -1);
        }
        if (c.factory == "village")
        {
            EXPECT_EQ(built.boardKind, 0) << "VillageScene::create (definition, 0, 0, null)";
        }
    }
    EXPECT_TRUE(Loading::AreAdditionalAtlasesLoaded());
}

// The builder is chosen while the caravan is 9999 and the board 2, then the profile changes to
// caravan 2 and board 3 before it runs. The result has caravan 2's ruleset but board kind 2, so
// the caravan is read late and the board early. A village is read early as well: village 2 stays
// the target although the profile says 1 by then.
TEST_F(MainMenuGoToGameTest, TheCaravanIsLookedUpWhenTheBuilderRunsTheRestWhenPlayStarts)
{
    place({true, false, 2, false, 2, false});
    Profile* profile = Profile::GetInstance();
    profile->ActiveCaravan = kMissing;
    std::function<engine::Scene*()> builder = MainMenuScene::ChooseSceneBuilder();
    profile->ActiveCaravan = kCaravan;
    profile->CurrentBoard = 3;
    builder();
    ASSERT_EQ(_factories->built.size(), 1u);
    EXPECT_EQ(_factories->built[0].target, Config::GetInstance()->GetCaravanDefinition(kCaravan)->mpRuleset.get());
    EXPECT_EQ(_factories->built[0].boardKind, 2) << "the board kind as it was";

    place({false, false, 2, false, -1, false});
    builder = MainMenuScene::ChooseSceneBuilder();
    profile->CurrentVillage = 1;
    // The caravan's record is still in the list and would make the count 2.
    _factories->built.clear();
    builder();
    ASSERT_EQ(_factories->built.size(), 1u);
    EXPECT_EQ(_factories->built[0].target, village(2));
}

TEST_F(MainMenuGoToGameTest, AVillageBoardLoadsTheSavedVillageOnlyWhenNotLoaded)
{
    VillageDefinition* board = village(2);
    board->meVillageState = 1;
    // State 1 is now in the save, while the cases put 4 in memory, so the state seen after a build
    // tells where it came from.
    ASSERT_EQ(board->Save(), SaveLoadOperationStatus::Success);
    for (const bool loaded : {false, true})
    {
        SCOPED_TRACE(loaded ? "loaded" : "not loaded");
        // The flag decides: false makes the build read the save, giving state 1 and setting the
        // flag; true keeps the 4 in memory.
        board->mbSaved = loaded;
        board->meVillageState = 4;
        build({false, false, 2, false, 1, false});
        EXPECT_EQ(board->meVillageState, loaded ? 4 : 1);
        EXPECT_TRUE(board->mbSaved);
    }
    // The village itself leaves its save to the village scene.
    board->mbSaved = false;
    board->meVillageState = 4;
    build({false, false, 2, false, -1, false});
    EXPECT_EQ(board->meVillageState, 4);
}

TEST_F(MainMenuGoToGameTest, ASavedPositionWithoutItsDefinitionStartsOnTheKingdomMap)
{
    struct Case
    {
        const char* name;
        Position at;
        int caravan;
        const char* line;
    };
    const Case cases[] = {
        {"caravan", {true, false, 2, false, 2, false}, kMissing, "caravan 9999 has no definition"},
        {"village", {false, false, kMissing, false, -1, false}, kCaravan, "village 9999 has no definition"},
        {"village board", {false, false, kMissing, false, 1, false}, kCaravan, "village 9999 has no definition"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        place(c.at);
        // Has to follow place(), which sets an existing caravan.
        Profile::GetInstance()->ActiveCaravan = c.caravan;
        _factories->built.clear();
        // Both lists start empty for each case, since two cases expect the same log line exactly
        // once.
        logged().clear();
        // Chosen and run in one go, so the check holds whichever of the two steps notices the
        // missing definition.
        MainMenuScene::ChooseSceneBuilder()();
        ASSERT_EQ(_factories->built.size(), 1u);
        EXPECT_EQ(_factories->built[0].factory, "kingdom");
        EXPECT_EQ(logCount(c.line), 1);
    }
}

TEST_F(MainMenuGoToGameTest, LeavingPreparesPlayOncePerProcess)
{
    // Another test in the same process may have created the relay already. It is then expected to
    // be created 1 - 1 = 0 times here, otherwise once over both passes.
    const int relays = ChallengeTimerRelay::GetInstance() != nullptr ? 1 : 0;
    for (const bool fresh : {true, false})
    {
        SCOPED_TRACE(fresh ? "fresh start" : "returning");
        MainMenuScene* menu = runMenu(false, fresh);
        runFor(0.3f);
        // On the kingdom even a fresh start stays on the map, so both passes lead to the same
        // scene and differ only in the fresh flag.
        place({false, false, -1, true, -1, fresh});
        _sounds->calls.clear();
        menu->goToGame();
        EXPECT_TRUE(CloudSaveManager::GetInstance()->isSaveDumpingEnabled());
        EXPECT_NE(ChallengeTimerRelay::GetInstance(), nullptr);
        EXPECT_EQ(_sounds->plays(148), fresh ? 1 : 0);
        EXPECT_TRUE(std::any_of(_sounds->calls.begin(), _sounds->calls.end(),
                                [](const menusupport::SoundCall& call) { return call.what == "stop" && call.id == 20; }));
        testsupport::FrameDriver driver;
        // Frames are stepped before looking, so the scene need not be built within goToGame
        // itself.
        driver.step(120);
        EXPECT_FALSE(_factories->built.empty());
    }
    EXPECT_EQ(lines("ChallengeTimerRelay::Create"), 1 - relays);
    // None at all is fine too: the atlases may have been loaded before this test.
    EXPECT_LE(lines("Loading::addSheet Atlases/tools.plist"), 1);
    EXPECT_TRUE(Loading::AreAdditionalAtlasesLoaded());
}

} // namespace
