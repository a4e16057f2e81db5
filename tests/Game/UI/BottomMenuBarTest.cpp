/*
 * Checks the bottom bar: which buttons a mode has, where they stand, when they are open, pressed,
 * pulsing or badged, and how popups opening and closing change them. The bar reads the game
 * through hooks, which the fixture answers from one World struct; a test edits World, calls the
 * bar or sends an event, steps the clock and reads the bar back. makeBar starts a new scene with
 * its bar, addShopRow records shop requests, and tap sends a touch through the view. Hooks and the
 * sets of known entities are static, so SetUp starts them afresh.
 */
#include "SceneStage.h"

#include "UI/AlmanacPopupData.h"
#include "UI/BottomMenuBar.h"
#include "UI/InAppPopupData.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/SharePopupData.h"
#include "UI/VillageShopPopupData.h"

#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Foundation/Settings.h"
#include "UI/FingerPointer.h"

#include "director/Director.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/RunningScene.h"
#include "support/TestSheet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

// What the bar reads of the game, set per test.
struct World
{
    // Keyed by entity type, as buildable is: 1 for buildings, 2 for workers, 3 for tools. With the
    // count of type 2 at 0 the workers button is disabled.
    std::map<int, int> entityCount{{1, 1}, {2, 1}, {3, 1}};
    std::set<int> newTypes;
    std::map<int, std::vector<int>> buildable;
    std::vector<int> puzzles;
    int villageState = 1;
    bool castleShop = true;
    bool affordDecor = false;
    int almanacNews = 0;
    bool kingdomMap = false;
    std::vector<int> tabs{0, 1, 2, 3, 4, 5};
    std::set<int> keptTabs{0, 1, 2, 3, 4, 5};
    std::set<std::pair<int, int>> tabFlags;
    std::map<std::pair<int, int>, int> tabStates;
    bool market = true;
    bool sharing = true;
    bool inApps = true;
    bool unseenOffer = false;
    std::map<std::pair<int, int>, int> completed;
    std::map<int, int> entityTypes;
    // What the store's guard hook returns, and with it whether the store button ends up pressed.
    bool storeGuardShows = true;
    std::vector<int> storeGuardTabs;
};

// The height of the view in points, against which tap() turns y over, and the width the bar is
// expected to take.
constexpr int kSize = 128;

} // namespace

class BottomMenuBarTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        registerIconFrames();
        // These sets are static and outlive a bar: what an earlier test made known would silence a
        // boing here.
        BottomMenuBar::ssKnownBuildableBuildings.clear();
        BottomMenuBar::ssKnownBuildableTools.clear();
        BottomMenuBar::ssKnownBuildableWorkers.clear();
        BottomMenuBar::ssKnownResearchablePuzzles.clear();
        BottomMenuBarHooks hooks;
        // Captured by reference, so a change to world after the bar is made is seen the next time
        // the bar asks. Maps read with [] add a zero or empty entry for a missing key, which reads
        // as none.
        World& w = world;
        hooks.entityCount = [&w](VillageDefinition*, int type) { return w.entityCount[type]; };
        hooks.hasNewEntityOfType = [&w](VillageDefinition*, int type) { return w.newTypes.count(type) > 0; };
        hooks.buildableEntities = [&w](VillageDefinition*, int type) { return w.buildable[type]; };
        hooks.researchablePuzzles = [&w](VillageDefinition*) { return w.puzzles; };
        hooks.villageState = [&w](VillageDefinition*) { return w.villageState; };
        hooks.castleShopAvailable = [&w](LandDefinition*) { return w.castleShop; };
        hooks.canAffordAnyDecor = [&w](LandDefinition*) { return w.affordDecor; };
        hooks.countAlmanacNews = [&w]() { return w.almanacNews; };
        hooks.isOnKingdomMap = [&w]() { return w.kingdomMap; };
        hooks.almanacTabs = [&w]() { return w.tabs; };
        hooks.hasAlmanacTab = [&w](int tab) { return w.keptTabs.count(tab) > 0; };
        hooks.almanacTabFlag = [&w](int tab, int slot) { return w.tabFlags.count({tab, slot}) > 0; };
        hooks.anyAlmanacTabFlag = [&w](int slot) {
            for (const auto& flag : w.tabFlags)
                if (flag.second == slot)
                    return true;
            return false;
        };
        hooks.setAlmanacTabState = [&w](int tab, int slot, int value) { w.tabStates[{tab, slot}] = value; };
        hooks.isMarketAvailable = [&w]() { return w.market; };
        hooks.sharingUnlocked = [&w]() { return w.sharing; };
        hooks.inAppsUnlocked = [&w]() { return w.inApps; };
        hooks.hasUnseenSpecialOffer = [&w]() { return w.unseenOffer; };
        hooks.completedChallengeCount = [&w](int kind, int village) { return w.completed[{kind, village}]; };
        hooks.entityType = [&w](int id) { return w.entityTypes[id]; };
        // The hook owns the payload it is given: the tab is read first, then the payload is
        // deleted.
        hooks.showConfirmationPopupForShop = [&w](KVScene*, int, PopupData* payload) {
            w.storeGuardTabs.push_back(static_cast<InAppPopupData*>(payload)->miTab);
            delete payload;
            return w.storeGuardShows;
        };
        BottomMenuBar::SetHooks(hooks);
        Settings::GetInstance()->meCoppaMode = 1;
    }

    void TearDown() override
    {
        // Queued draw commands belong to nodes of the scene, so the queue is emptied before the
        // scene is torn down.
        engine::Director::getInstance()->getRenderer()->clean();
        SceneStage::TearDown();
        DestroyParticleTemplateCache(); // the almanac's boing loads its effect
        BottomMenuBar::SetHooks({});
    }

    // The bar icons as test-sheet pieces: normal images 20 x 40, selected ones 10 x 40.
    static void registerIconFrames()
    {
        // Looks up three pieces of the test sheet and registers them again under the bar's icon
        // names, on the sheet's own texture. The differing widths let imageFrameOf tell a normal
        // picture from a selected one, 20 against 10.
        engine::Rect normal, selected, badge;
        for (const support::SheetFrame& frame : support::testSheetFrames())
        {
            if (frame.name == "button_01_01.png")
                normal = frame.rect;
            if (frame.name == "button_01_02.png")
                selected = frame.rect;
            if (frame.name == "x_icon.png")
                badge = frame.rect;
        }
        // One entry of a frame dictionary: an untrimmed picture, so the offsets are zero and the
        // original size is the rectangle's.
        const auto record = [](const engine::Rect& rect) {
            engine::VariantMap r;
            r["x"] = engine::Variant(rect.origin.x);
            r["y"] = engine::Variant(rect.origin.y);
            r["width"] = engine::Variant(rect.size.width);
            r["height"] = engine::Variant(rect.size.height);
            r["offsetX"] = engine::Variant(0.0f);
            r["offsetY"] = engine::Variant(0.0f);
            r["originalWidth"] = engine::Variant(static_cast<int>(rect.size.width));
            r["originalHeight"] = engine::Variant(static_cast<int>(rect.size.height));
            return engine::Variant(r);
        };
        engine::VariantMap frames;
        for (const char* name : {"almanac_ico", "menu_ico_buildings", "menu_ico_workers", "menu_ico_tools",
                                 "menu_ico_market", "menu_ico_castle", "menu_ico_share", "menu_ico_store"})
        {
            frames[std::string(name) + "_01.png"] = record(normal);
            frames[std::string(name) + "_02.png"] = record(selected);
        }
        frames["gui_almanac_notification_01.png"] = record(badge);
        engine::VariantMap sheet;
        sheet["frames"] = engine::Variant(frames);
        engine::SpriteFrame* any = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("button_01_01.png");
        ASSERT_NE(any, nullptr);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, any->getTexture());
    }

    // A running scene with its bar; the scene type 2 is a village, 3 a board, 1 the kingdom map.
    BottomMenuBar* makeBar(int mode, int villageId = 1)
    {
        // Test frames visit without drawing: drop their commands before a real frame draws.
        engine::Director::getInstance()->getRenderer()->clean();
        // Mode 0 is the kingdom map and gets no village even though the member holds one; mode 1
        // is a village, mode 2 a board. The members scene, village and bar change with each call,
        // so button pointers have to be fetched again from the new bar.
        scene = runFakeScene(mode == 0 ? 1 : mode == 1 ? 2 : 3);
        village = std::make_unique<VillageDefinition>(villageId);
        scene->CreateBottomMenuBar(mode, mode == 0 ? nullptr : village.get(), nullptr);
        bar = scene->GetBottomMenuBar();
        EXPECT_NE(bar, nullptr);
        return bar;
    }

    // A shop row that remembers each request's tab; an open shop takes a new tab itself.
    void addShopRow(bool refuse = false)
    {
        // Each request is recorded before its outcome is chosen: a refusal gives an empty result,
        // an open shop marks the request as taken without a new popup, otherwise a FakePopup is
        // made and remembered. A second call puts a new row in place of the first.
        KVScene::SetPopupCreator(1, [this, refuse](KVScene& s, KVPopupType type, PopupData* payload) {
            KVPopupCreation result;
            shopRequests.push_back({static_cast<VillageShopPopupData*>(payload)->miShopMode,
                                    static_cast<VillageShopPopupData*>(payload)->miSuggestedEntityId});
            if (refuse)
                return result;
            if (s.GetPopupOfType(1) != nullptr)
            {
                result.taken = true;
                return result;
            }
            result.popup = FakePopup::create(&s, type, &destroyed);
            made.push_back(static_cast<FakePopup*>(result.popup));
            return result;
        });
    }

    static void settle()
    {
        // Starts waiting actions, lets half a second of opening or closing pass, then drains the
        // pool so that the destroyed count includes popups just let go.
        tick(0);
        runFor(0.5f);
        support::drainAutoreleasePool();
    }

    static void send(int type, IMRWEventData* data = nullptr)
    {
        sendEvent(new MRWEvent("test", type, data));
    }
    void sendPopupEvent(int type, KVPopup* popup) { send(type, new MRWEventData<KVPopup*>(popup)); }

    // Made for the scene but not added through TryToAddPopup, so the bar learns of it from the
    // events the test sends by hand, in whatever order the test needs.
    FakePopup* loosePopup(KVPopupType type, int z = 50, bool blocks = true)
    {
        FakePopup* popup = FakePopup::create(scene, type);
        popup->setLocalZOrder(z);
        popup->mbBlocksPopupsBelow = blocks;
        return popup;
    }

    // Scene coordinates, y upwards.
    static void tap(float x, float y)
    {
        std::intptr_t id = 1;
        // Touches count y from the top: a scene y of 45 becomes 128 - 45 = 83. Begin and end at
        // one point make a complete tap.
        const float viewY = static_cast<float>(kSize) - y;
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->handleTouchesBegin(1, &id, &x, &viewY);
        view->handleTouchesEnd(1, &id, &x, &viewY);
    }

    static std::string imageFrameOf(engine::Node* image)
    {
        // Answers with the picture's width as text, 20 for a normal icon and 10 for a selected
        // one, or an empty string when the image is no sprite.
        auto* sprite = dynamic_cast<engine::Sprite*>(image);
        return sprite != nullptr ? std::to_string(static_cast<int>(sprite->getSpriteFrame()->getRect().size.width)) : "";
    }

    World world;
    FakeScene* scene = nullptr;
    std::unique_ptr<VillageDefinition> village;
    BottomMenuBar* bar = nullptr;
    std::vector<std::pair<int, int>> shopRequests;
};

TEST_F(BottomMenuBarTest, ButtonsPerModeInCreationOrder)
{
    struct Case
    {
        int mode;
        int coppa;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {0, 1, {"almanac", "castle", "share", "store"}},
        {0, 0, {"almanac", "castle", "store"}},
        {1, 1, {"almanac", "buildings", "workers", "tools", "market", "share", "store"}},
        {1, 2, {"almanac", "buildings", "workers", "tools", "market", "store"}},
        {2, 1, {"almanac"}},
    };
    for (const Case& c : cases)
    {
        // Set before the bar is made, because the setting decides at creation whether there is a
        // share button: it is there with the value 1 and missing with 0 or 2.
        Settings::GetInstance()->meCoppaMode = c.coppa;
        makeBar(c.mode);
        const std::map<const void*, std::string> names = {
            {bar->GetAlmanacButton(), "almanac"},  {bar->GetCastleButton(), "castle"},
            {bar->GetBuildingsButton(), "buildings"}, {bar->GetWorkersButton(), "workers"},
            {bar->GetToolsButton(), "tools"},      {bar->GetMarketButton(), "market"},
            {bar->GetShareButton(), "share"},      {bar->GetStoreButton(), "store"},
        };
        std::vector<std::string> seen;
        for (const BottomMenuBar::ButtonEntry& entry : bar->GetButtons())
        {
            const auto found = names.find(entry.button);
            seen.push_back(found != names.end() ? found->second : "?");
            ASSERT_NE(entry.button->getChildByTag(BottomMenuBar::kBadgeTag), nullptr);
            EXPECT_FALSE(entry.button->getChildByTag(BottomMenuBar::kBadgeTag)->isVisible());
        }
        EXPECT_EQ(seen, c.names) << "mode " << c.mode << " coppa " << c.coppa;
        EXPECT_EQ(bar->GetStoreMenu() != nullptr, c.mode != 2);
        EXPECT_EQ(BottomMenuBar::spCurrentBar, bar);
    }
}

TEST_F(BottomMenuBarTest, LayoutAndTheSideMenusFollowTheBar)
{
    makeBar(1);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, kSize);
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 90);
    // With a view only 128 wide the outer shop buttons lie outside it, buildings at 64 - 180 =
    // -116 and market at 64 + 180 = 244. Tests that tap a shop button first move the bar to bring
    // it under the finger.
    const float centre = kSize / 2.0f;
    EXPECT_TRUE(bar->GetBuildingsButton()->getPosition().equals(Vec2(centre - 180, 45)));
    EXPECT_TRUE(bar->GetWorkersButton()->getPosition().equals(Vec2(centre - 60, 45)));
    EXPECT_TRUE(bar->GetToolsButton()->getPosition().equals(Vec2(centre + 60, 45)));
    EXPECT_TRUE(bar->GetMarketButton()->getPosition().equals(Vec2(centre + 180, 45)));
    EXPECT_TRUE(bar->GetAlmanacButton()->getPosition().equals(Vec2(11, 48))) << "in by as much as it swells";
    EXPECT_TRUE(bar->GetStoreButton()->getPosition().equals(Vec2(kSize - 10, 48)));
    EXPECT_TRUE(bar->GetShareButton()->getPosition().equals(Vec2(kSize - 110, 48)));

    // Siblings in the HUD, moved and hidden with the bar.
    EXPECT_EQ(bar->GetAlmanacMenu()->getParent(), bar->getParent());
    EXPECT_EQ(bar->GetStoreMenu()->getParent(), bar->getParent());
    bar->setPosition(7, 3);
    bar->setVisible(false);
    for (engine::Node* menu : {static_cast<engine::Node*>(bar->GetAlmanacMenu()),
                               static_cast<engine::Node*>(bar->GetStoreMenu())})
    {
        EXPECT_TRUE(menu->getPosition().equals(Vec2(7, 3)));
        EXPECT_FALSE(menu->isVisible());
    }
    // The menus are siblings of the bar, not children, so its removal does not take them along by
    // itself; the bar has to remove them.
    bar->removeFromParentAndCleanup(true);
    EXPECT_EQ(bar->GetAlmanacMenu()->getParent(), nullptr);
    EXPECT_EQ(bar->GetStoreMenu()->getParent(), nullptr);
}

TEST_F(BottomMenuBarTest, KingdomButtonsStandAHundredApartFromTheAlmanac)
{
    makeBar(0);
    // The almanac's right edge before it is placed is 10 (anchor 0.5 at the origin).
    EXPECT_TRUE(bar->GetCastleButton()->getPosition().equals(Vec2(10 + 100, 45)));
    EXPECT_TRUE(bar->GetShareButton()->getPosition().equals(Vec2(kSize - 110, 48)));
}

TEST_F(BottomMenuBarTest, ButtonStatesFadeAndFollowTheirConditions)
{
    // The bar reads its conditions while it is being made, so these come first. The 0.3 s after it
    // outlasts the fade.
    world.entityCount[2] = 0;
    world.newTypes = {1};
    world.inApps = false;
    makeBar(1);
    runFor(0.3f);
    EXPECT_TRUE(bar->GetBuildingsButton()->isEnabled());
    EXPECT_EQ(bar->GetBuildingsButton()->getOpacity(), 255);
    EXPECT_FALSE(bar->GetWorkersButton()->isEnabled());
    EXPECT_EQ(bar->GetWorkersButton()->getOpacity(), 100);
    EXPECT_FALSE(bar->GetStoreButton()->isEnabled());
    EXPECT_TRUE(bar->GetBuildingsButton()->getChildByTag(BottomMenuBar::kBadgeTag)->isVisible());
    EXPECT_FALSE(bar->GetToolsButton()->getChildByTag(BottomMenuBar::kBadgeTag)->isVisible());

    // The fade takes 0.2 s.
    world.newTypes.clear();
    world.inApps = true;
    bar->UpdateButtonStates();
    // The zero tick starts the fade; 0.1 s is then half of it, where the opacity must lie strictly
    // between the closed 100 and the open 255.
    tick(0);
    tick(0.1f);
    const int halfway = bar->GetStoreButton()->getOpacity();
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 255);
    runFor(0.15f);
    EXPECT_EQ(bar->GetStoreButton()->getOpacity(), 255);
    EXPECT_FALSE(bar->GetBuildingsButton()->getChildByTag(BottomMenuBar::kBadgeTag)->isVisible());

    // A tap on the disabled workers button opens nothing.
    addShopRow();
    bar->setPosition(64 + 60 - 64, 0); // workers at x 60 on screen
    // The workers button stands at 64 - 60 = 4 in the bar, so with the bar at 60 its centre is 64
    // and it covers 54 to 74. The tap at 60 does land on it; what stops it is the disabled state.
    tap(60, 45);
    EXPECT_TRUE(shopRequests.empty());
}

TEST_F(BottomMenuBarTest, AGreyedButtonSaysWhatOpensIt)
{
    std::vector<std::string> shown;
    // Starts from the hooks already set, so the World answers stay and just the two for closed
    // buttons are added. An empty reason stands for nothing to say.
    BottomMenuBarHooks hooks = BottomMenuBar::GetHooks();
    hooks.closedButtonReason = [](VillageDefinition*, int button) {
        return button == 2 ? std::string("Build the bakery to hire workers.") : std::string();
    };
    hooks.showClosedButtonTip = [&shown](const std::string& text, const Vec2&) { shown.push_back(text); };
    BottomMenuBar::SetHooks(hooks);
    world.entityCount[2] = 0;
    makeBar(1);
    runFor(0.3f);
    addShopRow();
    bar->setPosition(64 + 60 - 64, 0); // workers at x 60 on screen

    tap(60, 45);
    ASSERT_EQ(shown, std::vector<std::string>{"Build the bakery to hire workers."});
    EXPECT_TRUE(shopRequests.empty());
    EXPECT_EQ(bar->GetClosedButtonReason(bar->GetBuildingsButton()), "") << "an open button has nothing to say";

    // Greyed only because a popup asks for it: no reason of the button's own.
    world.entityCount[2] = 1;
    // The popup greys the button, but the hook would still answer for button 2: the bar must find
    // out first whether the button's own condition is the cause.
    sendPopupEvent(kMRWEventPopupWillOpen, loosePopup(3, 40));
    EXPECT_EQ(bar->GetClosedButtonReason(bar->GetWorkersButton()), "");
    tap(60, 45);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(BottomMenuBarTest, CastleNeedsDecorationsAndTheCastleShopFlag)
{
    world.castleShop = false;
    makeBar(0);
    EXPECT_FALSE(bar->GetCastleButton()->isEnabled());
    world.castleShop = true;
    bar->UpdateButtonStates();
    EXPECT_TRUE(bar->GetCastleButton()->isEnabled());
}

TEST_F(BottomMenuBarTest, ShopButtonsPressSwitchAndRelease)
{
    addShopRow();
    makeBar(1);
    BottomBarButtonSprite* buildings = bar->GetBuildingsButton();
    BottomBarButtonSprite* tools = bar->GetToolsButton();
    bar->SuggestBuyingCastle(77); // only to carry an id into the request

    // activate() runs the button's action without a touch, so it does not matter that the button
    // lies outside the view.
    buildings->activate();
    settle();
    ASSERT_EQ(shopRequests.size(), 1u);
    EXPECT_EQ(shopRequests[0], std::make_pair(1, 77));
    EXPECT_TRUE(bar->IsButtonPressed(buildings));
    EXPECT_FLOAT_EQ(buildings->getScale(), 0.8f);
    // Pressing swaps the two pictures and shrinks the button to 0.8: the narrow selected image
    // becomes the normal one.
    EXPECT_EQ(imageFrameOf(buildings->getNormalImage()), "10");
    EXPECT_EQ(imageFrameOf(buildings->getSelectedImage()), "20");

    // The shop is open, so the row takes the new mode itself and makes no second popup. The press
    // moves from one button to the other within the call, and the single destroyed popup at the
    // end confirms that one shop served both.
    tools->activate();
    ASSERT_EQ(shopRequests.size(), 2u);
    EXPECT_EQ(shopRequests[1].first, 3);
    EXPECT_TRUE(bar->IsButtonPressed(tools));
    EXPECT_FALSE(bar->IsButtonPressed(buildings));
    EXPECT_FLOAT_EQ(buildings->getScale(), 1.0f);
    EXPECT_EQ(imageFrameOf(buildings->getNormalImage()), "20");

    tools->activate(); // pressed: closes the shop
    EXPECT_EQ(shopRequests.size(), 2u);
    EXPECT_FALSE(bar->IsButtonPressed(tools));
    settle();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(BottomMenuBarTest, RefusedOrBlockedShopRequestsChangeNothing)
{
    addShopRow(true);
    makeBar(1);
    // The request goes out and is refused, so it is counted, yet the button must not stay pressed:
    // with no shop open, the next tap would count as closing.
    bar->GetBuildingsButton()->activate();
    EXPECT_EQ(shopRequests.size(), 1u);
    EXPECT_FALSE(bar->IsButtonPressed(bar->GetBuildingsButton()));

    addShopRow();
    addFakeRow(17);
    // With the almanac open the shop button does nothing, and the request is not even made: the
    // count stays at the 1 from before.
    ASSERT_TRUE(scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, nullptr), false));
    bar->GetBuildingsButton()->activate();
    EXPECT_EQ(shopRequests.size(), 1u);
}

TEST_F(BottomMenuBarTest, AlmanacShareAndStoreActions)
{
    addFakeRow(17);
    std::vector<int> shareKinds;
    // Notes the share type and returns an empty creation, so no share popup covers the bar for the
    // steps that follow.
    KVScene::SetPopupCreator(42, [&shareKinds](KVScene&, KVPopupType, PopupData* payload) {
        shareKinds.push_back(static_cast<SharePopupData*>(payload)->meShareType);
        return KVPopupCreation();
    });
    makeBar(1);

    bar->GetAlmanacButton()->activate();
    settle();
    EXPECT_NE(scene->GetPopupOfType(17), nullptr);
    EXPECT_TRUE(bar->IsButtonPressed(bar->GetAlmanacButton()));
    bar->GetAlmanacButton()->activate();
    EXPECT_FALSE(bar->IsButtonPressed(bar->GetAlmanacButton()));
    settle();
    EXPECT_EQ(destroyed, 1);

    bar->GetShareButton()->activate();
    bar->GetStoreButton()->activate();
    // The store goes through the guard hook, which is asked for tab 3, and the hook's return value
    // decides whether the button stays pressed.
    EXPECT_EQ(world.storeGuardTabs, std::vector<int>{3});
    EXPECT_TRUE(bar->IsButtonPressed(bar->GetStoreButton()));
    world.storeGuardShows = false;
    bar->SetButtonPressed(bar->GetStoreButton(), false);
    bar->GetStoreButton()->activate();
    EXPECT_FALSE(bar->IsButtonPressed(bar->GetStoreButton()));

    makeBar(0);
    bar->GetShareButton()->activate();
    EXPECT_EQ(shareKinds, (std::vector<int>{2, 1}));
}

TEST_F(BottomMenuBarTest, OpeningPopupsSetMaskAndZOrdersByType)
{
    // Over an open almanac (z 40: mask 0x40, almanac at 41); the new popup's z is 50.
    constexpr int kKeep = -2;
    struct Case
    {
        int type;
        bool blocks;
        bool storePressed;
        int mask;
        int storeZ;
        int almanacZ;
    };
    // A row of type 3 reads: mask 0x60 leaves the almanac's bit 0x40 and the store's 0x20, and
    // both rise to 50 + 1 = 51, above the new popup. Type 10 depends on the store being pressed,
    // type 21 on whether the popup blocks what is below. kKeep is -2 because -1, all bits set, and
    // 0, no bits, are real masks.
    const std::vector<Case> cases = {
        {1, true, false, -1, kKeep, kKeep},      {2, true, false, kKeep, kKeep, kKeep},
        {3, true, false, 0x60, 51, 51},          {4, true, false, 0x60, 51, 51},
        {5, true, false, 0x60, 51, 51},          {8, true, false, 0x60, 51, 51},
        {10, true, false, 0, kKeep, kKeep},      {10, true, true, 0x20, 51, kKeep},
        {17, true, false, 0x40, kKeep, 51},      {21, true, false, 0, kKeep, kKeep},
        {21, false, false, kKeep, kKeep, kKeep},
    };
    for (const Case& c : cases)
    {
        makeBar(1);
        FakePopup* first = loosePopup(17, 40);
        sendPopupEvent(kMRWEventPopupWillOpen, first);
        // Set between the two openings, because the bar looks at the store's press when the second
        // popup opens.
        bar->SetButtonPressed(bar->GetStoreButton(), c.storePressed);
        FakePopup* popup = loosePopup(c.type, 50, c.blocks);
        sendPopupEvent(kMRWEventPopupWillOpen, popup);
        EXPECT_EQ(bar->GetButtonMask(), c.mask == kKeep ? 0x40 : c.mask) << "type " << c.type;
        EXPECT_EQ(bar->GetZOrders().bar, 30) << "type " << c.type;
        EXPECT_EQ(bar->GetZOrders().store, c.storeZ == kKeep ? 30 : c.storeZ) << "type " << c.type;
        EXPECT_EQ(bar->GetZOrders().almanac, c.almanacZ == kKeep ? 41 : c.almanacZ) << "type " << c.type;
        EXPECT_EQ(bar->GetAlmanacMenu()->getLocalZOrder(), bar->GetZOrders().almanac);
        EXPECT_EQ(bar->GetStoreMenu()->getLocalZOrder(), bar->GetZOrders().store);
        EXPECT_EQ(bar->GetShareButton()->getLocalZOrder(), bar->GetZOrders().store);

        // Will-hide returns the previous mask and z orders; empty stacks ignore further pops.
        sendPopupEvent(kMRWEventPopupWillHide, popup);
        EXPECT_EQ(bar->GetButtonMask(), 0x40);
        EXPECT_EQ(bar->GetZOrders().almanac, 41);
        sendPopupEvent(kMRWEventPopupWillHide, first);
        // One hide too many: the stack is empty by now, and the base values, mask -1 and z 30,
        // have to stand.
        sendPopupEvent(kMRWEventPopupWillHide, first);
        EXPECT_EQ(bar->GetButtonMask(), -1);
        EXPECT_EQ(bar->GetZOrders().almanac, 30);
    }
}

// A scene leaving the stage shows a popup that dies with it, never hidden: the next scene's bar
// must not wait for its close.
TEST_F(BottomMenuBarTest, PopupsOfAnotherSceneLeaveTheBarAlone)
{
    makeBar(0);
    // Made but never run: makeBar's scene stays the bar's own, and this one just serves the
    // foreign popup.
    FakeScene* leaving = FakeScene::create(2);
    ASSERT_NE(leaving, nullptr);
    FakePopup* foreign = FakePopup::create(leaving, 48);
    FakePopup* own = loosePopup(48);
    sendPopupEvent(kMRWEventPopupWillOpen, own);
    sendPopupEvent(kMRWEventPopupWillOpen, foreign);
    // Had the foreign popup been recorded as well, hiding our own would still leave a record
    // behind, and the mask would stay at 0 instead of going back to -1.
    EXPECT_EQ(bar->GetButtonMask(), 0);
    sendPopupEvent(kMRWEventPopupWillHide, own);
    EXPECT_EQ(bar->GetButtonMask(), -1);
    EXPECT_TRUE(bar->GetAlmanacButton()->isEnabled());
    sendPopupEvent(kMRWEventPopupWillHide, foreign);
    EXPECT_EQ(bar->GetButtonMask(), -1);
}

TEST_F(BottomMenuBarTest, LastPopupGoneRestoresZOrdersPointerAndListener)
{
    makeBar(1);
    world.entityTypes[5] = 1;
    bar->ForceClickingOnAlmanac();
    runFor(0.4f);
    FingerPointer* pointer = bar->GetFingerPointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getOpacity(), 255);

    addFakeRow(17);
    // Opened through the scene, so the popup events come from the scene itself and not from the
    // test. The listener is switched off at once, since it would otherwise hold back touches meant
    // for the popup.
    ASSERT_TRUE(scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, nullptr), false));
    EXPECT_FALSE(bar->GetTouchListener()->isEnabled());
    runFor(0.3f);
    EXPECT_EQ(pointer->getOpacity(), 0);
    EXPECT_GT(bar->GetZOrders().almanac, 30);

    settle();
    scene->ClosePopupOfType(17);
    settle();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(bar->GetZOrders().bar, 30);
    EXPECT_EQ(bar->GetZOrders().store, 30);
    EXPECT_EQ(bar->GetZOrders().almanac, 30);
    EXPECT_TRUE(bar->GetTouchListener()->isEnabled());
    runFor(0.3f);
    EXPECT_EQ(pointer->getOpacity(), 255);
}

TEST_F(BottomMenuBarTest, LevelUpOnABoardLeavesTheStacksAlone)
{
    makeBar(2);
    FakePopup* lower = loosePopup(7);
    sendPopupEvent(kMRWEventPopupWillOpen, lower);
    EXPECT_EQ(bar->GetButtonMask(), 0);
    // On a board a level-up popup neither adds a record nor takes one off. If its hiding took one
    // off, popup 7 would lose its record while still open and the almanac would be enabled under
    // it.
    FakePopup* levelUp = loosePopup(6, 60);
    sendPopupEvent(kMRWEventPopupWillOpen, levelUp);
    sendPopupEvent(kMRWEventPopupWillHide, levelUp);
    // The record of popup 7 is still there: the almanac stays disabled.
    EXPECT_EQ(bar->GetButtonMask(), 0);
    EXPECT_FALSE(bar->GetAlmanacButton()->isEnabled());
    sendPopupEvent(kMRWEventPopupWillHide, lower);
    EXPECT_EQ(bar->GetButtonMask(), -1);
    EXPECT_TRUE(bar->GetAlmanacButton()->isEnabled());
}

TEST_F(BottomMenuBarTest, TradeOffersAndShopClosedBoingTheButtons)
{
    // Village 2, because village 1 pulsates its shop buttons and that would add to the action
    // counts; 0.3 s lets the fades from creation end.
    makeBar(1, 2);
    runFor(0.3f);
    world.buildable[1] = {11};
    sendPopupEvent(kMRWEventPopupClosed, loosePopup(46));
    EXPECT_EQ(bar->GetBuildingsButton()->getNumberOfRunningActions(), 0);
    sendPopupEvent(kMRWEventPopupClosed, loosePopup(47));
    EXPECT_EQ(bar->GetBuildingsButton()->getNumberOfRunningActions(), 1);

    world.buildable[2] = {21};
    send(kMRWEventShopPopupClosed);
    EXPECT_EQ(bar->GetWorkersButton()->getNumberOfRunningActions(), 1);
    EXPECT_EQ(bar->GetBuildingsButton()->getNumberOfRunningActions(), 1); // nothing new there
}

TEST_F(BottomMenuBarTest, HideAndShowMoveOnceAndPassTheirStates)
{
    makeBar(1);
    const float y = bar->getPositionY();
    bar->Hide();
    // The states by number: 0 shown, 1 showing, 2 hidden, 3 hiding.
    EXPECT_EQ(bar->GetShowState(), 3);
    // Ignored while the first one runs; a second move would end 300 below instead of 150.
    bar->Hide();
    runFor(0.6f);
    EXPECT_EQ(bar->GetShowState(), 2);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->GetAlmanacMenu()->isVisible());
    EXPECT_NEAR(bar->getPositionY(), y - 150, 0.01f);
    EXPECT_NEAR(bar->GetAlmanacMenu()->getPositionY(), y - 150, 0.01f);

    bar->Show();
    EXPECT_EQ(bar->GetShowState(), 1);
    runFor(0.6f);
    EXPECT_EQ(bar->GetShowState(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NEAR(bar->getPositionY(), y, 0.01f);

    // Shown again in the middle of hiding: both moves run and the bar ends where it was.
    bar->Hide();
    runFor(0.2f);
    bar->Show();
    runFor(0.8f);
    EXPECT_EQ(bar->GetShowState(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NEAR(bar->getPositionY(), y, 0.01f);
}

TEST_F(BottomMenuBarTest, FirstVillagePulsatesItsShopButtonsAndAnnouncesIt)
{
    // 229 tells that a button starts to pulsate, 230 that it stops. The recorder registers before
    // makeBar, because the bar sends the first one while it is being made.
    EventRecorder recorder({229, 230});
    recorder.RegisterForEvents();
    world.buildable[1] = {11};
    makeBar(1, 1);
    EXPECT_NE(bar->GetBuildingsButton()->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, 229);
    bar->TryToPulsateButtons();
    EXPECT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(bar->IsAnyButtonPulsating());

    world.buildable[1].clear();
    bar->TryToPulsateButtons();
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].type, 230);
    EXPECT_FALSE(bar->IsAnyButtonPulsating());

    // Another village never pulsates the shop buttons; the castle pulsates for an affordable decoration.
    world.buildable[1] = {11};
    makeBar(1, 2);
    EXPECT_FALSE(bar->IsAnyButtonPulsating());
    world.affordDecor = true;
    makeBar(0);
    EXPECT_NE(bar->GetCastleButton()->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);
}

TEST_F(BottomMenuBarTest, PulsationEventsNameTheButton)
{
    std::vector<int> names;
    struct Names : MRWEventListener
    {
        std::vector<int>* out;
        bool HandleEvent(const MRWEvent& event) override
        {
            // The cast holds because 229 is the one event registered for and it carries the
            // button's number as an int; another type here would need its own check.
            out->push_back(static_cast<const MRWEventData<int>*>(event.GetData())->GetValue());
            return false;
        }
        void RegisterEvents() override { registerForEvent(this, 229); }
    } listener;
    listener.out = &names;
    listener.RegisterForEvents();
    world.buildable[1] = {11};
    world.almanacNews = 1;
    world.tabFlags = {{1, 1}};
    makeBar(1, 1);
    // 2 is the buildings button and 64 the almanac, the same 0x40 as its bit in the mask.
    EXPECT_EQ(names, (std::vector<int>{2, 64}));
    // The almanac's own pulsation stops its badge's.
    runFor(0.1f);
    Node* badge = bar->GetAlmanacButton()->getChildByTag(BottomMenuBar::kBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);
}

TEST_F(BottomMenuBarTest, TheAlmanacPulsesWithinTheBar)
{
    world.almanacNews = 1;
    world.tabFlags = {{1, 1}};
    makeBar(1, 1);
    Node* almanac = bar->GetAlmanacButton();
    ASSERT_NE(almanac->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);
    // The almanac's centre is at 11 and its half width is 10, so at a scale of 1.1 its left edge
    // reaches 0 and any larger swell would leave the bar. Sixty frames cover one second of the
    // pulse.
    float left = almanac->getBoundingBox().getMinX();
    float largest = almanac->getScale();
    for (int frame = 0; frame < 60; ++frame)
    {
        runFor(1.0f / 60);
        left = std::min(left, almanac->getBoundingBox().getMinX());
        largest = std::max(largest, almanac->getScale());
    }
    EXPECT_GT(largest, 1.05f) << "it swelled";
    EXPECT_GE(left, -0.01f);
}

TEST_F(BottomMenuBarTest, AlmanacNewsByView)
{
    struct Case
    {
        const char* what;
        bool kingdom;
        bool withVillage;
        std::set<std::pair<int, int>> flags;
        std::set<int> kept;
        int state;
        std::map<std::pair<int, int>, int> completed;
        bool expected;
    };
    const std::set<int> all{0, 1, 2, 3, 4, 5};
    // Three views are asked: the kingdom map by its tab flags, a bar without a village by slot 2
    // of the tabs, and a village by whether tab 2 is kept, then its flag, then the village's
    // state. State 2 counts kinds 0 and 1 stored under -1, state 3 kind 2 of the village itself,
    // here id 7; states 4 and 5 give no news in these rows.
    const std::vector<Case> cases = {
        {"kingdom, tab 3 slot 1", true, false, {{3, 1}}, all, 1, {}, true},
        {"kingdom, tab 2 slot 2 only", true, false, {{2, 2}, {0, 1}, {4, 1}}, all, 1, {}, false},
        {"kingdom, tab 5 slot 3", true, false, {{5, 3}}, all, 1, {}, false},
        {"no village, any slot 2", false, false, {{0, 2}}, all, 1, {}, true},
        {"no village, nothing", false, false, {{0, 3}}, all, 1, {}, false},
        {"village, no tab 2 kept", false, true, {{0, 1}}, {0, 1}, 1, {}, false},
        {"village, tab 2 slot 2 unset", false, true, {{1, 1}}, all, 1, {}, true},
        {"village state 2, kind 1 done", false, true, {{2, 2}}, all, 2, {{{1, -1}, 1}}, true},
        {"village state 2, kind 0 done", false, true, {{2, 2}}, all, 2, {{{0, -1}, 1}}, true},
        {"village state 2, none done", false, true, {{2, 2}}, all, 2, {{{2, 7}, 1}}, false},
        {"village state 3, own done", false, true, {{2, 2}}, all, 3, {{{2, 7}, 1}}, true},
        {"village state 4, other done", false, true, {{2, 2}}, all, 4, {{{1, -1}, 1}}, false},
        {"village state 5", false, true, {{2, 2}}, all, 5, {{{2, 7}, 1}, {{1, -1}, 1}}, false},
    };
    BottomMenuBar* withVillage = makeBar(1, 7);
    BottomMenuBar* without = BottomMenuBar::create(scene, nullptr, nullptr, 0);
    ASSERT_NE(without, nullptr);
    scene->GetHudLayer()->addChild(without); // goes with the scene
    for (const Case& c : cases)
    {
        // Replaces the answers this table varies, so no row depends on the one before;
        // AlmanacHasNews asks afresh at each call.
        world.kingdomMap = c.kingdom;
        world.tabFlags = c.flags;
        world.keptTabs = c.kept;
        world.villageState = c.state;
        world.completed = c.completed;
        EXPECT_EQ((c.withVillage ? withVillage : without)->AlmanacHasNews(), c.expected) << c.what;
    }
}

TEST_F(BottomMenuBarTest, BoingOnlyForNewBuildableEntities)
{
    world.villageState = 5; // no first-village pulsation in the way
    makeBar(1, 1);
    runFor(0.3f);
    world.buildable = {{1, {11}}, {2, {21}}, {3, {31}}};
    bar->RecordBuildableEntities();
    bar->BoingAllButtons(false, true, true, true, true, false);
    for (Node* button : {static_cast<Node*>(bar->GetBuildingsButton()), static_cast<Node*>(bar->GetWorkersButton()),
                         static_cast<Node*>(bar->GetToolsButton())})
        EXPECT_EQ(button->getNumberOfRunningActions(), 0);

    // A level-up records without a boing.
    world.buildable[1] = {11, 12};
    send(kMRWEventPlayerLeveledUp);
    runFor(0.3f);
    EXPECT_EQ(BottomMenuBar::ssKnownBuildableBuildings, (std::set<int>{11, 12}));
    bar->BoingAllButtons(false, true, true, true, true, false);
    EXPECT_EQ(bar->GetBuildingsButton()->getNumberOfRunningActions(), 0);

    // The sequence, sampled at the end of each step.
    world.buildable[1] = {11, 12, 13};
    bar->BoingAllButtons(false, true, false, false, false, false);
    // Starts the sequence without spending time, so each tick below ends on a step. The scale
    // swings to either side of 1, from 1.6 at first down to 1.04 at the last step, 0.66 s in all.
    tick(0);
    const std::vector<std::pair<float, float>> steps = {{0.06f, 1.6f}, {0.1f, 0.72f}, {0.1f, 1.28f}, {0.1f, 0.84f},
                                                        {0.1f, 1.12f}, {0.1f, 0.92f}, {0.1f, 1.04f}};
    for (const auto& [duration, scale] : steps)
    {
        tick(duration);
        EXPECT_NEAR(bar->GetBuildingsButton()->getScale(), scale, 0.02f);
    }
    // Village 1 pulsates the button again afterwards.
    tick(0.01f);
    EXPECT_NE(bar->GetBuildingsButton()->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);
}

TEST_F(BottomMenuBarTest, TheKingdomMapForgetsWhatWasKnown)
{
    world.buildable = {{1, {11}}, {3, {31}}};
    BottomMenuBar::ssKnownBuildableBuildings = {11};
    BottomMenuBar::ssKnownBuildableTools = {31};
    makeBar(0);
    // After the map's bar and this call the known sets are empty, whatever they held. So the same
    // 11 and 31 count as new in the next village, and both buttons boing there.
    bar->BoingAllButtons(false, true, true, true, true, false);
    EXPECT_TRUE(BottomMenuBar::ssKnownBuildableBuildings.empty());
    EXPECT_TRUE(BottomMenuBar::ssKnownBuildableTools.empty());

    world.villageState = 5;
    makeBar(1, 3);
    runFor(0.3f);
    bar->BoingAllButtons(false, true, true, true, true, false);
    EXPECT_EQ(bar->GetBuildingsButton()->getNumberOfRunningActions(), 1);
    EXPECT_EQ(bar->GetToolsButton()->getNumberOfRunningActions(), 1);
}

TEST_F(BottomMenuBarTest, ResearchablePuzzlesMarkTheResearchTab)
{
    makeBar(1, 1);
    world.puzzles = {5, 6};
    EXPECT_TRUE(bar->CheckNewResearchablePuzzles(false));
    // The inner parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the comma inside the braces. The recorded value is the state of tab 0, slot 3:
    // 1 when a new puzzle was found and 0 once none is left.
    EXPECT_EQ((world.tabStates[{0, 3}]), 1);
    EXPECT_FALSE(bar->CheckNewResearchablePuzzles(false)); // known now
    world.puzzles.clear();
    EXPECT_FALSE(bar->CheckNewResearchablePuzzles(false));
    EXPECT_EQ((world.tabStates[{0, 3}]), 0);
    world.tabFlags = {{1, 1}};
    EXPECT_TRUE(bar->CheckNewResearchablePuzzles(true)); // nothing found: the news decide
}

TEST_F(BottomMenuBarTest, AlmanacAndStoreNotificationBadges)
{
    makeBar(1, 2);
    Node* almanac = bar->GetAlmanacButton();
    const auto badge = [](Node* button) { return button->getChildByTag(BottomMenuBar::kBadgeTag); };
    // Created with the bar: the almanac's badge is the hidden new-entity one.
    EXPECT_FALSE(badge(almanac)->isVisible());

    world.almanacNews = 1;
    send(kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(true));
    ASSERT_NE(badge(almanac), nullptr);
    EXPECT_TRUE(badge(almanac)->isVisible());
    // A fraction of the 20 x 40 button: 0.3 * 20 = 6 and 0.68 * 40 = 27.2 from its lower left
    // corner.
    EXPECT_TRUE(badge(almanac)->getPosition().equals(Vec2(0.3f * 20, 0.68f * 40)));
    EXPECT_NE(badge(almanac)->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);

    world.almanacNews = 0;
    // The event's true is a request to look, not an order: without news the badge goes. A false
    // takes it away even when there is news.
    send(kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(true));
    EXPECT_EQ(badge(almanac), nullptr);
    world.almanacNews = 1;
    send(kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(true));
    send(kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(false));
    EXPECT_EQ(badge(almanac), nullptr);

    // Pulsating almanac: a true without news keeps the badge, and a new badge does not pulse.
    world.tabFlags = {{1, 1}};
    // Flag (1, 1) is set and (2, 2) is not, which counts as news in a village, so the almanac
    // itself pulsates from here on and its badge holds still.
    bar->TryToPulsateButtons();
    send(kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(true));
    EXPECT_EQ(badge(almanac)->getActionByTag(BottomMenuBar::kPulsateActionTag), nullptr);
    world.almanacNews = 0;
    send(kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(true));
    EXPECT_NE(badge(almanac), nullptr);

    // The store's badge follows 266 and the hiding of a special offer.
    Node* store = bar->GetStoreButton();
    // The hidden badge from creation is removed, so the one found after the event must be newly
    // made.
    badge(store)->removeFromParentAndCleanup(true);
    world.unseenOffer = true;
    send(kMRWEventRefreshInAppButton);
    ASSERT_NE(badge(store), nullptr);
    EXPECT_TRUE(badge(store)->isVisible());
    world.unseenOffer = false;
    sendPopupEvent(kMRWEventPopupWillHide, loosePopup(38));
    EXPECT_EQ(badge(store), nullptr);
}

TEST_F(BottomMenuBarTest, SuggestedEntityLeadsTheNextShopTap)
{
    addShopRow();
    world.entityTypes[40] = 1;
    makeBar(1);
    // Entity 40 is of type 1, so the finger goes to the buildings button, and the id travels with
    // the next shop request.
    bar->SuggestBuyingEntity(40);
    FingerPointer* pointer = bar->GetFingerPointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getParent(), bar->GetBuildingsButton());
    EXPECT_EQ(pointer->getTag(), BottomMenuBar::kFingerPointerTag);
    EXPECT_EQ(pointer->getLocalZOrder(), 6);

    bar->setPosition(118, 0); // buildings at x 2 on screen
    // Buildings stand at -116 in the bar; with the bar at 118 the centre is 2 and the button
    // covers -8 to 12, so the tap at 5 hits.
    tap(5, 45);
    ASSERT_EQ(shopRequests.size(), 1u);
    EXPECT_EQ(shopRequests[0], std::make_pair(1, 40));

    bar->RemoveFingerPointer();
    EXPECT_EQ(bar->GetSuggestedEntityId(), -1);
    EXPECT_EQ(bar->GetFingerPointer(), nullptr);
    runFor(0.1f);
    EXPECT_EQ(bar->GetBuildingsButton()->getChildByTag(BottomMenuBar::kFingerPointerTag), nullptr);
}

TEST_F(BottomMenuBarTest, ForcedAlmanacTakesEveryTouch)
{
    std::vector<std::string> shown;
    BottomMenuBarHooks hooks = BottomMenuBar::GetHooks();
    // Gives a text for kLessonWaitsForTheBook alone, so the tip seen below proves the bar asked
    // for that reason and not for the tapped button's own.
    hooks.closedButtonReason = [](VillageDefinition*, int button) {
        return button == BottomMenuBar::kLessonWaitsForTheBook ? std::string("The lesson first.") : std::string();
    };
    hooks.showClosedButtonTip = [&shown](const std::string& text, const Vec2&) { shown.push_back(text); };
    BottomMenuBar::SetHooks(hooks);
    addShopRow();
    addFakeRow(17);
    makeBar(1);
    bar->setPosition(118, 0); // buildings at x 2, the almanac at x 128 - 0 .. 138
    bar->ForceClickingOnAlmanac();
    ASSERT_NE(bar->GetTouchListener(), nullptr);
    EXPECT_EQ(bar->GetFingerPointer()->getParent(), bar->GetAlmanacButton());

    // A bar button says why it does not open; the village under the bar says nothing.
    tap(5, 45);
    EXPECT_TRUE(shopRequests.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"The lesson first."});
    tap(500, 400);
    EXPECT_EQ(shown.size(), 1u);
    // The almanac's centre is at 11 + 118 = 129 and its left edge at 119, so 122 lands on it.
    tap(122, 48);
    EXPECT_EQ(shown.size(), 1u) << "the almanac opens without a word";
    EXPECT_NE(scene->GetPopupOfType(17), nullptr);

    // Again while a popup is open: the new listener starts disabled.
    bar->ForceClickingOnAlmanac();
    EXPECT_FALSE(bar->GetTouchListener()->isEnabled());
    bar->RemoveFingerPointer();
    EXPECT_EQ(bar->GetTouchListener(), nullptr);

    // The destructor removes a live listener.
    bar->ForceClickingOnAlmanac();
    // The new bar replaces one whose listener is still live, and draining the pool frees the old
    // one. A listener left behind would be called by the tap with its bar gone.
    makeBar(2);
    support::drainAutoreleasePool();
    tap(5, 45);
}

// An entity of a kind without a shop button, as the content may give one: no finger, and the
// game goes on.
TEST_F(BottomMenuBarTest, AnEntityOfAKindWithoutAShopButtonGetsNoFinger)
{
    makeBar(1);
    world.entityTypes[9] = 4;
    bar->SuggestBuyingEntity(9);
    EXPECT_EQ(bar->GetFingerPointer(), nullptr);
}

TEST_F(BottomMenuBarTest, ShareFinishedAndWorldPositions)
{
    makeBar(1);
    Node* shot = Node::create();
    // The fixed tag is how the child is found again, and RestoreShareButton removes that child as
    // well as showing the button.
    scene->addChild(shot, 0, BottomMenuBar::kShareChildTag);
    bar->GetShareButton()->setVisible(false);
    EXPECT_EQ(BottomMenuBar::GetRunningSceneChildByFixedTag(), shot);
    bar->RestoreShareButton();
    EXPECT_EQ(scene->getChildByTag(BottomMenuBar::kShareChildTag), nullptr);
    EXPECT_TRUE(bar->GetShareButton()->isVisible());

    bar->setPosition(5, 7);
    // Buttons are 20 x 40 with their anchor in the middle.
    EXPECT_TRUE(bar->GetAlmanacButtonWorldPosition().equals(Vec2(5 + 11, 7 + 48 - 20)));
    EXPECT_TRUE(bar->GetMarketButtonWorldPosition().equals(Vec2(5 + 64 + 180, 7 + 45 - 20)));
    EXPECT_TRUE(bar->GetToolsButtonWorldPosition(Vec2(1, 1)).equals(Vec2(5 + 64 + 60 + 10, 7 + 45 + 20)));
    makeBar(2);
    EXPECT_TRUE(bar->GetMarketButtonWorldPosition().equals(Vec2::ZERO));
    EXPECT_TRUE(bar->GetToolsButtonWorldPosition(Vec2(0.5f, 0.5f)).equals(Vec2::ZERO));
}

TEST_F(BottomMenuBarTest, BoingAlmanacButtonBouncesIt)
{
    makeBar(2);
    runFor(0.3f);
    const auto children = bar->GetAlmanacButton()->getChildrenCount();
    bar->BoingAlmanacButton();
    EXPECT_EQ(bar->GetAlmanacButton()->getNumberOfRunningActions(), 1);
    EXPECT_EQ(bar->GetAlmanacButton()->getChildrenCount(), children + 1); // the particle effect
    runFor(1.2f);
    EXPECT_NEAR(bar->GetAlmanacButton()->getScale(), 1.0f, 0.01f);
}
