/*
 * Keeps the sea board's two move counters and the numbers on screen in step. The totals live in
 * the base class as moves used, while the child moves bar shows moves left, so a change is added
 * to the one and passed with the opposite sign to the other. `Reset` stores a full set of
 * counters, brings the shown numbers to them and then runs the season check. Without the child the
 * bar still counts and still announces its season.
 */
#include "BoardScene/SeaTimeFlowBar.h"

#include "BoardScene/SeaMovesBar.h"

#include "Config/SeaParameters.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/GameRuleset.h"

SeaTimeFlowBar* SeaTimeFlowBar::create(float width)
{
    auto* bar = new SeaTimeFlowBar();
    if (!bar->init(width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool SeaTimeFlowBar::init(float width)
{
    if (!engine::Node::init())
        return false;
    mpMovesBar = SeaMovesBar::create(width);
    if (mpMovesBar != nullptr)
        addChild(mpMovesBar);
    // The sea picture decides the height; the bar sits on the same line.
    const float height = mpMovesBar != nullptr ? mpMovesBar->getContentSize().height : kHeight;
    setContentSize(engine::Size(width, height > 0.0f ? height : kHeight));
    return true;
}

// A loaded value above zero wins over the configured one: 0 loaded and 12 configured gives 12, and
// two values of zero or less give 0. The whole voyage is one season, numbered 1, as long as the
// ship's moves. Starting from season -1 makes `Reset` announce season 1, unless there are no ship
// moves and so no season to find.
void SeaTimeFlowBar::InitFromRuleset(GameRuleset* ruleset)
{
    const SeaParameters* sea = ruleset != nullptr ? ruleset->GetSeaParams() : nullptr;
    // Until the entry popup loads a voyage, the configured moves stand in for it.
    auto movesOf = [](int loaded, int configured) { return loaded > 0 ? loaded : (configured > 0 ? configured : 0); };
    const int ship = sea != nullptr ? movesOf(sea->miShipMoves, sea->miDefaultShipMoves) : 0;
    const int island = sea != nullptr ? movesOf(sea->miIslandMoves, sea->miDefaultIslandMoves) : 0;
    Reset(0, ship, 0, 0, island, 1, {ship}, {1}, -1);
}

void SeaTimeFlowBar::Reset(int moves, int maxMoves, int, int islandMoves, int maxIslandMoves, int,
                           const std::vector<int>& seasonsLengths, const std::vector<int>& seasonsIndices,
                           int currentSeason)
{
    TimeFlowBar::Reset(moves, maxMoves, 0, islandMoves, maxIslandMoves, 1, seasonsLengths, seasonsIndices,
                       currentSeason);
    if (mpMovesBar != nullptr)
    {
        // The base `Reset` has to run first, since the moves left come from its fields. With a
        // limit of 20, 5 moves used and 18 shown, the change is 15 - 18 = -3.
        mpMovesBar->ChangeShipMoves(GetMovesLeft() - mpMovesBar->GetShipMovesShown());
        mpMovesBar->ChangeIslandMoves(GetIslandMovesLeft() - mpMovesBar->GetIslandMovesShown());
    }
    // Spends nothing; it is called for the season check at the end of `AddMoves`.
    AddMoves(0, 0.0f);
}

void SeaTimeFlowBar::AddIslandMoves(int moves)
{
    if (moves == 0)
        return;
    miSecondMovesUsed += moves;
    if (mpMovesBar != nullptr)
        mpMovesBar->ChangeIslandMoves(-moves);
}

void SeaTimeFlowBar::AddMoves(int moves, float)
{
    miMovesUsed += moves;
    if (moves != 0 && mpMovesBar != nullptr)
        mpMovesBar->ChangeShipMoves(-moves);
    // Once the ship's moves are used up no position is found, and the last season stays in force
    // without an event.
    const int position = FindSeasonPosition();
    if (position < 0)
        return;
    const int season = mvTierIds[static_cast<std::size_t>(position)];
    if (season == GetCurrentSeason())
        return;
    SetCurrentSeason(season);
    postEvent("MRWEventType::kMRWEventSeasonChanged", kMRWEventSeasonChanged);
}
