/*
 * Builds one node tree with a version text, a control row and seven pages of text items, and moves
 * it from scene to scene instead of rebuilding it. Attaching hangs the tree in the scene, places
 * it under the top bar, shrinks pages that are too long and picks the page that fits the kind of
 * scene. The current page index and the expanded flag together decide which page shows, so page
 * changes consult both. Taps reach the menus through fixed-priority listeners, which first check
 * that the tree hangs in the running scene.
 */
#include "Debug/DebugMenu.h"

#include "BoardScene/BoardScene.h"
#include "Foundation/DeviceInfo.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/MainMenuScene.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/Menu.h"
#include "scene/MenuItemFont.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The order must match the addPage calls in the constructor, and AttachToScene picks pages by
// these positions too. A title moved here without its page would open the wrong page.
const char* const kPageTitles[] = {"Scenes", "Village", "Board", "General/Misc", "Social", "Save",
                                   "3rd party / In App"};
constexpr float kTopBarClearance = 66.0f; // the top bar's height with a little air

void setAnchoredRight(engine::Node* item)
{
    // With the anchor on the right edge, a position names where the text ends, so longer text
    // grows to the left and stays on screen.
    item->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
}

// The controls fade to opacity 0. System-font text comes as a premultiplied texture, which the
// label draws unmodified by opacity unless told to scale its colour too.
void letOpacityFade(engine::MenuItemFont* item)
{
    item->getLabel()->setOpacityModifyRGB(true);
}

} // namespace

DebugMenu* DebugMenu::spInstance = nullptr;

DebugMenu* DebugMenu::GetInstance()
{
    // The pointer is set only after the constructor returns. Nothing the constructor runs may call
    // GetInstance, or it would start building another menu, and so on without end.
    if (spInstance == nullptr)
        spInstance = new DebugMenu();
    return spInstance;
}

void DebugMenu::Destroy()
{
    // Deleting null does nothing, so this may be called before the menu is built or twice in a
    // row. Clearing the pointer lets the next GetInstance build a fresh menu; pointers taken
    // earlier are dead.
    delete spInstance;
    spInstance = nullptr;
}

DebugMenu::DebugMenu()
{
    engine::Director* director = engine::Director::getInstance();
    ENGINE_ASSERT(director != nullptr);
    mpEventDispatcher = director->getEventDispatcher();
    mpEventDispatcher->retain();

    mpRootNode = engine::Node::create();
    // This hold keeps the tree alive while it has no parent: before the first attach, and between
    // leaving one scene and entering the next.
    mpRootNode->retain();

    // The font size is a shared setting that applies to items created afterwards, so it has to be
    // set before each group of items.
    engine::MenuItemFont::setFontSize(25);
    mpVersionLabel = engine::MenuItemFont::create(DeviceInfo::GetAppVersion(), nullptr);
    mpVersionLabel->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    letOpacityFade(mpVersionLabel);
    mpRootNode->addChild(mpVersionLabel);

    mpControlsMenu = engine::Menu::create();
    mpRootNode->addChild(mpControlsMenu);
    setTouchPriority(mpControlsMenu, kTouchPriority);

    engine::MenuItemFont::setFontSize(36);
    mpToggleHUDItem = engine::MenuItemFont::create("Toggle HUD", [this](engine::Ref* sender) { toggleHUD(sender); });
    setAnchoredRight(mpToggleHUDItem);
    letOpacityFade(mpToggleHUDItem);
    // Item positions are offsets from the top right corner where AttachToScene puts the menu:
    // negative x goes left, negative y goes down.
    mpToggleHUDItem->setPosition(-18.0f, -756.0f);
    // Invisible, yet it still takes taps.
    mpToggleHUDItem->setOpacity(0);
    mpControlsMenu->addChild(mpToggleHUDItem);

    engine::MenuItemFont::setFontSize(36);
    mpNextPageItem = engine::MenuItemFont::create("[>]", [this](engine::Ref* sender) { nextPage(sender); });
    setAnchoredRight(mpNextPageItem);
    letOpacityFade(mpNextPageItem);
    mpNextPageItem->setPosition(-18.0f, -27.0f);
    mpControlsMenu->addChild(mpNextPageItem);

    mpPreviousPageItem = engine::MenuItemFont::create("[<]", [this](engine::Ref* sender) { previousPage(sender); });
    setAnchoredRight(mpPreviousPageItem);
    letOpacityFade(mpPreviousPageItem);
    // The gap is measured from the left edge of the item to the right. If that item ends at -18
    // and is 40 wide, this one ends at -18 - 40 - 27 = -85.
    mpPreviousPageItem->setPosition(mpNextPageItem->getPosition().x - mpNextPageItem->getContentSize().width - 27.0f,
                                    mpNextPageItem->getPosition().y);
    mpControlsMenu->addChild(mpPreviousPageItem);

    engine::MenuItemFont::setFontSize(28);
    mpTitleItem = engine::MenuItemFont::create("-", [this](engine::Ref* sender) { toggleMenu(sender); });
    setAnchoredRight(mpTitleItem);
    letOpacityFade(mpTitleItem);
    mpTitleItem->setPosition(
        mpPreviousPageItem->getPosition().x - mpPreviousPageItem->getContentSize().width - 27.0f,
        mpNextPageItem->getPosition().y);
    mpControlsMenu->addChild(mpTitleItem);

    addPage(kPageTitles[0], sceneItems());
    addPage(kPageTitles[1], villageItems());
    addPage(kPageTitles[2], boardItems());
    addPage(kPageTitles[3], generalItems());
    addPage(kPageTitles[4], socialItems());
    addPage(kPageTitles[5], saveItems());
    addPage(kPageTitles[6], deviceItems());

    // Needs the pages in place; it replaces the "-" placeholder with "(0) Scenes [TOGGLE MENU]".
    updateTitle();
}

DebugMenu::~DebugMenu()
{
    // Fixed-priority listeners are not tied to a node and would outlive the menus. Their callbacks
    // hold raw pointers to this object and its menus, so they must go before the tree does.
    for (auto& entry : mmTouchListeners)
        mpEventDispatcher->removeListener(entry.second);
    mmTouchListeners.clear();
    if (mpRestoreListener != nullptr)
        mpEventDispatcher->removeListener(mpRestoreListener);
    mpRestoreListener = nullptr;
    engine::safeRelease(mpHiddenScene);
    // A parent scene would otherwise keep the tree, and with it items whose callbacks capture this
    // object.
    mpRootNode->removeFromParentAndCleanup(true);
    mpRootNode->release();
    mpEventDispatcher->release();
}

engine::MenuItemFont* DebugMenu::GetItemById(std::int32_t id) const
{
    // The returned item belongs to its page; the map only borrows it. An unknown id gives null.
    auto found = mmItemsById.find(id);
    return found == mmItemsById.end() ? nullptr : found->second;
}

void DebugMenu::addPage(const std::string& title, const std::vector<DebugMenuItem>& items)
{
    engine::MenuItemFont::setFontSize(25);
    engine::Menu* page = engine::Menu::create();
    page->setVisible(mbExpanded);
    mpRootNode->addChild(page);
    setTouchPriority(page, kTouchPriority);
    mvPages.push_back(page);
    mmPageTitles.emplace(page, title);
    // Taken after the push, so the third page gets index 2. If a title comes twice, the first page
    // keeps it for lookups by title.
    mmPageIndices.emplace(title, static_cast<std::int32_t>(mvPages.size()) - 1);

    // The y value is the top edge of the next item, as items are anchored at their top right. An
    // item 30 high at -72 puts the next at -102, and a spacer between them makes that -120.
    float y = -72.0f;
    for (const DebugMenuItem& entry : items)
    {
        if (entry.mbSpacer)
        {
            y -= 18.0f;
            continue;
        }
        engine::MenuItemFont* item = engine::MenuItemFont::create(entry.msLabel, entry.mfAction);
        item->setEnabled(entry.mbEnabled);
        item->setPosition(-20.0f, y);
        item->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
        // The anchor places only the whole text box; lines inside a multi-line text need their own
        // right alignment.
        if (auto* label = dynamic_cast<engine::Label*>(item->getLabel()))
            label->setAlignment(engine::TextHAlignment::RIGHT, label->getVerticalAlignment());
        page->addChild(item);
        y -= item->getContentSize().height;
        // The id -1 marks an item that cannot be looked up. For a repeated id the first item stays
        // registered.
        if (entry.miId != -1)
            mmItemsById.emplace(entry.miId, item);
    }
}

void DebugMenu::setTouchPriority(engine::Menu* menu, int priority)
{
    // A menu gets one listener only; a second call leaves the first priority in force.
    if (mmTouchListeners.count(menu) > 0)
        return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setConsumesTouches(true);
    // The menu's own listener goes, since the new one forwards to the same handlers and a touch
    // would otherwise be handled twice.
    mpEventDispatcher->removeListenersForNode(menu);
    // Fixed-priority listeners see touches wherever the menu is: a menu outside the running
    // scene (after a scene change left it behind, or during a transition) claims none.
    listener->onTouchBegan = [this, menu](engine::Touch* touch, engine::Event* event) {
        return isInRunningScene() && menu->onTouchBegan(touch, event);
    };
    // No scene check is needed from here on: these calls come only for a touch that onTouchBegan
    // has claimed.
    listener->onTouchMoved = [menu](engine::Touch* touch, engine::Event* event) { menu->onTouchMoved(touch, event); };
    listener->onTouchEnded = [menu](engine::Touch* touch, engine::Event* event) { menu->onTouchEnded(touch, event); };
    listener->onTouchCancelled = [menu](engine::Touch* touch, engine::Event* event) {
        menu->onTouchCancelled(touch, event);
    };
    mpEventDispatcher->addListenerWithFixedPriority(listener, priority);
    mmTouchListeners.emplace(menu, listener);
}

bool DebugMenu::isInRunningScene() const
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Node* running = director == nullptr ? nullptr : director->getRunningScene();
    if (running == nullptr)
        return false;
    // Climbs from the root to the top of its tree. A detached root has no parent, so the walk ends
    // without a match.
    for (const engine::Node* node = mpRootNode; node != nullptr; node = node->getParent())
    {
        if (node == running)
            return true;
    }
    return false;
}

void DebugMenu::updateTitle()
{
    std::string title;
    if (miCurrentPage >= 0 && static_cast<std::size_t>(miCurrentPage) < mvPages.size())
    {
        auto found = mmPageTitles.find(mvPages[static_cast<std::size_t>(miCurrentPage)]);
        if (found != mmPageTitles.end())
            title = found->second;
    }
    char text[256];
    // Text beyond 255 characters is cut off rather than written past the buffer.
    std::snprintf(text, sizeof text, "(%d) %s [TOGGLE MENU]", miCurrentPage, title.c_str());
    mpTitleItem->setString(text);
}

void DebugMenu::showPage(std::int32_t index)
{
    // Refusing a bad index keeps miCurrentPage valid, which the unchecked accesses in the other
    // page methods rely on.
    if (index < 0 || static_cast<std::size_t>(index) >= mvPages.size())
        return;
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(false);
    miCurrentPage = index;
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(mbExpanded);
    updateTitle();
}

void DebugMenu::showPageByTitle(const std::string& title)
{
    auto found = mmPageIndices.find(title);
    if (found != mmPageIndices.end())
        showPage(found->second);
}

void DebugMenu::nextPage(engine::Ref*)
{
    const auto count = static_cast<std::int32_t>(mvPages.size());
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(false);
    // Wraps from the last page to the first: (6 + 1) % 7 = 0. There must be at least one page, or
    // this divides by zero.
    miCurrentPage = (miCurrentPage + 1) % count;
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(mbExpanded);
    updateTitle();
}

void DebugMenu::previousPage(engine::Ref*)
{
    const auto count = static_cast<std::int32_t>(mvPages.size());
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(false);
    // The count is added first because the remainder of a negative number is negative in C++. From
    // page 0 this gives (0 - 1 + 7) % 7 = 6.
    miCurrentPage = (miCurrentPage - 1 + count) % count;
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(mbExpanded);
    updateTitle();
}

void DebugMenu::toggleMenu(engine::Ref*)
{
    mbExpanded = !mbExpanded;
    for (engine::Menu* page : mvPages)
        page->setVisible(false);
    // The page index is untouched by folding, so the menu reopens on the page it was closed on.
    mvPages[static_cast<std::size_t>(miCurrentPage)]->setVisible(mbExpanded);
}

void DebugMenu::toggleHUD(engine::Ref*)
{
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr)
        return;
    engine::Node* top = scene->GetTopBar();
    engine::Node* bottom = scene->GetBottomMenuBar();
    // The bars come back only if both are hidden, and a missing bottom bar counts as hidden. If
    // just one is showing, both get hidden, which brings them back in step.
    const bool show = top != nullptr && !top->isVisible() && (bottom == nullptr || !bottom->isVisible());
    if (top != nullptr)
        top->setVisible(show);
    if (bottom != nullptr)
        bottom->setVisible(show);
    const std::uint8_t opacity = show ? 255 : 0;
    mpVersionLabel->setOpacity(opacity);
    mpTitleItem->setOpacity(opacity);
    mpNextPageItem->setOpacity(opacity);
    mpPreviousPageItem->setOpacity(opacity);
}

namespace {
// This flag and the services live outside the instance, so they can be set before the menu is
// built and survive Destroy.
bool gAttachingToScenes = true;
DebugMenuServices& services()
{
    static DebugMenuServices bound;
    return bound;
}
} // namespace

void DebugMenu::SetServices(DebugMenuServices bound)
{
    // Replaces the whole set, so a function left empty here clears the one bound before.
    services() = std::move(bound);
}

const DebugMenuServices& DebugMenu::GetServices()
{
    return services();
}

void DebugMenu::SetAttachingToScenes(bool attaching)
{
    // Read only when a scene attaches the menu; turning it off does not take down a menu already
    // hanging in a scene.
    gAttachingToScenes = attaching;
}

bool DebugMenu::IsAttachingToScenes()
{
    return gAttachingToScenes;
}

void DebugMenu::AttachToScene(KVScene* scene)
{
    ENGINE_ASSERT(scene != nullptr);
    if (!gAttachingToScenes)
        return;
    // Without clean-up: the root's actions and listeners go on in the new scene.
    mpRootNode->removeFromParentAndCleanup(false);
    scene->addChild(mpRootNode, kRootZOrder);

    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    // The control row stands under a scene's top bar, whose counters it would hide.
    const float belowBar = scene->GetTopBar() != nullptr ? kTopBarClearance : 0.0f;
    const engine::Vec2 corner(origin.x + size.width, origin.y + size.height - belowBar);
    mpControlsMenu->setPosition(corner);
    mpVersionLabel->setPosition(size.width - 15.0f, origin.y);
    // A page longer than the screen is drawn smaller, so that its last items stay tappable above
    // the version text.
    const float room = corner.y - origin.y - mpVersionLabel->getContentSize().height;
    for (engine::Menu* page : mvPages)
    {
        page->setPosition(corner);
        // The extent is how far the lowest item reaches below the corner. An item at y -1260 with
        // height 40 gives 1300; with a room of 1040 the page is scaled to 0.8.
        float extent = 0.0f;
        for (const engine::Node* item : page->getChildren())
            extent = std::max(extent, -(item->getPosition().y - item->getContentSize().height));
        // Scaled about the corner it hangs from.
        page->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        // Positions and content sizes of the items do not include the page's scale, so attaching
        // again computes it afresh instead of shrinking the page further.
        page->setScale(extent > room && extent > 0.0f ? room / extent : 1.0f);
    }

    // A scene of none of these kinds leaves the current page as it was. Whether the menu is
    // expanded carries over in every case.
    if (dynamic_cast<VillageScene*>(scene) != nullptr)
        showPageByTitle(kPageTitles[1]);
    else if (dynamic_cast<BoardScene*>(scene) != nullptr)
        showPageByTitle(kPageTitles[2]);
    else if (dynamic_cast<KingdomScene*>(scene) != nullptr)
        showPageByTitle(kPageTitles[0]);
    else if (dynamic_cast<MainMenuScene*>(scene) != nullptr)
        showPageByTitle(kPageTitles[3]);
}
