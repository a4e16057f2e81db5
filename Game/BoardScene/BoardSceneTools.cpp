// The board scene's tool pipeline: may a tool be used, using it, its actions, and its end.
#include "BoardScene/BoardScene.h"

#include "BoardScene/TimeFlowBar.h"

#include "Board/Board.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWParticle.h"
#include "Rules/GameRuleset.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/ToolNotification.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMineMode = 2;
constexpr int kSeaMode = 3;
constexpr int kPieceRefusingCollection = 253;
constexpr int kToolNotificationHideTag = 8601;

// Takes ownership of a freshly allocated event. It goes to sendEvent when the event manager
// exists; otherwise it is deleted here, since nobody would receive it and it would leak. Callers
// must not touch the event afterwards.
void post(MRWEvent* event)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

// Tool parameters are floats, so the group number is cut to an int here. The result is null
// without a config or when the config returns no piece, and callers check for that.
const PuzzleDefinition* activePieceOfGroup(float group)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetActivePuzzleOfGroup(static_cast<int>(group)) : nullptr;
}

bool isForcedSpawningOn(const Board* board)
{
    const PuzzleFactory* factory = board->GetPuzzleFactory();
    return factory != nullptr && factory->miSpawningMode != 0;
}

// Whether the content holds a map and a chest of that level for the board mode.
bool hasTreasureOfLevel(int boardMode, int level)
{
    // Both the map group and the chest group must hold a definition. For board mode 3 and level 2
    // these are groups 3002 and 3102.
    const Config* config = Config::GetInstance();
    return config != nullptr && !config->GetPuzzleDefinitionsOfGroup(level + 1000 * boardMode).empty() &&
           !config->GetPuzzleDefinitionsOfGroup(level + 1000 * boardMode + 100).empty();
}

// Actions that only say whether the tool may run at all; the others say whether it would do
// something.
bool isRequirement(int actionId)
{
    // The kinds listed here act as a veto in CanUseTool: one false verdict among them rules the
    // tool out, unlike an ordinary effect, which only needs company that works.
    switch (actionId)
    {
    case 15:
    case 21:
    case 37:
    case 38:
    case 45: return true;
    default: return false;
    }
}

// Whether the action can act on this board now; false for an action the scene does not know.
bool actionVerdict(const EntityEffect& action, Board* board, const TimeFlowBar* bar, int boardMode)
{
    // Parameter 1 means something different for each kind: a piece id, a group, a family, a level,
    // a chest type or a number of moves.
    const int p1 = static_cast<int>(action.mfParameter1);
    const bool sea = boardMode == kSeaMode;
    switch (action.miKind)
    {
    case 14:
    {
        const Config* config = Config::GetInstance();
        const PuzzleDefinition* piece = config != nullptr ? config->GetPuzzleDefinition(p1) : nullptr;
        // The piece must be the one its group currently has active, must not be the piece with id
        // 253, and must be on the board.
        return piece != nullptr && activePieceOfGroup(static_cast<float>(piece->miGroupId)) == piece &&
               piece->miID != kPieceRefusingCollection && board->HasPuzzleOfId(p1);
    }
    case 15: return !isForcedSpawningOn(board);
    case 16:
    {
        // Both parameters are groups, resolved to their active pieces. Only the source piece has
        // to lie on the board; the target merely has to exist.
        const PuzzleDefinition* from = activePieceOfGroup(action.mfParameter1);
        return from != nullptr && activePieceOfGroup(action.mfParameter2) != nullptr && board->HasPuzzleOfId(from->miID);
    }
    // The bar must hold at least as many moves as the action would hand back: with a parameter of
    // 5 and GetMoves() at 3 the verdict is false.
    case 20: return bar != nullptr && bar->GetMoves() >= p1;
    case 21: return board->CanStepBack();
    case 37: return sea && board->mbMapPresent && !board->mbChestPresent && board->GetChestType() == p1;
    // At sea the chest alone is enough; on other boards the map must be present too. In both cases
    // the chest's type has to match the parameter.
    case 38: return (sea || board->mbMapPresent) && board->mbChestPresent && board->GetChestType() == p1;
    // A parameter of -1 names no group. UseTool then waits for a target, so there is nothing to
    // look for on the board yet.
    case 44: return p1 == -1 || !board->GetPuzzlesOfGroup(p1, true).empty();
    case 45:
    {
        // At sea a missing bar counts as having no island moves left. Other modes ignore this
        // condition.
        const bool noIslandMoves = sea && (bar == nullptr || bar->GetIslandMovesLeft() < 1);
        return !noIslandMoves && !board->mbMapPresent && !board->mbChestPresent && hasTreasureOfLevel(boardMode, p1);
    }
    case 58: return board->HasPuzzleOfFamily(p1);
    case 59: return sea;
    case 60:
    case 62: return true;
    case 61: return !board->GetPuzzlesOfGroup(p1, true).empty();
    case 73: return board->HasBackgroundPuzzleOfId(p1);
    // An unknown kind is not a requirement, so it contributes no working effect but does not block
    // a tool whose other effects work.
    default: return false;
    }
}

} // namespace

// Asks for a verdict on each action without changing anything. With checkBoardState false, the
// board's state is ignored, but the board itself must still exist.
bool BoardScene::CanUseTool(const EntityDefinition* tool, bool checkBoardState)
{
    if (tool == nullptr || mpBoard == nullptr)
        return false;
    const int state = mpBoard->meState;
    if (checkBoardState && state != kBoardStateWaitingForInput && state != kBoardStateUsingTool && state != kBoardStateToolActionRuns)
        return false;
    // Without this test an empty list would leave "all" true, and a tool with no actions would
    // count as usable.
    if (tool->mvEffects.empty())
        return false;
    bool all = true;
    bool requirements = true;
    bool effects = false;
    for (const EntityEffect& action : tool->mvEffects)
    {
        const bool verdict = actionVerdict(action, mpBoard, mpTimeFlowBar, meBoardMode);
        all = all && verdict;
        if (isRequirement(action.miKind))
            requirements = requirements && verdict;
        else
            effects = effects || verdict;
    }
    // A tool passes if every action can run, which covers tools made only of requirements.
    // Otherwise all requirements must hold and at least one effect must work: verdicts 15 true, 61
    // false and 73 true pass, while 45 false and 60 true do not.
    return all || (requirements && effects);
}

// Sorts the tool's actions into pieces to collect, actions to run now and an action that needs a
// target, then carries them out. The tool is not deducted here: OnToolUsed does that, either at
// the end of this method or once a target has been dealt with.
void BoardScene::UseTool(EntityDefinition* tool, const engine::Vec2& position)
{
    const Profile* profile = Profile::GetInstance();
    // Stricter than CanUseTool about the state: a tool starts only while the board waits for
    // input, so a second one cannot start while the first is running.
    if (tool == nullptr || mpBoard == nullptr || profile == nullptr || profile->GetToolCount(tool->GetId()) < 1 ||
        mpBoard->meState != kBoardStateWaitingForInput)
        return;

    // Must be set before anything below runs, because OnToolUsed reads it and does nothing when it
    // is null.
    mpToolInUse = tool;
    msCurrentToolIconName = tool->GetGraphicName();
    if (mpToolNotification != nullptr)
        mpToolNotification->SetIcon(tool->GetGraphicName() + ".png");
    mpBoard->ChangeState(kBoardStateUsingTool);
    mbCollectingWithTool = false;
    // Stays true only if no action finds pieces, converts pieces or waits for a target. The
    // snapshot setting below is derived from it.
    mbToolActsAtOnce = true;
    std::vector<Puzzle*> pieces;
    std::vector<const EntityEffect*> deferred;
    const EntityEffect* target = nullptr;

    // An empty find leaves both flags alone, so a collecting action without pieces does not make
    // the tool count as a collecting one.
    auto take = [&](const std::vector<Puzzle*>& found) {
        if (found.empty())
            return;
        pieces.insert(pieces.end(), found.begin(), found.end());
        mbCollectingWithTool = true;
        mbToolActsAtOnce = false;
    };
    for (const EntityEffect& action : tool->mvEffects)
    {
        const int p1 = static_cast<int>(action.mfParameter1);
        switch (action.miKind)
        {
        case 14: take(mpBoard->GetPuzzlesOfId(p1)); break;
        case 15:
            // Dropped while spawning is already forced. A tool with nothing else to do then ends
            // in the warning branch below and is not spent.
            if (!isForcedSpawningOn(mpBoard))
                deferred.push_back(&action);
            break;
        case 16:
            deferred.push_back(&action);
            mbToolActsAtOnce = false;
            break;
        case 20:
        case 21:
        case 37:
        case 38:
        case 45:
        case 58:
        case 59: deferred.push_back(&action); break;
        case 44:
            if (p1 == -1)
            {
                // Only one target is kept; if several actions ask for one, the last in the list
                // wins.
                target = &action;
                mbToolActsAtOnce = false;
            }
            else
                take(mpBoard->GetPuzzlesOfGroup(p1, false));
            break;
        case 60:
        case 61:
        case 62:
            target = &action;
            mbToolActsAtOnce = false;
            break;
        case 73: take(mpBoard->GetBackgroundPuzzlesOfId(p1)); break;
        default: break;
        }
    }

    post(new MRWEventCleanInfoNode("CleanInfoNode", kMRWEventCleanInfoNode));
    // A tool that collects or waits for a target takes no snapshot until it has been used.
    mpBoard->mbSnapshotsSuspended = !mbToolActsAtOnce;
    const bool collected = !pieces.empty();
    // Deferred actions run before the pieces are collected. The stored pointers lead into
    // tool->mvEffects, so that list must not change until this loop is done.
    for (const EntityEffect* action : deferred)
        RunToolAction(*action, collected);
    mbCollectingWithTool = false;

    // A tool may both act and wait. With kinds 16 and 60, the conversion runs now and the board
    // then waits for the target, so neither the notification nor OnToolUsed follows here.
    if (collected || !deferred.empty())
    {
        // A tool that only changes the board spends no move: nothing is collected then.
        if (collected)
            mpBoard->ActualCollection(pieces, 1, false);
        if (target != nullptr)
            mpBoard->SetAwaitingAction(target);
        else
        {
            // Shown before OnToolUsed, which starts the one-second timer that hides the
            // notification again.
            ShowToolNotification();
            OnToolUsed(position);
        }
    }
    else if (target != nullptr)
        mpBoard->SetAwaitingAction(target);
    else
    {
        // Nothing was done, so the board takes input again and the tool stays in the inventory.
        mpToolInUse = nullptr;
        mpBoard->ChangeState(kBoardStateWaitingForInput);
        engine::showMessageBox("Tool didn't run. Maybe there is some bug in CanUseTool method?", "Warning");
    }
    post(new MRWEventResetOneMoveChallenges("ResetOneMoveChallenges", kMRWEventResetOneMoveChallenges));
}

// Runs one action that UseTool deferred. It uses mpBoard without a check and relies on the caller
// for that. An action may arrive here although its own verdict was false, because CanUseTool
// accepts a tool when just one effect works.
void BoardScene::RunToolAction(const EntityEffect& action, bool collectedSomething)
{
    const int p1 = static_cast<int>(action.mfParameter1);
    const int p2 = static_cast<int>(action.mfParameter2);
    switch (action.miKind)
    {
    // These kinds are collected by UseTool itself; listing them keeps them away from the "not
    // implemented" message.
    case 14:
    case 44:
    case 73: return;
    case 15:
        if (const PuzzleDefinition* piece = activePieceOfGroup(action.mfParameter1))
            mpBoard->SetSpawningMode(1, piece->miID, !collectedSomething);
        return;
    case 16:
    {
        const PuzzleDefinition* from = activePieceOfGroup(action.mfParameter1);
        const PuzzleDefinition* to = activePieceOfGroup(action.mfParameter2);
        if (from != nullptr && to != nullptr)
            mpBoard->ChangePuzzlesOfId(from->miID, to->miID);
        return;
    }
    case 20:
        if (meBoardMode != kMineMode)
        {
            engine::showMessageBox("Don't call Add Mine Moves for tools that are not in the mine!", "Oops!");
            // The board would stay in the tool's state, taking no touch again.
            mpBoard->ChangeState(kBoardStateWaitingForInput);
            return;
        }
        // A negative spend hands moves back, never more than GetMoves() reports: a parameter of 5
        // with GetMoves() at 3 becomes SpendMoves(-3). The limit matters when another effect let
        // the tool through.
        if (mpTimeFlowBar != nullptr)
            mpTimeFlowBar->SpendMoves(-std::min(p1, mpTimeFlowBar->GetMoves()), false);
        mpBoard->ChangeState(kBoardStateWaitingForInput);
        return;
    case 21: mpBoard->StepBack(); return;
    case 37:
        // Only a SeaBoard can spawn the chest; on another board the cast gives null and the action
        // does nothing.
        if (auto* sea = dynamic_cast<SeaBoard*>(mpBoard))
            sea->ForceSpawnChest(p1);
        return;
    case 38: mpBoard->ForceOpenChest(); return;
    case 45: mpBoard->ForceSpawnMap(p1); return;
    case 58: mpBoard->ReplacePuzzlesOfGroup(p1, p2); return;
    case 59:
        // Parameter 1 picks the counter and parameter 2 the amount. Without a bar, both valid
        // values change nothing, and the board still returns to waiting for input.
        if (p1 == 0 && mpTimeFlowBar != nullptr)
            mpTimeFlowBar->SpendMoves(-p2, true);
        else if (p1 == 1 && mpTimeFlowBar != nullptr)
            mpTimeFlowBar->AddIslandMoves(-p2);
        else if (p1 != 0 && p1 != 1)
            engine::showMessageBox("Wrong ID for the type of moves on the sea! 0 - ship moves, 1 - island moves!",
                                   "Hola, hola!");
        mpBoard->ChangeState(kBoardStateWaitingForInput);
        return;
    default:
    {
        // Large enough for any int: the fixed text takes 38 characters and the number at most 11.
        char message[64];
        std::snprintf(message, sizeof(message), "Action: %i not implemented on BoardScene", action.miKind);
        engine::showMessageBox(message, "oops!");
        mpBoard->ChangeState(kBoardStateWaitingForInput);
        return;
    }
    }
}

// Settles a finished tool: sound, experience, particles, inventory, saving and the notification's
// timer. mpToolInUse is cleared at the end, so a second call for the same use returns at once and
// cannot deduct the tool twice.
void BoardScene::OnToolUsed(const engine::Vec2& position)
{
    EntityDefinition* tool = mpToolInUse;
    if (tool == nullptr)
        return;
    // Lifts the suspension UseTool may have set for a collecting or waiting tool.
    if (mpBoard != nullptr)
        mpBoard->mbSnapshotsSuspended = false;
    if (tool->miSoundId > 0)
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlaySound(tool->miSoundId, false, 0.0f, 1.0f);
    const bool grantsExperience = mpGameRuleset != nullptr && mpGameRuleset->IsExperienceEnabled();
    const int experience = tool->GetExperienceWithBonus();
    if (experience > 0 && grantsExperience)
    {
        AddExperienceGainedOnBoard(experience);
        SpawnExperienceDrop(experience, mToolNotificationShownPosition);
    }
    if (tool->IsFreeTool())
    {
        // A zero position means the caller has none, as when the tool waited for a target; the
        // remembered target position is used instead. It is reset below so that it cannot serve a
        // later tool.
        const engine::Vec2 at = position == engine::Vec2::ZERO ? mToolTargetPosition : position;
        for (const char* file : {"Particles/mine_rune_02_particle.plist", "Particles/coin_01_particle.plist"})
        {
            MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), file);
            // A particle that cannot be made is skipped, and the other one still appears.
            if (particle == nullptr)
                continue;
            particle->setAutoRemoveOnFinish(true);
            particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            particle->setPosition(at);
            addChild(particle, INT_MAX);
        }
        mToolTargetPosition = engine::Vec2::ZERO;
    }
    Profile* profile = Profile::GetInstance();
    // The deduction comes before the save below; in the other order the stored profile would still
    // hold the spent tool.
    if (profile != nullptr)
        profile->AddTools(tool->GetId(), -1);
    RefreshInventoryTools();
    post(new MRWEventToolUsed("MRWEventType::kMRWEventToolUsed", kMRWEventToolUsed,
                              new ActionIntIntData(tool->GetId(), meBoardMode)));

    // One transaction encloses both saves, so the profile and the village are handled as a pair.
    // The same pointer guards start and finish, which keeps them matched.
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves != nullptr)
        saves->startSaveTransaction();
    if (profile != nullptr)
        profile->Save();
    if (mpVillageDefinition != nullptr)
        mpVillageDefinition->Save();
    if (saves != nullptr)
        saves->finishSaveTransaction();

    mpToolInUse = nullptr;
    // Cancels the timer of an earlier tool, found by its tag. Otherwise a tool used 0.6 seconds
    // after another would see its notification hidden after only 0.4 seconds.
    stopActionByTag(kToolNotificationHideTag);
    engine::Action* hide = engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                    engine::CallFunc::create([this] { HideToolNotification(); }));
    hide->setTag(kToolNotificationHideTag);
    runAction(hide);
}

void BoardScene::ShowToolNotification()
{
    if (mpToolNotification == nullptr)
        return;
    // Stops a slide-out still in progress, which would pull against this one.
    mpToolNotification->stopAllActions();
    mpToolNotification->runAction(
        engine::EaseSineOut::create(engine::MoveTo::create(0.2f, mToolNotificationShownPosition)));
}

void BoardScene::HideToolNotification()
{
    if (mpToolNotification == nullptr)
        return;
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    const float width = mpToolNotification->getContentSize().width;
    mpToolNotification->stopAllActions();
    // Moves it past the right edge at its present height. With a centred anchor, a window 1000
    // wide and a notification 200 wide, x becomes 1100 and the left edge sits exactly at the
    // window's border.
    mpToolNotification->runAction(engine::EaseSineIn::create(engine::MoveTo::create(
        0.2f, engine::Vec2(windowWidth + width / 2.0f, mpToolNotification->getPositionY()))));
}
