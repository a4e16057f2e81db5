/*
 * Drives the board scene's tool handling on a started board and checks what a tool changes: the
 * move bar, the owned count, the board's state, the events sent and the boxes shown. CanUseTool is
 * asked about tools built from small action lists, then UseTool is run on tools that finish at
 * once, that wait for a target, or that achieve nothing. Using a tool follows a fixed order: add
 * it to the profile, put the board in the input state, then call UseTool. Mode 1 boards serve as
 * farms, 2 as mines and 3 as seas. Tests often write public fields directly to set up a condition
 * without playing towards it.
 */
#include "BoardSceneStage.h"

#include "Board/Board.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/ToolNotification.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "support/menu/MenuFakes.h"

#include <climits>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

// Values of the board's meState. A tool that finishes at once leaves the board at 1, while one
// that needs a pick leaves it at 3.
constexpr int kWaitingForInput = 1;
constexpr int kUsingTool = 2;
constexpr int kWaitingForTarget = 3;

// The meaning of p1 and p2 depends on id: for 20, p1 is a number of moves; for 59, it is the kind
// of sea moves. Both are floats, so an int computed at run time needs a cast inside braces, where
// narrowing is an error.
struct Action
{
    int id;
    float p1;
    float p2;
};

class BoardSceneToolsTest : public BoardSceneStage
{
protected:
    // A tool of the given actions; the test owns it.
    EntityDefinition* tool(std::initializer_list<Action> actions, int id = 7001)
    {
        // Tools made without an explicit id share 7001, and the profile counts by id, so a test
        // that needs separate counts passes its own id.
        auto made = std::make_unique<EntityDefinition>();
        made->miId = id;
        made->meEntityType = EntityType::ENTITY_TOOL;
        made->msGraphicName = "tool_icon";
        made->miPrice = 10;
        made->miExperience = 0;
        for (const Action& action : actions)
            made->mvEffects.push_back({action.id, action.p1, action.p2});
        // Growing the vector moves the unique_ptrs but not the definitions they own, so pointers
        // handed out earlier stay valid.
        mTools.push_back(std::move(made));
        return mTools.back().get();
    }
    // The scene's board, started and waiting for a move.
    BoardScene* waitingBoard(int mode)
    {
        BoardScene* scene = entered(villageBoard(mode));
        runFor(mode == 1 ? 1.0f : 0.1f);
        // Set after the run, so each test begins from the input state whatever state start-up
        // reached.
        scene->GetBoard()->ChangeState(kWaitingForInput);
        return scene;
    }
    // Gives the latest box as "title: message", or an empty string if none was shown, since back()
    // on an empty vector is undefined.
    static std::string lastBox()
    {
        const auto& boxes = engine::getShownMessageBoxes();
        return boxes.empty() ? std::string() : boxes.back().title + ": " + boxes.back().message;
    }

    // Keeps each tool alive for the whole test, because the scene hands back the same raw pointer
    // as its tool in use.
    std::vector<std::unique_ptr<EntityDefinition>> mTools;
};

TEST_F(BoardSceneToolsTest, WhetherAToolMayBeUsed)
{
    BoardScene* scene = waitingBoard(1);
    Board* board = scene->GetBoard();
    // The second check shows that the lookup can also say no, so the wheat case below rests on a
    // real find.
    ASSERT_TRUE(board->HasPuzzleOfId(Content::kWheat));
    ASSERT_FALSE(board->HasPuzzleOfId(Content::kCarrot + 1000));
    // Cleared by hand so that the map and chest cases don't depend on what the board was dealt.
    board->mbMapPresent = false;
    board->mbChestPresent = false;

    EXPECT_FALSE(scene->CanUseTool(nullptr, false));
    EXPECT_FALSE(scene->CanUseTool(tool({}), false)) << "no actions";

    // The board's state, checked only when asked.
    EntityDefinition* anyTime = tool({{60, 0, 0}});
    for (int state : {0, 1, 2, 3, 4})
    {
        // Written to the field rather than through ChangeState, so no transition runs. With the
        // check on, 1, 2 and 4 pass while 0 and 3 refuse; with it off, the state doesn't matter.
        board->meState = state;
        EXPECT_EQ(scene->CanUseTool(anyTime, true), state != 0 && state != 3) << state;
        EXPECT_TRUE(scene->CanUseTool(anyTime, false)) << state;
    }
    board->meState = kWaitingForInput;

    const TimeFlowBar* bar = scene->GetTimeFlowBar();
    // Moves already made, the limit for action 20. If 3 were used, giving back 3 passes and 4 is
    // refused.
    const int used = bar->GetMoves();
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
        bool usable;
    };
    // The first four rows fix how actions combine: one failing requirement refuses the tool,
    // requirements alone suffice when they pass, and among effects a single passing one is enough.
    // The rest mostly try one action at its limit, for example 45 with a level the content has (1)
    // and one it lacks (2).
    const std::vector<Case> cases = {
        {"a failing requirement refuses a passing effect", {{37, 1, 0}, {60, 0, 0}}, false},
        {"requirements alone, all passing", {{15, 0, 0}, {45, 1, 0}}, true},
        {"an unknown action is a false effect", {{999, 0, 0}}, false},
        {"an unknown action beside a passing effect", {{999, 0, 0}, {62, 0, 0}}, true},
        {"the wheat lies on the board", {{14, Content::kWheat, 0}}, true},
        {"a piece that refuses its collection", {{14, 253, 0}}, false},
        {"the moves given back are at most those used", {{20, static_cast<float>(used), 0}}, true},
        {"more moves back than were used", {{20, static_cast<float>(used + 1), 0}}, false},
        {"any piece as the target", {{44, -1, 0}}, true},
        {"a group on the board", {{44, Content::kWheatGroup, 0}}, true},
        {"a group missing", {{44, Content::kSeaGroup23, 0}}, false},
        {"a map to spawn: none on the board", {{45, 1, 0}}, true},
        {"a map level the content lacks", {{45, 2, 0}}, false},
        {"a chest tier on a farm", {{37, 1, 0}}, false},
        {"sea moves on a farm", {{59, 0, 1}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The helper takes an initializer_list, which can't be made from a vector, so the actions
        // are added afterwards.
        EntityDefinition* made = tool({});
        for (const Action& action : c.actions)
            made->mvEffects.push_back({action.id, action.p1, action.p2});
        EXPECT_EQ(scene->CanUseTool(made, true), c.usable);
    }

    // A map on the board stops a new one; the tier compares with the board's chest number.
    board->mbMapPresent = true;
    // The same action passed in the table while the flag was off.
    EXPECT_FALSE(scene->CanUseTool(tool({{45, 1, 0}}), true));
    board->mbChestPresent = true;
    const int tier = board->GetChestType();
    EXPECT_TRUE(scene->CanUseTool(tool({{38, static_cast<float>(tier), 0}}), true));
    EXPECT_FALSE(scene->CanUseTool(tool({{38, static_cast<float>(tier + 1), 0}}), true));
    board->mbMapPresent = false;
    board->mbChestPresent = false;
    // Forced spawning on refuses another forced piece.
    board->GetPuzzleFactory()->miSpawningMode = 1;
    EXPECT_FALSE(scene->CanUseTool(tool({{15, Content::kWheatGroup, 0}}), true));
    board->GetPuzzleFactory()->miSpawningMode = 0;
}

TEST_F(BoardSceneToolsTest, TheSeaAndItsIslandMoves)
{
    BoardScene* sea = waitingBoard(3);
    Board* board = sea->GetBoard();
    TimeFlowBar* bar = sea->GetTimeFlowBar();
    board->mbMapPresent = false;
    board->mbChestPresent = false;
    // The fourth and fifth arguments act as island moves used and allowed: 5 of 5 leaves none,
    // while 4 of 5 below leaves the one the map needs.
    bar->Reset(0, 10, 0, 5, 5, 1, {}, {}, 0);
    EXPECT_FALSE(sea->CanUseTool(tool({{45, 1, 0}}), true)) << "no island move left for the map";
    bar->Reset(0, 10, 0, 4, 5, 1, {}, {}, 0);
    EXPECT_TRUE(sea->CanUseTool(tool({{45, 1, 0}}), true));
    // The same sea action was refused on a farm.
    EXPECT_TRUE(sea->CanUseTool(tool({{59, 0, 1}}), true));
}

TEST_F(BoardSceneToolsTest, UsingAToolThatDoesItsWorkAtOnce)
{
    BoardScene* mine = waitingBoard(2);
    Board* board = mine->GetBoard();
    TimeFlowBar* bar = mine->GetTimeFlowBar();
    // Starts the bar with 2 moves used; the tool offers 5, so the bar must stop at 0 and not go
    // below.
    bar->Reset(2, 10, 10, 0, 0, 1, {}, {}, 0);
    EntityDefinition* moves = tool({{20, 5, 0}});
    Profile* profile = Profile::GetInstance();
    EventLog events({kMRWEventCleanInfoNode, kMRWEventToolUsed, kMRWEventResetOneMoveChallenges});

    // Nothing for a tool the player does not own, nor while the board is busy.
    mine->UseTool(moves, engine::Vec2::ZERO);
    // CanUseTool accepts this state, but UseTool does nothing in it. The tool is owned from the
    // next line on, which leaves the state as the reason for the refusal.
    board->meState = kUsingTool;
    profile->AddTools(moves->GetId(), 2);
    mine->UseTool(moves, engine::Vec2::ZERO);
    mine->UseTool(nullptr, engine::Vec2::ZERO);
    // A refused use sends not even the reset event, which a tool that runs without effect does
    // send.
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(bar->GetMoves(), 2);

    menusupport::SoundRecorder* sounds = menusupport::SoundRecorder::install();
    moves->miSoundId = 19;
    board->ChangeState(kWaitingForInput);
    mine->UseTool(moves, engine::Vec2(30.0f, 40.0f));
    EXPECT_EQ(bar->GetMoves(), 0) << "exactly the two moves used come back";
    EXPECT_EQ(sounds->plays(19), 1) << "the tool's own sound";
    EXPECT_EQ(board->meState, kWaitingForInput);
    EXPECT_EQ(profile->GetToolCount(moves->GetId()), 1);
    // An assertion, because the indexed reads below need three entries. The order matters too: the
    // info node is cleaned first and the reset comes last.
    ASSERT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[0].type, kMRWEventCleanInfoNode);
    EXPECT_EQ(events.seen[1].type, kMRWEventToolUsed);
    EXPECT_EQ(events.seen[1].ints, (std::vector<int>{moves->GetId(), 2}));
    EXPECT_EQ(events.seen[2].type, kMRWEventResetOneMoveChallenges);
    // The tool in use is cleared once the work is done, but its icon name stays readable.
    EXPECT_EQ(mine->GetToolInUse(), nullptr);
    EXPECT_EQ(mine->GetCurrentToolIconName(), "tool_icon");

    // The notification shows the tool and leaves a second later.
    ToolNotification* notice = mine->GetToolNotification();
    ASSERT_NE(notice, nullptr);
    runFor(0.3f);
    EXPECT_EQ(notice->getPosition(), mine->GetToolNotificationShownPosition());
    runFor(1.0f);
    const float width = engine::Director::getInstance()->getWinSize().width;
    // Its resting x lies half its own width past the right edge: a 200 wide notice in an 800 wide
    // window ends at 900.
    EXPECT_FLOAT_EQ(notice->getPositionX(), width + notice->getContentSize().width / 2.0f);

    // The mine's moves tool on a farm says so and gives nothing back.
    engine::clearShownMessageBoxes();
    BoardScene* farm = waitingBoard(1);
    // One of the two tools added is still owned, so this use gets past ownership and reaches the
    // action itself.
    farm->UseTool(moves, engine::Vec2::ZERO);
    EXPECT_EQ(lastBox(), "Oops!: Don't call Add Mine Moves for tools that are not in the mine!");
    EXPECT_EQ(farm->GetBoard()->meState, kWaitingForInput) << "the board takes touches again";
}

TEST_F(BoardSceneToolsTest, ToolsThatWaitCollectOrForceTheNextPiece)
{
    BoardScene* farm = waitingBoard(1);
    Board* board = farm->GetBoard();
    Profile* profile = Profile::GetInstance();
    EventLog events({kMRWEventToolUsed, kMRWEventPuzzlesCollected});

    // A target tool collects nothing yet and waits for the pick.
    for (const std::vector<Action>& actions :
         {std::vector<Action>{{44, -1, 0}}, std::vector<Action>{{60, 0, 0}}, std::vector<Action>{{62, 0, 0}}})
    {
        SCOPED_TRACE(actions[0].id);
        EntityDefinition* waiting = tool({});
        waiting->mvEffects.push_back({actions[0].id, actions[0].p1, actions[0].p2});
        profile->AddTools(waiting->GetId(), 1);
        // Each round sets the input state itself and so doesn't rely on where the previous cancel
        // left the board.
        board->ChangeState(kWaitingForInput);
        farm->UseTool(waiting, engine::Vec2::ZERO);
        EXPECT_EQ(board->meState, kWaitingForTarget);
        EXPECT_TRUE(farm->IsToolAwaitingTarget());
        EXPECT_EQ(farm->GetToolInUse(), waiting);
        // The used event is held back until a target is picked, so a cancelled tool never reports
        // itself as used.
        EXPECT_TRUE(events.seen.empty());
        EXPECT_TRUE(board->mbSnapshotsSuspended) << "no snapshot while the tool waits";
        board->CancelToolAction();
        EXPECT_FALSE(board->mbSnapshotsSuspended) << "a withdrawn tool leaves later moves snapshotted";
    }

    // Forcing the next piece: shown in the bar because nothing was collected.
    std::vector<std::pair<bool, int>> indicator;
    Board::GetStateSaveHooks().showSpawnIndicator = [&indicator](bool shown, int id) {
        indicator.emplace_back(shown, id);
    };
    EntityDefinition* forcing = tool({{15, Content::kWheatGroup, 0}}, 7002);
    profile->AddTools(forcing->GetId(), 1);
    board->ChangeState(kWaitingForInput);
    farm->UseTool(forcing, engine::Vec2::ZERO);
    EXPECT_EQ(board->GetPuzzleFactory()->miSpawningMode, 1);
    ASSERT_EQ(indicator.size(), 1u);
    EXPECT_TRUE(indicator[0].first);
    EXPECT_EQ(events.count(kMRWEventToolUsed), 1);
    // Ends forced spawning, because action 15 is refused while it is on and the next tool carries
    // that action as well.
    board->GetPuzzleFactory()->SetSpawningMode(0, 0);

    // Collecting every wheat is one move; the forced piece then stays out of the bar.
    indicator.clear();
    EntityDefinition* harvest = tool({{14, Content::kWheat, 0}, {15, Content::kWheatGroup, 0}}, 7003);
    profile->AddTools(harvest->GetId(), 1);
    board->ChangeState(kWaitingForInput);
    // Counted before the tool runs, to prove there is something to collect.
    const int wheat = static_cast<int>(board->GetPuzzlesOfId(Content::kWheat).size());
    ASSERT_GT(wheat, 0);
    farm->UseTool(harvest, engine::Vec2::ZERO);
    // One event for the whole harvest: six wheat would still give 1.
    EXPECT_EQ(events.count(kMRWEventPuzzlesCollected), 1);
    ASSERT_FALSE(indicator.empty());
    EXPECT_FALSE(indicator[0].first);
    // The log is never cleared, so this total covers the forcing tool and the harvest.
    EXPECT_EQ(events.count(kMRWEventToolUsed), 2);
    // The hook is reached through the class and captures a local vector by reference, so it must
    // be removed before that vector goes away.
    Board::GetStateSaveHooks().showSpawnIndicator = nullptr;
}

TEST_F(BoardSceneToolsTest, AToolThatDoesNothingIsKeptAndReported)
{
    BoardScene* sea = waitingBoard(3);
    Board* board = sea->GetBoard();
    Profile* profile = Profile::GetInstance();
    EventLog events({kMRWEventToolUsed, kMRWEventResetOneMoveChallenges});
    EntityDefinition* idle = tool({{999, 0, 0}});
    profile->AddTools(idle->GetId(), 1);
    engine::clearShownMessageBoxes();
    // UseTool goes ahead with an unknown action and finds out afterwards that nothing ran. The
    // tool is then not taken from the profile and no used event is sent.
    sea->UseTool(idle, engine::Vec2::ZERO);
    EXPECT_EQ(board->meState, kWaitingForInput);
    EXPECT_EQ(profile->GetToolCount(idle->GetId()), 1);
    EXPECT_EQ(lastBox(), "Warning: Tool didn't run. Maybe there is some bug in CanUseTool method?");
    EXPECT_EQ(events.count(kMRWEventToolUsed), 0);
    EXPECT_EQ(events.count(kMRWEventResetOneMoveChallenges), 1) << "every use ends with it";

    // Sea moves of an unknown kind.
    EntityDefinition* wrong = tool({{59, 2, 1}}, 7004);
    profile->AddTools(wrong->GetId(), 1);
    board->ChangeState(kWaitingForInput);
    sea->UseTool(wrong, engine::Vec2::ZERO);
    EXPECT_EQ(lastBox(), "Hola, hola!: Wrong ID for the type of moves on the sea! 0 - ship moves, 1 - island moves!");
    EXPECT_EQ(board->meState, kWaitingForInput);
}

TEST_F(BoardSceneToolsTest, AFreeToolSparklesWhereItsTargetWasTouched)
{
    BoardScene* farm = waitingBoard(1);
    Profile* profile = Profile::GetInstance();
    // Lets the tool's experience count towards the scene's total. The ruleset belongs to the
    // village, so the flag is put back at the end.
    village()->GetGameRuleset()->mbExperienceEnabled = true;
    EntityDefinition* free = tool({{60, 0, 0}}, 7005);
    free->miPrice = 0;
    free->miExperience = 8;
    profile->AddTools(free->GetId(), 1);
    farm->UseTool(free, engine::Vec2::ZERO);
    ASSERT_EQ(farm->GetToolInUse(), free);
    // The baseline makes the later check a difference: from 5 the total must reach 13.
    const int gained = farm->miExperienceGained;
    farm->mToolTargetPosition = engine::Vec2(300.0f, 200.0f);

    // The board ends a picked tool with no position of its own.
    farm->OnToolUsed(engine::Vec2::ZERO);
    std::vector<engine::Node*> sparkles;
    // The top z-order separates the sparkles from other particles that may be children of the
    // scene.
    for (engine::Node* child : farm->getChildren())
        if (dynamic_cast<MRWParticle*>(child) != nullptr && child->getLocalZOrder() == INT_MAX)
            sparkles.push_back(child);
    ASSERT_EQ(sparkles.size(), 2u);
    for (engine::Node* sparkle : sparkles)
        EXPECT_EQ(sparkle->getPosition(), engine::Vec2(300.0f, 200.0f));
    // Reset after use, so the next tool doesn't inherit this touch.
    EXPECT_EQ(farm->mToolTargetPosition, engine::Vec2::ZERO);
    EXPECT_EQ(farm->miExperienceGained, gained + 8);
    // The tool is taken from the profile by the time its work ends.
    EXPECT_EQ(profile->GetToolCount(free->GetId()), 0);
    village()->GetGameRuleset()->mbExperienceEnabled = false;
}

} // namespace
