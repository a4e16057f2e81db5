/*
 * Installs the callbacks that fill a board's snapshot from the time bar, the scene's counters and
 * the village's stock and later write them back, and those through which the top bar and the popup
 * factory act on a board scene. Gather and restore hooks come in pairs that must name the same
 * snapshot fields, or a counter is lost when a board resumes. The callbacks capture nothing: they
 * take a scene or popup as an argument or look up the current one when called, so none has to
 * exist when Connect runs.
 */
#include "App/BoardSceneWiring.h"

#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"

#include "Board/Board.h"
#include "Board/BoardSave.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/MRWEventManager.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"
#include "UI/TopBar.h"

#include "base/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Gives null without a board, for a board with no scene, and for one whose scene is of another
// class, so callers need a single test.
BoardScene* currentBoardScene()
{
    Board* board = Board::GetCurrentBoard();
    return board != nullptr ? dynamic_cast<BoardScene*>(board->mpBoardScene) : nullptr;
}

} // namespace

void BoardSceneWiring::Connect()
{
    // A closed discovery popup uncovers the bushes over its piece.
    Board::SetDiscoveryPopupReader(
        [](const KVPopup* popup) { return PuzzleDiscoveryPopup::GetDiscoveredPuzzle(popup); });

    // Taken by reference, unlike the hook tables further down: each assignment takes effect at
    // once, and nothing has to be set back afterwards.
    Board::StateSaveHooks& saves = Board::GetStateSaveHooks();
    // Each gather takes what its restore below puts back. The moves are the board's own to take.
    saves.gatherTimeBar = [](BoardSave& save) {
        const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
        // With no bar the snapshot's fields keep what they held, so a gather never overwrites them
        // with made-up zeros.
        if (bar == nullptr)
            return;
        save.miMovesMultiplier = bar->GetMovesMultiplier();
        save.mvSeasonsLengths = bar->GetSeasonsLengths();
        save.mvSeasonsIndices = bar->GetSeasonsIndices();
        save.miCurrentSeason = bar->GetCurrentSeason();
    };
    saves.gatherSceneCounters = [](BoardSave& save) {
        const BoardScene* scene = currentBoardScene();
        if (scene == nullptr)
            return;
        save.miCoinsSpentOnTools = scene->miGold;
        save.miRunesSpentOnTools = scene->miRunes;
        save.miMineMovesExtensions = scene->miMineMovesExtensions;
        save.miExperienceGained = scene->miExperienceGained;
        save.miPuzzlesCollected = scene->miPuzzlesCollected;
    };
    saves.gatherVillageStock = [](BoardSave& save) {
        BoardScene* scene = currentBoardScene();
        // The stock belongs to the village behind the scene, so both a missing scene and a scene
        // without a village end here.
        const VillageDefinition* village = scene != nullptr ? scene->GetVillageDefinition() : nullptr;
        if (village == nullptr)
            return;
        save.mmCollectiblesQuantities = village->GetCollectibles();
        save.mmResourcesQuantities = village->GetResources();
    };
    saves.restoreTimeBar = [](const BoardSave& save) {
        TimeFlowBar* bar = TimeFlowBar::GetCurrent();
        if (bar == nullptr)
            return;
        // The bars take seasons in pairs: a damaged snapshot keeps the pairs it has.
        std::vector<int> lengths = save.mvSeasonsLengths;
        // Both lists are copied because the snapshot is const and they may have to be cut below.
        std::vector<int> indices = save.mvSeasonsIndices;
        if (lengths.size() != indices.size())
        {
            // Logged before the cut, while both sizes are still those of the snapshot.
            engine::log("BoardSceneWiring::restoreTimeBar: %zu season lengths for %zu seasons, kept %zu",
                        lengths.size(), indices.size(), std::min(lengths.size(), indices.size()));
            // The first list is cut to the shorter size and the second then follows it: 5 lengths
            // with 3 indices end as 3 and 3, and 2 with 4 as 2 and 2. Neither list grows, so no
            // season of length 0 is added.
            lengths.resize(std::min(lengths.size(), indices.size()));
            indices.resize(lengths.size());
        }
        // The move counts come from the snapshot too, though gatherTimeBar does not fill them; the
        // board must have put them there before this hook runs.
        bar->Reset(save.miMoves, save.miMaxMoves, save.miMaxMineMoves, save.miIslandMoves, save.miMaxIslandMoves,
                   save.miMovesMultiplier, lengths, indices, save.miCurrentSeason);
    };
    // The snapshot's own "miGold" and "miRunes" are the player's purses; what the board's tools
    // cost travels beside them.
    saves.restoreSceneCounters = [](const BoardSave& save) {
        BoardScene* scene = currentBoardScene();
        if (scene == nullptr)
            return;
        scene->miGold = save.miCoinsSpentOnTools;
        scene->miRunes = save.miRunesSpentOnTools;
        scene->miMineMovesExtensions = save.miMineMovesExtensions;
        scene->miExperienceGained = save.miExperienceGained;
        scene->miPuzzlesCollected = save.miPuzzlesCollected;
    };
    // Only what the snapshot holds is written back: a snapshot without a stock leaves it alone.
    saves.restoreVillageStock = [](const BoardSave& save) {
        BoardScene* scene = currentBoardScene();
        VillageDefinition* village = scene != nullptr ? scene->GetVillageDefinition() : nullptr;
        if (village == nullptr)
            return;
        // The loops run over the snapshot and not over the village, so a collectible or resource
        // the snapshot does not name is not visited and keeps its present quantity.
        for (const auto& collectible : save.mmCollectiblesQuantities)
            village->SetCollectibleQuantity(collectible.first, collectible.second);
        for (const auto& resource : save.mmResourcesQuantities)
            village->SetResourceQuantity(resource.first, resource.second, false, false);
    };
    saves.refreshTopBar = [](int mask, bool animated) { TopBar::RefreshCurrent(mask, animated); };
    // The piece's id matters only when the indicator is shown; hiding ignores it.
    saves.showSpawnIndicator = [](bool shown, int puzzleId) {
        TimeFlowBar* bar = TimeFlowBar::GetCurrent();
        if (bar == nullptr)
            return;
        if (shown)
            bar->ShowBonusInfo(puzzleId);
        else
            bar->HideBonusInfo();
    };
    // The event is built only when there is an event manager to send it through.
    saves.postMovesRestored = [](const std::map<int, int>& freeMoves, int mode, int moves, int islandMoves) {
        if (MRWEventManager::GetInstance() != nullptr)
            sendEvent(Board::MakePuzzlesMovesRestoredEvent(freeMoves, mode, moves, islandMoves));
    };

    // A player's run has no menu to refresh, and asking for one would build it.
    Board::SetDebugMenuRefresh([] {
        if (DebugMenu::IsAttachingToScenes())
            DebugMenu::GetInstance()->refreshBoardDebugInfo();
    });

    TopBarHooks bar = TopBar::GetHooks();
    bar.isBoardScene = [](KVScene* scene) { return dynamic_cast<BoardScene*>(scene) != nullptr; };
    bar.isPlayerOnCaravan = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->PlayerOnCaravan;
    };
    // A null scene or one that is not a board answers kind 1, so the top bar gets a usable number
    // either way.
    bar.getRulesetKind = [](KVScene* scene) {
        auto* board = dynamic_cast<BoardScene*>(scene);
        return board != nullptr ? board->GetRulesetKind() : 1;
    };
    bar.showBoardFinishedPopup = [](KVScene* scene) {
        if (auto* board = dynamic_cast<BoardScene*>(scene))
            board->ShowBoardFinishedPopup();
    };
    // The third flag is dropped: only keepBoard and leftEarly reach the board, in that order.
    bar.finishBoard = [](KVScene* scene, bool keepBoard, bool, bool leftEarly) {
        if (auto* board = dynamic_cast<BoardScene*>(scene))
            board->Finish(keepBoard, leftEarly);
    };
    TopBar::SetHooks(std::move(bar));

    // The result popup's choice decides how the board ends.
    BoardScene::SetFinishedPopupReader([](const KVPopup* popup) {
        // A null popup or one of another class leaves the choice at its default values, so those
        // defaults decide how the board ends in that case.
        BoardFinishedChoice choice;
        if (const auto* finished = dynamic_cast<const BoardFinishedPopup*>(popup))
        {
            choice.keepBoard = finished->ShouldKeepBoard();
            choice.continued = finished->ShouldResumeBoard();
        }
        return choice;
    });
    // The chest and discovery popups stand over the board.
    KVPopupFactory::Hooks popups = KVPopupFactory::GetHooks();
    // Hands the board out as a plain engine node, and null for a scene that is not a board.
    popups.getBoardNode = [](KVScene* scene) -> engine::Node* {
        auto* board = dynamic_cast<BoardScene*>(scene);
        return board != nullptr ? board->GetBoard() : nullptr;
    };
    KVPopupFactory::SetHooks(std::move(popups));
}
