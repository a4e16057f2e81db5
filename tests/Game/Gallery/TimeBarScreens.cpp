/*
 * Shows the move and time bars of the farm, mine and sea boards, their tooltips, and the two move
 * widgets of the entry popups. Most screens take their numbers from a hand-filled ruleset made by
 * rulesFor, not from the config. showBar creates the bar for a mode, initialises it from that
 * ruleset and places it; the screen then spends moves or opens a tooltip. The ruleset must stay
 * alive as long as the nodes, so it is held by the screen's clean-up list. Screens with animations
 * set settle to let them play before the picture.
 */
#include "Gallery.h"

#include "BoardScene/FarmTimeFlowBar.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardScene/SeaMovesBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Rules/GameRuleset.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVScale9Node.h"
#include "UI/MineMovesBar.h"
#include "UI/SeaLoadBar.h"

#include <map>
#include <memory>

namespace {

// The width the board scene gives the farm and mine bars, and the side panel the sea's leaves.
constexpr float kBarWidth = 600.0f;
constexpr float kSidePanelWidth = 351.0f;

// Parameter records of a ruleset, alive for the screen.
struct Rules
{
    // The ruleset ends up pointing at the three records beside it, so a Rules object must stay at
    // one address. Copying it would leave the copy pointing into the first.
    GameRuleset ruleset{nullptr, 1};
    FarmParameters farm;
    MineParameters mine;
    SeaParameters sea;
};

Rules& rulesFor(gallery::Screen& screen)
{
    auto rules = std::make_shared<Rules>();
    rules->ruleset.mpFarmParams = &rules->farm;
    rules->ruleset.mpMineParams = &rules->mine;
    rules->ruleset.mpSeaParams = &rules->sea;
    rules->farm.maiSeasonLengths = {{3, 2, 4, 3}};
    rules->farm.miMovesMultiplier = 2;
    rules->mine.miMovesLimit = 60;
    rules->mine.miMaxMineMoves = 95;
    // Flags and moves go by the same index: three tiers are on with 20, 30 and 40 moves, the
    // fourth is off with none.
    rules->mine.maiTierFlags = {{1, 1, 1, 0}};
    rules->mine.maiTierMoves = {{20, 30, 40, 0}};
    rules->sea.miShipMoves = 14;
    rules->sea.miIslandMoves = 6;
    // The screen's nodes die before its clean-ups run.
    screen.cleanUps.push_back([rules] {});
    return *rules;
}

// A bar as the board scene places it: across the top, beside the side panel.
TimeFlowBar* showBar(gallery::Screen& screen, int mode, Rules& rules)
{
    // The shader manager is created before the bar and destroyed with the screen's other
    // clean-ups.
    CustomShaderManager::Create();
    screen.cleanUps.push_back([] { CustomShaderManager::Destroy(); });
    // Mode 3, the sea, takes the room the side panel leaves; the others have a fixed width. On a
    // 1024 wide screen the sea bar is 1024 - 351 - 6 = 667 wide.
    const float width = mode == 3 ? screen.width - kSidePanelWidth - 6.0f : kBarWidth;
    TimeFlowBar* bar = TimeFlowBar::Create(mode, width);
    bar->InitFromRuleset(&rules.ruleset);
    // The middle of the space right of the side panel and a gap of 4. At a width of 1024 this is
    // 689.5, so the 667 wide bar runs from 356 to 1023.
    const float centre = (screen.width + kSidePanelWidth + 4.0f) / 2.0f;
    bar->setPosition(centre - width / 2.0f, screen.height - bar->getContentSize().height);
    screen.scene->addChild(bar, 3);
    // Not every bar has a calendar, hence the test.
    if (engine::Node* calendar = bar->GetCalendarNode())
        calendar->setVisible(true);
    return bar;
}

// A frame of the entry popups' size to hold a moves widget.
KVScale9Node* popupFrame(gallery::Screen& screen, float width, float height)
{
    KVScale9Node* frame =
        KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", engine::Size(width, height));
    // With the anchor in its middle, the frame is centred by the screen's centre alone.
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setPosition(screen.width / 2.0f, screen.height / 2.0f);
    screen.scene->addChild(frame);
    return frame;
}

} // namespace

GALLERY_SCREEN("time bars", "farm season strip and calendar")
{
    TimeFlowBar* bar = showBar(screen, 1, rulesFor(screen));
    bar->SpendMoves(8, false);
    // The page torn off has flown.
    screen.settle = 1.0f;
}

GALLERY_SCREEN("time bars", "mine shaft and tiers")
{
    TimeFlowBar* bar = showBar(screen, 2, rulesFor(screen));
    bar->SpendMoves(24, false);
}

GALLERY_SCREEN("time bars", "sea ship and island moves")
{
    TimeFlowBar* bar = showBar(screen, 3, rulesFor(screen));
    bar->SpendMoves(3, false);
    bar->AddIslandMoves(1);
    // The unchecked cast relies on mode 3 creating a SeaTimeFlowBar; with another mode it would be
    // invalid.
    static_cast<SeaTimeFlowBar*>(bar)->GetMovesBar()->ShowMoveAnimation(0);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("time bars", "tooltip with free moves")
{
    TimeFlowBar* bar = showBar(screen, 1, rulesFor(screen));
    std::map<int, int> freeMoves;
    for (const auto& [id, piece] : Config::GetInstance()->GetPuzzleDefinitions())
    {
        if (freeMoves.size() == 2)
            break;
        // Takes the first two pieces that belong to a group. The size is read before the new entry
        // goes in, so they get 2 and 3 free moves.
        if (piece->miGroupId > 0)
            freeMoves[id] = static_cast<int>(freeMoves.size()) + 2;
    }
    bar->ShowFreeMovesInfo(freeMoves);
    screen.settle = 0.6f;
}

GALLERY_SCREEN("time bars", "tooltip with the next piece")
{
    TimeFlowBar* bar = showBar(screen, 2, rulesFor(screen));
    const auto& pieces = Config::GetInstance()->GetPuzzleDefinitions();
    if (!pieces.empty())
        bar->ShowBonusInfo(pieces.begin()->first);
}

GALLERY_SCREEN("entry popups", "mine moves bar")
{
    Rules& rules = rulesFor(screen);
    KVScale9Node* frame = popupFrame(screen, 680.0f, 260.0f);
    const float widths[] = {613.0f, 529.0f};
    for (int i = 0; i < 2; ++i)
    {
        MineMovesBar* bar = MineMovesBar::create(&rules.ruleset, widths[i]);
        // Each bar is centred across the 680 wide frame, at x 33.5 and 75.5, and the second sits
        // 110 lower, at y 40.
        bar->setPosition((680.0f - widths[i]) / 2.0f, 150.0f - 110.0f * static_cast<float>(i));
        frame->addChild(bar, 1);
        // The second bar is given 95, the same as miMaxMineMoves in the rules, to show it at the
        // maximum.
        bar->AddMineMoves(i == 0 ? 25 : 95);
    }
    screen.settle = 1.5f;
}

GALLERY_SCREEN("entry popups", "sea load bar")
{
    KVScale9Node* frame = popupFrame(screen, 680.0f, 260.0f);
    SeaLoadBar* bar = SeaLoadBar::create(60, 680.0f - 44.0f);
    // The bar is 44 narrower than the frame, so 22 on the left centres it; 130 is half the frame's
    // height.
    bar->setPosition(22.0f, 130.0f - bar->getContentSize().height / 2.0f);
    frame->addChild(bar, 1);
    bar->AddShipLoad(24, true);
    bar->AddIslandLoad(6, true);
    screen.settle = 1.0f;
}
