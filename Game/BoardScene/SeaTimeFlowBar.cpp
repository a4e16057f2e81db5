#include "BoardScene/SeaTimeFlowBar.h"

#include "Board/GameRuleset.h"
#include "Config/SeaParameters.h"

namespace {

// Drawn across the whole bar.
const char kBackgroundFrame[] = "harbor_bar_05.png";

} // namespace

SeaTimeFlowBar* SeaTimeFlowBar::create(float width)
{
    auto* bar = new SeaTimeFlowBar();
    if (!bar->initWithWidth(width, kBackgroundFrame))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

void SeaTimeFlowBar::InitFromRuleset(GameRuleset* ruleset)
{
    const SeaParameters* sea = ruleset != nullptr ? ruleset->GetSeaParams() : nullptr;
    if (sea == nullptr)
        return;
    miMovesUsed = 0;
    miSecondMovesUsed = 0;
    miMovesLimit = sea->miShipMoves > 0 ? sea->miShipMoves : (sea->miDefaultShipMoves > 0 ? sea->miDefaultShipMoves : 0);
    miSecondMovesLimit =
        sea->miIslandMoves > 0 ? sea->miIslandMoves : (sea->miDefaultIslandMoves > 0 ? sea->miDefaultIslandMoves : 0);
}
