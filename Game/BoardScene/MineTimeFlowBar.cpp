#include "BoardScene/MineTimeFlowBar.h"

#include "Board/GameRuleset.h"
#include "Config/MineParameters.h"

namespace {

// Drawn across the whole bar.
const char kBackgroundFrame[] = "mine_timebar_border_01.png";

} // namespace

MineTimeFlowBar* MineTimeFlowBar::create(float width)
{
    auto* bar = new MineTimeFlowBar();
    if (!bar->initWithWidth(width, kBackgroundFrame))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

void MineTimeFlowBar::InitFromRuleset(GameRuleset* ruleset)
{
    const MineParameters* mine = ruleset != nullptr ? ruleset->GetMineParams() : nullptr;
    if (mine == nullptr)
        return;
    mvTierIds.clear();
    mvTierLengths.clear();
    int total = 0;
    for (int tier = mine->miFirstTier < 0 ? 0 : mine->miFirstTier; tier < 4; ++tier)
    {
        const int moves = mine->maiTierMoves[static_cast<std::size_t>(tier)];
        if (mine->maiTierFlags[static_cast<std::size_t>(tier)] <= 0 || moves <= 0)
            continue;
        mvTierIds.push_back(tier + 1);
        mvTierLengths.push_back(moves);
        total += moves;
    }
    miMovesUsed = 0;
    miMovesLimit = mine->miMovesLimit > 0 ? mine->miMovesLimit : total;
    miMaxMineMoves = mine->miMaxMineMoves;
    SetCurrentSeason(mvTierIds.empty() ? 1 : mvTierIds.front());
}
