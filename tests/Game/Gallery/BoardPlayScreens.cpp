// The board while it is played: a chain with its chalk line and stars, the bubble over the
// finger, the last moves' warning.
#include "Gallery.h"

#include "App/KingdomWiring.h"
#include "Board/Board.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerQuestData.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVRewardButton.h"
#include "support/RunningScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// The tower is looked up as a castle entity, while the other two are resource ids; the numbers
// come from separate tables.
constexpr int kTower = 7;
constexpr int kWood = 8;
constexpr int kStone = 3;

// A board of the first village with the managers play asks for; they go after the board has
// left the stage. Null without the village. `ruleset`, when given, runs once the managers are
// there and names the ruleset of a caravan or royal-quest board to play instead.
BoardScene* playBoard(gallery::Screen& screen, int mode, const std::function<GameRuleset*()>& ruleset = {})
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/background.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/puzzles.plist");
    // The managers must exist before `ruleset` runs and before the board is created: the callbacks
    // below fetch the ChallengeManager and give up when it is null.
    CustomShaderManager::Create();
    TimeManager::Create();
    ChallengeManager::Create();
    AchievementManager::Create();
    TutorialManager::Create();
    // Registered before the early returns below, so the managers go even when no board comes up.
    // An empty scene takes the stage first and the pool is drained, which lets go of the board
    // while its managers still exist. They are then destroyed in the reverse of the order they
    // were created in.
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        CustomShaderManager::Destroy();
    });
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (village == nullptr)
        return nullptr;
    // This acts on the village's own ruleset, even when a caravan or quest ruleset is played
    // afterwards.
    village->GetGameRuleset()->ActivatePuzzleGroups();
    // An empty function counts as false, so callers without a ruleset get the village's board. A
    // callback that returns null ends there too: if caravan 2 is missing, the caravan screen shows
    // the plain farm board instead of failing.
    GameRuleset* own = ruleset ? ruleset() : nullptr;
    BoardScene* scene = own != nullptr ? BoardScene::createWithRuleset(mode, -1, own) : BoardScene::create(mode, -1, village);
    if (scene == nullptr)
        return nullptr;
    screen.show(scene);
    // Long enough for the actions that callers delay by 1.2 s to run before the picture, with 0.3
    // s left for what they start. A caller that needs another time must set it after this
    // function, or it is overwritten here.
    screen.settle = 1.5f;
    return scene;
}

// A chain of seven pieces bending through the board's lower rows, its line and its stars, and
// the bubble of what it yields over the finger on its last piece.
void drawChain(BoardScene* scene, int bubbleKind)
{
    // A null scene is accepted, and without a chalk line there is nothing to draw on.
    Board* board = scene != nullptr ? scene->GetBoard() : nullptr;
    if (board == nullptr || board->mpChalkLine == nullptr)
        return;
    ChalkLine* line = board->mpChalkLine;
    // Both settings come before the first AddPoint, so they hold for the whole line as it is
    // built.
    line->miMinLength = 3;
    line->SetStarSpacing(3);
    // Each cell touches the one before it, straight or diagonally: (1, 2) to (2, 3) is a diagonal
    // step and (3, 3) to (3, 4) a straight one. Keep that when changing the path, or the line
    // jumps over pieces. The indices stay within 0 to 5.
    const std::vector<std::pair<int, int>> cells = {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}, {5, 3}};
    engine::Vec2 finger;
    for (const auto& cell : cells)
    {
        // Through the pieces' centres, as the board draws it.
        const Puzzle* piece = board->GetPuzzle(cell.first, cell.second);
        // An empty cell falls back to the cell's own position, so the line gets its seven points
        // even where a piece is missing.
        const engine::Vec2 point = piece != nullptr ? piece->GetCentre() : board->GetCellPosition(cell.first, cell.second);
        line->AddPoint(point);
        // Overwritten on each pass, so after the loop it holds the world position of the last
        // cell, (5, 3), where the bubble goes.
        finger = board->convertToWorldSpace(point);
    }
    // The first village grows nothing yet: the chain's first kind grows into its neighbour's for
    // the picture.
    Puzzle* first = board->GetPuzzle(cells[0].first, cells[0].second);
    // When either piece or its definition is missing, the function stops here with the line
    // already drawn, and the picture has no bubble.
    const Puzzle* other = board->GetPuzzle(cells[1].first, cells[1].second);
    if (first == nullptr || other == nullptr || first->GetDefinition() == nullptr || other->GetDefinition() == nullptr)
        return;
    // The definition is shared by the pieces of this kind, so the change to its next group has to
    // be short. It is made just before the bubble is created, which is when the borrowed group is
    // needed.
    PuzzleDefinition* kind = first->GetDefinition();
    const int nextGroup = kind->miNextGroupId;
    kind->miNextGroupId = other->GetDefinition()->miGroupId;
    NextCollectibleBubble* bubble = NextCollectibleBubble::create(scene, kind->miID, bubbleKind);
    // Put back before the null check, so that a failed create does not leave the definition
    // changed for later screens.
    kind->miNextGroupId = nextGroup;
    if (bubble == nullptr)
        return;
    bubble->SetCount(2);
    scene->ShowNextCollectibleBubble(bubble, finger);
}

} // namespace

GALLERY_SCREEN("board play", "farm chain, stars and bubble")
{
    // Mode 1 is the farm board, 2 the mine and 3 the sea throughout these screens.
    BoardScene* scene = playBoard(screen, 1);
    // Drawn once the calendar has flown and the board waits for the finger.
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f),
                                                  engine::CallFunc::create([scene] { drawChain(scene, 0); })));
}

GALLERY_SCREEN("board play", "sea chain and telescope")
{
    // The same seven cells are used as on the farm; the mode and the bubble kind 4 are what
    // differ.
    BoardScene* scene = playBoard(screen, 3);
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f),
                                                  engine::CallFunc::create([scene] { drawChain(scene, 4); })));
}

GALLERY_SCREEN("board play", "farm, experience floating from a chain")
{
    // Taken before Connect, which may install hooks of its own, and captured by value so that the
    // clean-up can restore them after this function has returned.
    const KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    KingdomWiring::Connect();
    // Registered ahead of playBoard, so the wiring is undone even if no board can be created.
    screen.cleanUps.push_back([rewards] {
        BoardScene::SetExperienceDropMaker(nullptr);
        KVRewardButton::SetHooks(rewards);
    });
    BoardScene* scene = playBoard(screen, 1);
    // Caught risen, before it fades.
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::CallFunc::create([scene] {
                                                      // The drops start at 0.7 s of the 1.5 s that
                                                      // playBoard sets, which leaves them about 0.8 s to
                                                      // rise before the picture.
                                                      Board* board = scene->GetBoard();
                                                      // Two cells get different amounts, to show a short
                                                      // and a longer rise of experience side by side: cell
                                                      // (1, 2) takes 12 and cell (4, 3) takes 48. The
                                                      // amount is chosen by the first index alone, so a
                                                      // third cell added here would get 48 as well.
                                                      for (const auto& cell : {std::make_pair(1, 2), std::make_pair(4, 3)})
                                                          scene->SpawnExperienceDrop(
                                                              cell.first == 1 ? 12 : 48,
                                                              board->convertToWorldSpace(board->GetCellPosition(cell.first, cell.second)));
                                                  })));
}

GALLERY_SCREEN("board play", "farm, chain too short")
{
    BoardScene* scene = playBoard(screen, 1);
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::CallFunc::create([scene] {
                                                      Board* board = scene->GetBoard();
                                                      // The piece supplies the id for the bubble. On an
                                                      // empty cell the screen is left as the plain board.
                                                      const Puzzle* piece = board->GetPuzzle(2, 3);
                                                      if (piece == nullptr)
                                                          return;
                                                      // Kind 8 is the bubble for a chain that is too
                                                      // short. No chain is drawn for it, and the point is
                                                      // taken from the cell and not from the piece's
                                                      // centre.
                                                      scene->ShowNextCollectibleBubble(
                                                          NextCollectibleBubble::create(scene, piece->GetPuzzleId(), 8),
                                                          board->convertToWorldSpace(board->GetCellPosition(2, 3)));
                                                  })));
}

GALLERY_SCREEN("board play", "mine, two moves left")
{
    BoardScene* scene = playBoard(screen, 2);
    // Caught while it grows: the warning lasts 0.7 s.
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.1f), engine::CallFunc::create([scene] {
                                                      // Started at 1.1 s with the picture due at 1.5 s,
                                                      // the warning is about 0.4 s old, which is inside
                                                      // its 0.7 s. Moving the delay below 0.8 s would let
                                                      // it end before the picture.
                                                      scene->ShowMovesLeftWarning(2);
                                                  })));
}

GALLERY_SCREEN("board play", "farm, what a piece grows into")
{
    BoardScene* scene = playBoard(screen, 1);
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::CallFunc::create([scene] {
                                                      Board* board = scene->GetBoard();
                                                      // A kind that names how many of it make the next.
                                                      Puzzle* piece = nullptr;
                                                      // Walks 36 cells, six to a row: cell 8 becomes (2,
                                                      // 1). The test on `piece` ends the loop at the first
                                                      // kind found, so the result depends on what the
                                                      // board dealt.
                                                      for (int cell = 0; cell < 36 && piece == nullptr; ++cell)
                                                      {
                                                          Puzzle* candidate = board->GetPuzzle(cell % 6, cell / 6);
                                                          // The piece and its definition are checked before
                                                          // the value is read, and a value of zero or less
                                                          // means the kind names no number to show.
                                                          if (candidate != nullptr && candidate->GetDefinition() != nullptr &&
                                                              candidate->GetDefinition()->GetResearchDependentValue1() > 0)
                                                              piece = candidate;
                                                      }
                                                      // This cell lends its group as the next level. It
                                                      // may be the very piece found above; the bubble then
                                                      // shows that piece's own group as the next.
                                                      const Puzzle* other = board->GetPuzzle(3, 3);
                                                      if (piece == nullptr || other == nullptr || other->GetDefinition() == nullptr)
                                                          return;
                                                      // As in the chain above: a neighbour's kind stands in for
                                                      // the next level the first village does not have.
                                                      PuzzleDefinition* kind = piece->GetDefinition();
                                                      const int nextGroup = kind->miNextGroupId;
                                                      kind->miNextGroupId = other->GetDefinition()->miGroupId;
                                                      NextCollectibleBubble* bubble =
                                                          NextCollectibleBubble::create(scene, kind->miID, 1);
                                                      // The shared definition gets its own next group back
                                                      // as soon as the bubble exists, before it is shown.
                                                      kind->miNextGroupId = nextGroup;
                                                      scene->ShowNextCollectibleBubble(
                                                          bubble, board->convertToWorldSpace(piece->GetCentre()));
                                                  })));
}

GALLERY_SCREEN("board play", "sea, no island moves left")
{
    BoardScene* scene = playBoard(screen, 3);
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::CallFunc::create([scene] {
                                                      Board* board = scene->GetBoard();
                                                      // The bubble for the island is made without a piece
                                                      // id, so this piece only gives the point to hang it
                                                      // on. Without a piece at (1, 2) no bubble is shown.
                                                      const Puzzle* piece = board->GetPuzzle(1, 2);
                                                      if (piece == nullptr)
                                                          return;
                                                      scene->ShowNextCollectibleBubble(
                                                          NextCollectibleBubble::createForIsland(scene, 7),
                                                          board->convertToWorldSpace(piece->GetCentre()));
                                                  })));
}

GALLERY_SCREEN("board play", "farm side panel tools")
{
    // The tool pictures are not among the atlases that playBoard loads, so the screens that show
    // tools add them here.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/tools.plist");
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    Profile* profile = Profile::GetInstance();
    if (village != nullptr && profile != nullptr)
    {
        // Five farm tools: some owned, some to buy, the undo refused on a fresh board.
        for (int tool : {1003, 1018, 1039, 1098, 1012})
        {
            // Unlocking and availability are separate: the profile learns the tool, while the
            // ruleset says how many may be used. Each of the five tools gets both, with a count of
            // 3.
            profile->UnlockTool(tool);
            village->GetGameRuleset()->SetEntityAvailabilityCount(tool, 3);
        }
        // Only these two get stock here, two of 1003 and one of 1098. The other three are given
        // none, so they appear as tools to buy.
        profile->AddTools(1003, 2);
        profile->AddTools(1098, 1);
        // Called once after the loop, so that the list is rebuilt from the counts of all five
        // tools.
        village->GetGameRuleset()->RebuildAvailableEntities();
    }
    // The board comes last because it is built on the ruleset prepared above. No delayed action is
    // needed, as the panel shows its tools by itself.
    playBoard(screen, 1);
}

namespace {

// Runs `change` on the board's info panel once the board waits for the finger.
void onInfoPanel(BoardScene* scene, std::function<void(BoardScene*, VillageInventoryInfoNode*)> change)
{
    // With a null scene nothing is scheduled, so callers can hand over the result of playBoard
    // without checking it.
    if (scene == nullptr)
        return;
    scene->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.2f), engine::CallFunc::create([scene, change] {
            // The panel is looked up when the action fires and not when it is scheduled, and
            // `change` is skipped if the column or its info node is missing. `change` is captured
            // by value because the caller has long returned by then.
            BoardInventoryNode* column = scene->GetInventoryNode();
            if (column != nullptr && column->GetInfoNode() != nullptr)
                change(scene, column->GetInfoNode());
        })));
}

// The first two kinds on the board that yield resources of their own.
std::vector<PuzzleDefinition*> resourceKinds(BoardScene* scene)
{
    std::vector<PuzzleDefinition*> kinds;
    Board* board = scene->GetBoard();
    // Scans 64 cells, eight to a row: cell 19 becomes (3, 2). It stops as soon as two kinds are
    // found. The result can also hold one kind or none, so callers should loop over it and not
    // index it.
    for (int cell = 0; cell < 64 && kinds.size() < 2 && board != nullptr; ++cell)
    {
        const Puzzle* piece = board->GetPuzzle(cell % 8, cell / 8);
        PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
        if (kind == nullptr || Config::GetInstance()->GetResourceDefinition(kind->miResourceId) == nullptr)
            continue;
        bool seen = false;
        // Kinds are compared by resource and not by definition: two different pieces that yield
        // the same resource count once, so the panel gets two distinct counters.
        for (const PuzzleDefinition* each : kinds)
            seen = seen || each->miResourceId == kind->miResourceId;
        if (!seen)
            kinds.push_back(kind);
    }
    return kinds;
}

} // namespace

GALLERY_SCREEN("board play", "farm side panel, a chain of two resources")
{
    onInfoPanel(playBoard(screen, 1), [](BoardScene* scene, VillageInventoryInfoNode* info) {
        // The first resource gets four pieces and the second two, so the two counters show
        // different amounts. With a single kind on the board, only the four are added.
        int pieces = 4;
        for (PuzzleDefinition* kind : resourceKinds(scene))
        {
            // The counter has to be there before the progress is added to it.
            info->AddResourceCounter(kind, false);
            // The pieces are added one by one, as a growing chain would add them, instead of one
            // call with the whole amount.
            for (int i = 0; i < pieces; ++i)
                info->AddPuzzleProgress(kind, 1, true);
            pieces = 2;
        }
    });
}

GALLERY_SCREEN("board play", "farm side panel, a tool's description")
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/tools.plist");
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (village != nullptr && Profile::GetInstance() != nullptr)
    {
        // The tool is unlocked, stocked and made available before the board is created further
        // down, so that the panel already knows it when its description is asked for.
        Profile::GetInstance()->UnlockTool(1003);
        Profile::GetInstance()->AddTools(1003, 2);
        village->GetGameRuleset()->SetEntityAvailabilityCount(1003, 3);
        village->GetGameRuleset()->RebuildAvailableEntities();
    }
    onInfoPanel(playBoard(screen, 1), [](BoardScene*, VillageInventoryInfoNode* info) {
        // The definition is fetched when the action runs, from the same id 1003 that was prepared
        // above.
        info->ChangeToToolDescription(Config::GetInstance()->GetEntityDefinition(1003));
    });
}

// The tower, the next castle, wants wood and stone; the farm holds the wood, whose item carries
// the castle's mark beside its stock.
GALLERY_SCREEN("board play", "farm side panel, goods the next castle lacks")
{
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (profile == nullptr || village == nullptr)
        return;
    // Set before the board is created, so that the panel finds the castle's needs when it is
    // built. The clean-up clears the pointer again, as the profile is shared with other code.
    profile->mpNextKingdomBuilding = Config::GetInstance()->GetCastleEntityDefinition(kTower);
    screen.cleanUps.push_back([profile] { profile->mpNextKingdomBuilding = nullptr; });
    for (int resource : {kWood, kStone})
    {
        // Both resources are unlocked and get a stock of 15, though the farm's panel shows the
        // wood alone; the stone is there because the tower wants it too.
        profile->UnlockResource(resource, false);
        village->SetResourceQuantity(resource, 15, false, false);
    }
    playBoard(screen, 1);
}

GALLERY_SCREEN("board play", "mine side panel, board blocked")
{
    // This changes only what the panel says. The board itself is not put into a blocked state.
    onInfoPanel(playBoard(screen, 2),
                [](BoardScene*, VillageInventoryInfoNode* info) { info->ChangeToBlockedDescription(); });
}

GALLERY_SCREEN("board play", "farm side panel, a piece without resource")
{
    onInfoPanel(playBoard(screen, 1), [](BoardScene* scene, VillageInventoryInfoNode* info) {
        // The stone of the farm, or any kind on the board that yields nothing.
        Board* board = scene->GetBoard();
        for (int cell = 0; cell < 64 && board != nullptr; ++cell)
        {
            // Cells without a piece, or with a piece without a definition, leave `kind` null and
            // are passed over.
            const Puzzle* piece = board->GetPuzzle(cell % 8, cell / 8);
            PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            if (kind != nullptr && Config::GetInstance()->GetResourceDefinition(kind->miResourceId) == nullptr)
            {
                info->ChangeToPuzzleDescription(kind);
                // Leaves the whole action at the first match; otherwise the fallback below would
                // replace the description just set.
                return;
            }
        }
        // Reached when there is no board or when each piece found yields a resource. The kind is
        // then taken from the config, so the panel has a description to show whatever the board
        // dealt.
        info->ChangeToPuzzleDescription(Config::GetInstance()->GetPuzzleDefinition(263));
    });
}

GALLERY_SCREEN("board play", "sea side panel, toward the next piece")
{
    onInfoPanel(playBoard(screen, 3), [](BoardScene* scene, VillageInventoryInfoNode* info) {
        // Sent from inside the delayed action, when the board and its panel exist to hear it, and
        // before the panel is switched to its counter.
        sendEvent(new MRWEventSeaBoardMapShuffleChainStarted("SeaBoard map shuffle chain started",
                                                             kMRWEventSeaBoardMapShuffleChainStarted));
        Board* board = scene->GetBoard();
        for (int cell = 0; cell < 64 && board != nullptr; ++cell)
        {
            const Puzzle* piece = board->GetPuzzle(cell % 8, cell / 8);
            PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            // A next group of -1 means the kind grows into nothing, so there is no next piece to
            // count toward. Map pieces are left out as well.
            if (kind == nullptr || kind->miNextGroupId == -1 || kind->IsMap())
                continue;
            info->ChangeToNextPuzzleCounter(kind);
            // The panel may end up without a counter for this kind. The scan then goes on with the
            // next cell, so the switch can be tried several times before one takes.
            if (info->GetNextPuzzleCounter() == nullptr)
                continue;
            // Two pieces of progress leave the counter begun. They are added after the counter is
            // known to exist.
            for (int i = 0; i < 2; ++i)
                info->AddPuzzleProgress(kind, 1, true);
            return;
        }
    });
}

GALLERY_SCREEN("board play", "caravan side panel, running challenges")
{
    // The callback runs inside playBoard, after the managers are created and before the board is.
    // Adding the challenges ahead of the playBoard call would find no manager.
    playBoard(screen, 1, [] () -> GameRuleset* {
        CaravanDefinition* caravan = Config::GetInstance()->GetCaravanDefinition(2);
        ChallengeManager* challenges = ChallengeManager::GetInstance();
        if (caravan == nullptr || caravan->mpRuleset == nullptr || challenges == nullptr)
            return nullptr;
        // Three challenges of the caravan's tier, the first half done.
        const int targets[] = {-1, 1, 3};
        // Makes the ids 9700, 9701 and 9702 with the targets -1, 1 and 3, each asking for 20. The
        // first starts at 10 of 20, the others at 0.
        for (int i = 0; i < 3; ++i)
        {
            auto* challenge = new ChallengeDefinition(9700 + i);
            challenge->miManagerType = kChallengeCategoryCaravan;
            // The tier is read from the caravan, so the challenges belong to the one started
            // below.
            challenge->miTier = caravan->miChallengeTier;
            challenge->miType = 0;
            challenge->miTargetId = targets[i];
            challenge->miTargetAmount = 20;
            challenge->miProgress = i == 0 ? 10 : 0;
            challenge->miState = kChallengeStateRunning;
            challenge->msText = "challenge_type_0";
            // A challenge that was refused still belongs to this code and is deleted; one that was
            // accepted is left to the manager.
            if (!challenges->AddChallenge(challenge))
                delete challenge;
        }
        // The caravan's challenge manager is activated first and the caravan started second, with
        // the challenges already added, so that they are there when it starts.
        sendEvent(new MRWEvent("activate", kMRWEventActivateGivenChallengeManager,
                               new MRWEventData<int>(kChallengeManagerTypeCaravan)));
        sendEvent(new MRWEventCaravanStart("start", kMRWEventActivateCaravanTier,
                                           new MRWEventData<CaravanDefinition*>(caravan)));
        // Starting the caravan counts from zero: the first is shown half done.
        if (ChallengeDefinition* first = challenges->FindChallengeById(9700))
            first->miProgress = 10;
        // The caravan keeps ownership; the board gets a plain pointer.
        return caravan->mpRuleset.get();
    });
}

// The farm board of the first royal quest, its quest started, once its first chain has landed.
GALLERY_SCREEN("board play", "royal quest farm board after a chain")
{
    BoardScene* scene = playBoard(screen, 1, []() -> GameRuleset* {
        // As with the caravan, a missing quest, ruleset or manager returns null, and the plain
        // farm board is played.
        RoyalQuestDefinition* quest = Config::GetInstance()->GetRoyalQuestDefinition(101);
        ChallengeManager* challenges = ChallengeManager::GetInstance();
        if (quest == nullptr || quest->mpRuleset == nullptr || challenges == nullptr)
            return nullptr;
        auto* goal = new ChallengeDefinition(80);
        goal->miManagerType = kChallengeCategoryRoyalQuest;
        // Ties the goal to the quest's set, as the tier ties a challenge to its caravan above.
        goal->miTier = quest->miQuestSetId;
        goal->miType = 2;
        goal->msText = "challenge_type_2";
        goal->miTargetAmount = 500;
        // Deleted only when the manager did not take it.
        if (!challenges->AddChallenge(goal))
            delete goal;
        ServerQuestData own;
        own.QuestID = "own";
        own.QuestDefinitionID = quest->miId;
        own.QuestState = 1;
        // The participant has the same name, "me", that is passed to OnQuestStarted below; keep
        // the two alike.
        own.Participants.emplace_back("me", true, 0, false, false);
        // Called after the goal has been added, so that the goal is there when the quest starts.
        // `own` is a local whose address is passed, and it ends with this callback.
        challenges->OnQuestStarted("me", &own);
        return quest->mpRuleset.get();
    });
    if (scene != nullptr)
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::CallFunc::create([scene] {
                                                      // The board picks and plays the chain itself, so no
                                                      // cells are named here and the picture depends on
                                                      // the pieces dealt.
                                                      if (Board* board = scene->GetBoard())
                                                          board->PlayAutoplayChain();
                                                  })));
    // Replaces the 1.5 s set by playBoard, so it must stay after that call. The chain starts at
    // 1.2 s, which leaves 2.8 s for it to land.
    screen.settle = 4.0f;
}
