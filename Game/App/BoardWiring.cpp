/*
 * Fills two fresh hook tables, one through which the board asks the tutorial manager and one
 * through which pieces learn the running season; since neither starts from the table already set,
 * a hook added to one of them elsewhere beforehand is not carried over.
 */
#include "App/BoardWiring.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/TimeFlowBar.h"
#include "Tutorial/TutorialManager.h"

#include <optional>
#include <utility>

void BoardWiring::Connect()
{
    Board::TutorialManagerHooks tutorials;
    tutorials.wasTutorialPlayed = [](int type) {
        const TutorialManager* manager = TutorialManager::GetInstance();
        return manager != nullptr && manager->WasTutorialPlayed(type);
    };
    tutorials.tryToPlayTutorial = [](KVScene* scene, int type) {
        if (TutorialManager* manager = TutorialManager::GetInstance())
            manager->TryToPlayTutorial(scene, type);
    };
    tutorials.getCurrentTutorial = [] {
        const TutorialManager* manager = TutorialManager::GetInstance();
        // Without a manager the board hears the same answer as when no tutorial is running.
        return manager != nullptr ? manager->GetCurrentTutorial() : kTutorialNoneRunning;
    };
    Board::SetHooks(std::move(tutorials));

    Puzzle::Hooks pieces;
    pieces.getRunningSeason = []() -> std::optional<int> {
        const TimeFlowBar* bar = TimeFlowBar::GetRunning();
        // An empty optional says that no bar is running, so no season number has to double as
        // "none".
        if (bar == nullptr)
            return std::nullopt;
        return bar->GetCurrentSeason();
    };
    Puzzle::SetHooks(std::move(pieces));
}
