/*
 * Checks what the debug menu shows and which touches it takes, driving it with taps in world space
 * and reading the result from its items, pages and opacities. A test builds the menu with
 * `menu()`, may look at its collapsed state, and then attaches it to a scene, since a tap lands
 * only when the menu hangs in the running scene. Arrow taps, `showPage`, `showPageByTitle` and
 * attaching all change the same current page, which the title text repeats even while the menu is
 * collapsed. The expanded state is separate and survives page changes and moves between scenes.
 * Page numbers count from 0 throughout.
 */
#include "DebugMenuFixture.h"

#include "BoardScene/BoardScene.h"
#include "Debug/DebugMenu.h"
#include "Kingdom/MainMenuScene.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "actions/DelayTime.h"
#include "actions/RepeatForever.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/Menu.h"
#include "scene/MenuItemFont.h"
#include "support/DirectorView.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// The cast is unchecked, so this works just for items whose label node is an `engine::Label`, as
// the menu's text items are.
std::string textOf(const engine::MenuItemFont* item)
{
    return static_cast<const engine::Label*>(item->getLabel())->getString();
}

// The position in this array is the page number that the tests pass to `showPage`, so the order
// has to match the order in which the menu adds its pages. A page inserted in the middle shifts
// the literals further down, such as 2 for the board and 5 for the save page.
const char* const kTitles[] = {"Scenes", "Village", "Board", "General/Misc", "Social", "Save", "3rd party / In App"};

// Page 3 gives "(3) General/Misc [TOGGLE MENU]". There is no bounds check: 0 to 6 are valid, and
// the test that adds an eighth page spells its title out instead.
std::string titleText(int page)
{
    return "(" + std::to_string(page) + ") " + kTitles[page] + " [TOGGLE MENU]";
}

} // namespace

// The item positions checked before `attach` are offsets inside their menu, so they hold without a
// scene. The menus and the version label are checked for their places on the screen after it.
TEST_F(DebugMenuTest, StartsCollapsedWithTheControlRowTopRightAndTheVersionBottomRight)
{
    DebugMenu* debug = menu();
    EXPECT_FALSE(debug->IsExpanded());
    EXPECT_EQ(debug->GetCurrentPage(), 0);
    EXPECT_EQ(textOf(debug->GetTitleItem()), titleText(0));
    for (engine::Menu* page : debug->GetPages())
        EXPECT_FALSE(page->isVisible());

    const engine::MenuItemFont* next = debug->GetNextPageItem();
    const engine::MenuItemFont* previous = debug->GetPreviousPageItem();
    EXPECT_EQ(textOf(next), "[>]");
    EXPECT_EQ(textOf(previous), "[<]");
    EXPECT_EQ(next->getPosition(), Vec2(-18, -27));
    // The row is laid out from right to left. Items are anchored at the middle of their right
    // edge, so an item's x is its right neighbour's x, less that neighbour's width, less a gap of
    // 27. With a "[>]" 40 wide, "[<]" would sit at -18 - 40 - 27 = -85.
    EXPECT_FLOAT_EQ(previous->getPosition().x, -18 - next->getContentSize().width - 27);
    EXPECT_FLOAT_EQ(previous->getPosition().y, -27);
    EXPECT_FLOAT_EQ(debug->GetTitleItem()->getPosition().x,
                    previous->getPosition().x - previous->getContentSize().width - 27);
    EXPECT_FLOAT_EQ(debug->GetTitleItem()->getPosition().y, -27);
    for (const engine::Node* item : {static_cast<const engine::Node*>(next), static_cast<const engine::Node*>(previous),
                                     static_cast<const engine::Node*>(debug->GetTitleItem())})
        EXPECT_EQ(item->getAnchorPoint(), Vec2(1, 0.5f));

    const engine::MenuItemFont* hud = debug->GetToggleHUDItem();
    EXPECT_EQ(textOf(hud), "Toggle HUD");
    // Measured from the top right corner like the rest of the row: -756 in a view 768 high is 12
    // points above the bottom edge.
    EXPECT_EQ(hud->getPosition(), Vec2(-18, -756));
    // Invisible from the start, yet it has to react to taps; the tests of the HUD toggle tap it in
    // this state.
    EXPECT_EQ(hud->getOpacity(), 0);

    const engine::MenuItemFont* version = debug->GetVersionLabel();
    EXPECT_EQ(textOf(version), "v. 2.13 (77)");
    EXPECT_EQ(version->getAnchorPoint(), Vec2(1, 0));
    // Not in a menu, so no touch reaches it.
    EXPECT_EQ(version->getParent(), debug->GetRootNode());

    attach(support::createPlainScene());
    // The menu's origin is the top right corner of the view, which is why the item offsets are
    // negative: (-18, -27) lands at (1006, 741).
    EXPECT_EQ(debug->GetControlsMenu()->getPosition(), Vec2(kWidth, kHeight));
    for (engine::Menu* page : debug->GetPages())
        EXPECT_EQ(page->getPosition(), Vec2(kWidth, kHeight));
    EXPECT_EQ(version->getPosition(), Vec2(kWidth - 15, 0));
    // On screen the row ends 18 points from the right edge.
    EXPECT_NEAR(next->convertToWorldSpace(Vec2(next->getContentSize().width, 0)).x, kWidth - 18, 0.01);
}

// Recomputes the layout of page 1 from the top down and compares the items with it, so a change of
// font or text moves the expected positions along.
TEST_F(DebugMenuTest, PagesHangRightAlignedUnderTheRowWithGapsAtSpacers)
{
    DebugMenu* debug = menu();
    ASSERT_EQ(debug->GetPages().size(), 7u);
    for (int page = 0; page < 7; ++page)
    {
        // The menu stays collapsed here; the title has to follow the page anyway.
        debug->showPage(page);
        EXPECT_EQ(textOf(debug->GetTitleItem()), titleText(page));
    }
    // Page 1 has spacers before items 6, 8, 9, 10 and 11 (counting from 1).
    const std::vector<std::string> labels = pageLabels(1);
    ASSERT_EQ(labels.size(), 14u);
    // The same places counted from 0: a gap before item 6 is a gap before index 5.
    const std::set<std::size_t> gapsBefore = {5, 7, 8, 9, 10};
    // Items are anchored at their top right corner, so y is the top edge of the next item. It
    // drops by the item's own height after the item and by 18 more at a spacer. With items 30
    // high, index 4 would sit at -72 - 4 * 30 = -192 and index 5 at -72 - 5 * 30 - 18 = -240.
    float y = -72;
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        if (gapsBefore.count(i) > 0)
            y -= 18;
        const engine::MenuItemFont* item = pageItem(1, labels[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getPosition(), Vec2(-20, y)) << labels[i];
        EXPECT_EQ(item->getAnchorPoint(), Vec2(1, 1));
        EXPECT_EQ(static_cast<const engine::Label*>(item->getLabel())->getTextAlignment(), engine::TextHAlignment::RIGHT);
        EXPECT_EQ(item->getItemFontSize(), 25);
        y -= item->getContentSize().height;
    }
}

// Ids and titles resolve to the entry that was added first. A later page that reuses them is still
// added and can be shown by number, but it must not take over the look-ups.
TEST_F(DebugMenuTest, DuplicateTitlesAndIdsKeepTheirFirstEntries)
{
    DebugMenu* debug = menu();
    engine::MenuItemFont* boardInfo = debug->GetItemById(DebugMenu::kBoardDebugInfoItemId);
    ASSERT_NE(boardInfo, nullptr);
    EXPECT_EQ(textOf(boardInfo), "REFRESH BOARD DEBUG INFO");
    engine::MenuItemFont* connection = debug->GetItemById(DebugMenu::kServerConnectionItemId);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(textOf(connection), "ENABLED");

    // Reuses a title and two ids at once. Were the look-up tables overwritten, the two
    // `GetItemById` checks below would return the new items.
    debug->addPage("Scenes", {DebugMenuItem::Item("server", nullptr, DebugMenu::kServerConnectionItemId),
                              DebugMenuItem::Item("again", nullptr, DebugMenu::kBoardDebugInfoItemId)});
    EXPECT_EQ(debug->GetPages().size(), 8u);
    EXPECT_EQ(debug->GetItemById(DebugMenu::kBoardDebugInfoItemId), boardInfo);
    EXPECT_EQ(debug->GetItemById(DebugMenu::kServerConnectionItemId), connection);
    // Leaves page 0 first; otherwise the look-up by title could do nothing and the check for page
    // 0 would still pass.
    debug->showPage(3);
    debug->showPageByTitle("Scenes");
    EXPECT_EQ(debug->GetCurrentPage(), 0);
    // The new page is number 7, after pages 0 to 6, and is reached by its number because its title
    // leads to page 0.
    debug->showPage(7);
    EXPECT_EQ(textOf(debug->GetTitleItem()), "(7) Scenes [TOGGLE MENU]");
}

// Walks over both ends of the page list, collapsed and expanded. Expanded, one page is shown at a
// time, so the page that was left has to be hidden as well as the new one shown.
TEST_F(DebugMenuTest, ArrowsWrapAroundAndTheTitleTogglesTheCurrentPage)
{
    DebugMenu* debug = menu();
    attach(support::createPlainScene());
    const auto& pages = debug->GetPages();

    // Collapsed, the arrows change only the title.
    tapItem(debug->GetPreviousPageItem());
    EXPECT_EQ(debug->GetCurrentPage(), 6);
    EXPECT_EQ(textOf(debug->GetTitleItem()), titleText(6));
    EXPECT_FALSE(pages[6]->isVisible());
    tapItem(debug->GetNextPageItem());
    EXPECT_EQ(debug->GetCurrentPage(), 0);
    EXPECT_FALSE(pages[0]->isVisible());

    tapItem(debug->GetTitleItem());
    EXPECT_TRUE(debug->IsExpanded());
    EXPECT_TRUE(pages[0]->isVisible());
    tapItem(debug->GetNextPageItem());
    EXPECT_EQ(debug->GetCurrentPage(), 1);
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_TRUE(pages[1]->isVisible());
    // Five taps from page 1 lead to page 6, the last one, so that the next tap is the one that
    // wraps to 0.
    for (int i = 0; i < 5; ++i)
        tapItem(debug->GetNextPageItem());
    EXPECT_EQ(debug->GetCurrentPage(), 6);
    tapItem(debug->GetNextPageItem());
    EXPECT_EQ(debug->GetCurrentPage(), 0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[6]->isVisible());

    // A number outside the list is ignored, neither clamped nor wrapped: -1 does not lead to page
    // 6 as the left arrow does, and 7 is the first number past the end.
    for (int outOfRange : {-1, 7, 1000})
    {
        debug->showPage(outOfRange);
        EXPECT_EQ(debug->GetCurrentPage(), 0);
        EXPECT_EQ(textOf(debug->GetTitleItem()), titleText(0));
    }
    debug->showPageByTitle("No such page");
    EXPECT_EQ(debug->GetCurrentPage(), 0);

    // The title grew to the left: it still sits where taps find it.
    tapItem(debug->GetTitleItem());
    EXPECT_FALSE(debug->IsExpanded());
    for (engine::Menu* page : pages)
        EXPECT_FALSE(page->isVisible());
}

// Attaching does three things that are checked here: it selects a page by the kind of scene, it
// moves the root node under that scene, and it leaves the expanded state and running actions
// alone.
TEST_F(DebugMenuTest, AttachingPicksThePageOfTheSceneKindAndKeepsTheMenuRunning)
{
    DebugMenu* debug = menu();
    struct Case
    {
        const char* kind;
        std::function<KVScene*()> make;
        // The page that attaching selects; -1 marks a scene kind that has no page of its own and
        // keeps the current one.
        int page;
    };
    const std::vector<Case> cases = {
        {"village", [this]() -> KVScene* { return villageScene(1); }, 1},
        {"board", [this]() -> KVScene* { return support::createBoardScene(village(1), 1); }, 2},
        {"kingdom", [this]() -> KVScene* { return kingdomScene(); }, 0},
        {"main menu", []() -> KVScene* { return support::createMainMenuScene(); }, 3},
        {"plain", []() -> KVScene* { return support::createPlainScene(); }, -1},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.kind);
        // None of the scene kinds selects page 5, so a page that changes is the work of `attach`,
        // and one that stays shows that the plain scene selects nothing.
        debug->showPage(5);
        KVScene* scene = entry.make();
        attach(scene);
        const int expected = entry.page == -1 ? 5 : entry.page;
        EXPECT_EQ(debug->GetCurrentPage(), expected);
        EXPECT_EQ(textOf(debug->GetTitleItem()), titleText(expected));
        EXPECT_EQ(debug->GetRootNode()->getParent(), scene);
        // The largest signed 32-bit value, so that no sibling in the scene can have a higher order
        // than the menu.
        EXPECT_EQ(debug->GetRootNode()->getLocalZOrder(), 2147483647);
    }
    EXPECT_EQ(textOf(debug->GetTitleItem()), titleText(5));
    debug->showPage(1);
    EXPECT_EQ(textOf(debug->GetTitleItem()), "(1) Village [TOGGLE MENU]");

    // Moved without clean-up; an expanded menu stays expanded.
    debug->GetRootNode()->runAction(engine::RepeatForever::create(engine::DelayTime::create(1.0f)));
    // Called directly instead of through a tap; the null sender shows that the handler does not
    // need the item that triggered it.
    debug->toggleMenu(nullptr);
    attach(villageScene(2));
    // A removal with clean-up would have stopped the endless action and left a count of 0.
    EXPECT_EQ(debug->GetRootNode()->getNumberOfRunningActions(), 1);
    EXPECT_TRUE(debug->IsExpanded());
    EXPECT_TRUE(debug->GetPages()[1]->isVisible());
    // The menu is still expanded, so the change from page 1 to page 2 has to swap which page is
    // visible, not just the title.
    attach(support::createBoardScene(village(2), 2));
    EXPECT_TRUE(debug->GetPages()[2]->isVisible());
    EXPECT_FALSE(debug->GetPages()[1]->isVisible());

    // A player's run: the scenes go without the menu.
    KVScene* played = villageScene(1);
    // The switch belongs to the class, not to this menu, so it is set back before the check and
    // does not carry over into later tests.
    DebugMenu::SetAttachingToScenes(false);
    debug->AttachToScene(played);
    DebugMenu::SetAttachingToScenes(true);
    EXPECT_NE(debug->GetRootNode()->getParent(), played);
}

// The bars are shown exactly when the top bar exists and is hidden while no bottom bar is visible;
// in the other cases the toggle hides. So hidden and absent gives show, while absent and hidden
// gives hide, because the top bar has to exist.
TEST_F(DebugMenuTest, ToggleHUDFollowsTheBarsTruthTable)
{
    enum Bar
    {
        Shown,
        Hidden,
        Absent
    };
    struct Case
    {
        Bar top;
        Bar bottom;
        bool show;
    };
    const Case cases[] = {
        {Shown, Shown, false},   {Shown, Hidden, false},  {Shown, Absent, false},
        {Hidden, Shown, false},  {Hidden, Hidden, true},  {Hidden, Absent, true},
        {Absent, Shown, false},  {Absent, Hidden, false}, {Absent, Absent, false},
    };
    // One menu serves all nine cases and moves from scene to scene, so opacities left by one case
    // would reach the next if they were not set again in the loop.
    DebugMenu* debug = menu();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << "top " << entry.top << ", bottom " << entry.bottom);
        KVScene* scene = support::createPlainScene();
        engine::Node* top = entry.top == Absent ? nullptr : support::addTopBar(scene);
        engine::Node* bottom = entry.bottom == Absent ? nullptr : support::addBottomBar(scene);
        if (top != nullptr)
            top->setVisible(entry.top == Shown);
        if (bottom != nullptr)
            bottom->setVisible(entry.bottom == Shown);
        // Start from the opposite opacity, so that every case shows its own effect.
        for (engine::Node* item : {static_cast<engine::Node*>(debug->GetVersionLabel()),
                                   static_cast<engine::Node*>(debug->GetTitleItem()),
                                   static_cast<engine::Node*>(debug->GetNextPageItem()),
                                   static_cast<engine::Node*>(debug->GetPreviousPageItem())})
            item->setOpacity(entry.show ? 0 : 255);
        attach(scene);

        tapItem(debug->GetToggleHUDItem());

        // An absent bar has nothing to compare; the case then rests on the opacities below.
        if (top != nullptr)
        {
            EXPECT_EQ(top->isVisible(), entry.show);
        }
        if (bottom != nullptr)
        {
            EXPECT_EQ(bottom->isVisible(), entry.show);
        }
        // The version label and the control row follow the bars: opaque when these are shown,
        // transparent when hidden.
        const int opacity = entry.show ? 255 : 0;
        EXPECT_EQ(debug->GetVersionLabel()->getOpacity(), opacity);
        EXPECT_EQ(debug->GetTitleItem()->getOpacity(), opacity);
        EXPECT_EQ(debug->GetNextPageItem()->getOpacity(), opacity);
        EXPECT_EQ(debug->GetPreviousPageItem()->getOpacity(), opacity);
        // The toggle item stays out of this and remains transparent in both directions.
        EXPECT_EQ(debug->GetToggleHUDItem()->getOpacity(), 0);
    }
}

TEST_F(DebugMenuTest, TransparentControlsDrawNothingYetStillTakeTaps)
{
    DebugMenu* debug = menu();
    KVScene* scene = support::createPlainScene();
    engine::Node* top = support::addTopBar(scene);
    attach(scene);
    const engine::MenuItemFont* title = debug->GetTitleItem();
    // Taken once, so that all the samples below cover the same area of the screen.
    const engine::Vec2 at = centreOf(title);
    const engine::Size size = title->getContentSize();

    // Lit pixels on the title's row.
    auto litPixels = [&] {
        // Draws anew at each call, so the count reflects the opacities at that moment.
        support::drawIntoView(mpView, scene);
        int lit = 0;
        // Samples the title's box without 2 points at either end, in seven rows from -6 to 6
        // around its centre. A title 200 wide gives dx from -98 to 97, so 196 * 7 = 1372 samples.
        for (int dx = -static_cast<int>(size.width / 2) + 2; dx < static_cast<int>(size.width / 2) - 2; ++dx)
        {
            for (int dy = -6; dy <= 6; dy += 2)
            {
                const testsupport::Pixel pixel =
                    support::viewPixel(mpView, static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                // A sample counts as lit when its three channels add up to more than 300: 100,
                // 100, 100 does not count, 101, 100, 100 does.
                lit += pixel.r + pixel.g + pixel.b > 300 ? 1 : 0;
            }
        }
        return lit;
    };
    // Shows that the title can be seen by this measure at all; without it the 0 below would prove
    // nothing.
    EXPECT_GT(litPixels(), 20);
    tapItem(debug->GetToggleHUDItem());
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(litPixels(), 0);
    // The title has opacity 0 here and still has to expand the menu.
    tapItem(debug->GetTitleItem());
    EXPECT_TRUE(debug->IsExpanded());
    // The top bar is hidden and there is no bottom bar, so this second tap shows things again.
    tapItem(debug->GetToggleHUDItem());
    EXPECT_TRUE(top->isVisible());
    EXPECT_GT(litPixels(), 20);
}

TEST_F(DebugMenuTest, DebugItemsTakeTouchesBeforePopupButtonsAndDisabledItemsIgnoreThem)
{
    DebugMenu* debug = menu();
    KVScene* scene = support::createPlainScene();
    attach(scene);

    // A popup's button right under "[>]".
    int buttonTaps = 0;
    engine::Menu* popupMenu = engine::Menu::create();
    popupMenu->setPosition(0, 0);
    engine::MenuItemFont* button = engine::MenuItemFont::create("Popup button XXXXXXXX", [&](engine::Ref*) { ++buttonTaps; });
    // Placed in world coordinates, which works because its menu sits at the origin of the scene.
    button->setPosition(centreOf(debug->GetNextPageItem()));
    popupMenu->addChild(button);
    scene->addChild(popupMenu, 100);
    stepFrames(1);
    // First proves that the button can be hit at this spot. Otherwise a count that stays at 1
    // later could just mean that it is out of reach.
    debug->GetRootNode()->setVisible(false);
    tap(centreOf(button));
    EXPECT_EQ(buttonTaps, 1); // reachable while the debug menu is hidden
    EXPECT_EQ(debug->GetCurrentPage(), 0);
    debug->GetRootNode()->setVisible(true);

    // The same spot with both candidates present: the arrow turns the page and the button's count
    // stays where it was.
    tapItem(debug->GetNextPageItem());
    EXPECT_EQ(debug->GetCurrentPage(), 1);
    EXPECT_EQ(buttonTaps, 1);

    int disabledTaps = 0;
    // The last argument disables the item. The page becomes number 7, behind the seven built-in
    // ones.
    debug->addPage("Disabled", {DebugMenuItem::Item("Games service", [&](engine::Ref*) { ++disabledTaps; }, -1, false)});
    debug->showPageByTitle("Disabled");
    // Expands the menu, so that the item is ignored for being disabled and not for lying on a
    // hidden page.
    debug->toggleMenu(nullptr);
    engine::MenuItemFont* disabled = pageItem(7, "Games service");
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->getColor(), disabled->getDisabledColor());
    tapItem(disabled);
    EXPECT_EQ(disabledTaps, 0);
}

// The menu keeps its place under the old scene when another one starts to run. Its items must then
// neither react nor swallow touches meant for the new scene.
TEST_F(DebugMenuTest, MenuLeftOutsideTheRunningSceneClaimsNoTouch)
{
    DebugMenu* debug = menu();
    attach(support::createPlainScene());
    const engine::Vec2 nextArrow = centreOf(debug->GetNextPageItem());

    // Another scene runs without attaching the menu (the main menu after a wipe).
    KVScene* other = support::createPlainScene();
    // Deliberately not `attach`, which would take the menu along.
    makeRunning(other);
    int sceneTouches = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++sceneTouches;
        // Returning true claims the touch, so the count tells which side got it.
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, other);
    tap(nextArrow);
    EXPECT_EQ(debug->GetCurrentPage(), 0);
    // The scene received the touch at the arrow's old place, and the page did not change.
    EXPECT_EQ(sceneTouches, 1);

    // Once the menu is in the running scene, the same point belongs to the arrow again: the page
    // advances and the scene's count stays at 1.
    debug->AttachToScene(other);
    tap(nextArrow);
    EXPECT_EQ(debug->GetCurrentPage(), 1);
    EXPECT_EQ(sceneTouches, 1);
}
