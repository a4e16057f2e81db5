/*
 * Runs a village in the director and checks its tutorial hooks: a hook shows a finger pointer,
 * waits for a touch, an event or a popup, and reports through its callback into the fixture's
 * mvClicks and miDone. Game events sent with Send() act before it returns, while fades and popups
 * need Frames() to pass. While a banner is on screen, hooks wait for PNManager's queue. The
 * clicking hook keeps its listener in the static VillageScene::sTouchListener, so one such hook
 * can be open at a time. Several tests let the scene go first, to check that a waiting hook
 * neither holds it nor reaches it afterwards.
 */
#include "VillageFlowFixture.h"

#include "App/VillageMapWiring.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/FingerPointer.h"
#include "UI/PNManager.h"
#include "UI/TopBar.h"
#include "UI/VillagePopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"

#include "support/EndMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The town hall on spot 2, fields, trade port, mine and sea built.
const char* const kEntrances = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 5, "BuildingHistory": [501], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 6, "BuildingHistory": [505], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 7, "BuildingHistory": [4], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 8, "BuildingHistory": [130], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

constexpr int kTownHall = 3;

std::vector<std::string>& logged()
{
    // Static because the log sink is a lambda without captures and has no fixture to write to. The
    // lines therefore outlast a test, and SetUp empties them.
    static std::vector<std::string> lines;
    return lines;
}

// Hands the new event and its data over without keeping either. The listeners have run when this
// returns, which is why the tests check callbacks on the very next line.
void Send(int type, IMRWEventData* data = nullptr)
{
    sendEvent(new MRWEvent("test", type, data));
}

// Another scene for the banner queue to be in.
class ElsewhereScene : public KVScene
{
public:
    static ElsewhereScene* create()
    {
        // Returned autoreleased: whoever takes the scene over has to retain it, and the caller has
        // nothing to release.
        auto* scene = new ElsewhereScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    // No village stands behind this scene, so hooks meant for a village have nothing to work on
    // here.
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}

private:
    ElsewhereScene() : KVScene(1) {}
};

} // namespace

class VillageSceneTutorialHooksTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        PNManager::Create();
        // Emptied before the sink is connected, so Logged() counts lines of the current test
        // alone.
        logged().clear();
        engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    }
    void TearDown() override
    {
        // Each hook ends with the scene; the results land in the fixture, which outlives it.
        VillageFlowFixture::TearDown();
        PNManager::Destroy();
        engine::setLogSink(nullptr);
        // Created with new in Dispatch(), so the fixture holds one reference; it stays null in
        // tests that touch nothing.
        if (mpTouch != nullptr)
            mpTouch->release();
    }

    // Starts the common village and leaves it ready for a hook: notifications off, and the sounds
    // and popups recorded on the way in forgotten. Returns null when the scene did not start, so
    // callers check before using it.
    VillageScene* RunEntrances()
    {
        VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
        if (scene != nullptr)
        {
            scene->SetNotificationsShowing(false);
            mvSounds.clear();
            mvPopups.clear();
        }
        return scene;
    }

    static FingerPointer* MapFinger(VillageScene* scene)
    {
        // Null once the finger is gone, since dynamic_cast passes a null child through. The tests
        // use that to see a finger removed.
        return dynamic_cast<FingerPointer*>(scene->mpMapNode->getChildByTag(310));
    }

    static engine::MenuItemSprite* Icon(VillageScene* scene, int tag)
    {
        return dynamic_cast<engine::MenuItemSprite*>(scene->mpBuildingIconsMenu->getChildByTag(tag));
    }

    // An icon the village does not build itself here (portal without its spot, leaderboards).
    static engine::MenuItemSprite* AddIcon(VillageScene* scene, int tag)
    {
        // The callback is empty on purpose: when activating this icon opens a popup, the hook
        // under test must have given it another callback.
        engine::MenuItemSprite* icon =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("icon_portal.png"),
                                           engine::Sprite::createWithSpriteFrameName("icon_portal.png"),
                                           [](engine::Ref*) {});
        icon->setTag(tag);
        icon->setPosition(engine::Vec2(600, 600));
        scene->mpBuildingIconsMenu->addChild(icon);
        return icon;
    }

    // Sends one phase of a touch through the director's dispatcher, so it reaches whatever
    // listener is registered, as a finger's would. The touch object is made on first use and kept,
    // so that the beginning, moves and end belong together.
    void Dispatch(engine::EventTouch::EventCode code, const engine::Vec2& world)
    {
        if (mpTouch == nullptr)
            mpTouch = new engine::Touch();
        // The y axis is turned over: world points count from the bottom, touch points from the
        // top.
        mpTouch->setTouchInfo(0, world.x, static_cast<float>(kHeight) - world.y);
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({mpTouch});
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    void Touch(const engine::Vec2& from, const engine::Vec2& to, bool drag)
    {
        // A new touch for each gesture, so that no start point or earlier position is carried over
        // from the last one.
        if (mpTouch != nullptr)
            mpTouch->release();
        mpTouch = nullptr;
        Dispatch(engine::EventTouch::EventCode::BEGAN, from);
        // The moves go 40, 80, 120 and 160 to the right, but the touch still ends at the given
        // point. A drag over the building thus ends where a tap would, and just the movement can
        // rule it out.
        if (drag)
            for (int i = 1; i <= 4; ++i)
                Dispatch(engine::EventTouch::EventCode::MOVED, from + engine::Vec2(40.0f * static_cast<float>(i), 0));
        Dispatch(engine::EventTouch::EventCode::ENDED, to);
    }

    static engine::Vec2 World(engine::Node* node, const engine::Vec2& local)
    {
        return node->convertToWorldSpace(local);
    }

    // Nothing buildable: no resources, no gold or runes.
    static void Impoverish(VillageDefinition* village)
    {
        // A copy, because the loop changes the village's resources while it walks through them.
        // Taking each amount from itself leaves 0.
        const std::map<int, int> resources = village->GetResources();
        for (const auto& entry : resources)
            village->ChangeResourceQuantity(entry.first, -entry.second, false);
        Profile::GetInstance()->SetGold(0);
        Profile::GetInstance()->SetRunes(0);
    }
    // Adds to the kinds of resource the village already lists; a kind missing from the map stays
    // missing.
    static void Enrich(VillageDefinition* village)
    {
        const std::map<int, int> resources = village->GetResources();
        for (const auto& entry : resources)
            village->ChangeResourceQuantity(entry.first, 100000, false);
        Profile::GetInstance()->SetGold(100000);
        Profile::GetInstance()->SetRunes(100000);
    }

    int Logged(const std::string& text) const
    {
        return static_cast<int>(std::count_if(logged().begin(), logged().end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    engine::Touch* mpTouch = nullptr;
    std::vector<int> mvClicks; // 1 true, 0 false
    // Counts finished callbacks. One test adds 1, 10 and 100 for different hooks, so that the sum
    // tells which of them called.
    int miDone = 0;
};

TEST_F(VillageSceneTutorialHooksTest, TheClickingHookFinishesOnlyOnATapOnThePicture)
{
    struct Case
    {
        const char* what;
        bool beginBeside;
        bool transparent;
        bool drag;
        // {1, 0} means the tap answered true and the later scene change answered false again; {0}
        // means nothing came until the scene change. The length is used below as well: two answers
        // stand for a hook that the tap finished.
        std::vector<int> answers; // before and after the scene change
    };
    const Case cases[] = {
        {"a tap on the building", false, false, false, {1, 0}},
        {"a drag across it", false, false, true, {0}},
        {"a start beside it", true, false, false, {0}},
        {"a transparent corner", false, true, false, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mvClicks.clear();
        VillageScene* scene = RunEntrances();
        ASSERT_NE(scene, nullptr);
        MapSlotDefinition* slot = scene->mmSlots.at(2);
        EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
        ASSERT_NE(graphic, nullptr);
        scene->TutorialSuggestClickingOnEntity(kTownHall, [this](bool ok) { mvClicks.push_back(ok ? 1 : 0); });
        FingerPointer* finger = MapFinger(scene);
        ASSERT_NE(finger, nullptr);
        ASSERT_NE(VillageScene::sTouchListener, nullptr);
        const engine::Size size = graphic->getContentSize();
        const engine::Vec2 centreLocal(size.width / 2, size.height / 2);
        // The finger is a child of the map, so the picture's centre is taken to world coordinates
        // and from there into the map's.
        EXPECT_EQ(finger->getPosition(), scene->mpMapNode->convertToNodeSpace(World(graphic, centreLocal)));
        // These two checks secure the cases themselves: if the centre were transparent or the top
        // left corner opaque, the answers below would prove nothing about the picture test.
        ASSERT_TRUE(EntityGraphicalRepresentation::IsPointOnOpaquePixel(graphic, centreLocal));
        const engine::Vec2 corner(1.0f, size.height - 1.0f);
        ASSERT_FALSE(EntityGraphicalRepresentation::IsPointOnOpaquePixel(graphic, corner));

        const engine::Vec2 on = World(graphic, c.transparent ? corner : centreLocal);
        // 60 points left of the picture at half its height. The touch begins there and ends on the
        // building, so a correct end alone must not be enough.
        const engine::Vec2 beside = World(graphic, engine::Vec2(-60.0f, size.height / 2));
        Touch(c.beginBeside ? beside : on, on, c.drag);
        Frames(0.1f);
        const bool done = c.answers.size() == 2;
        EXPECT_EQ(mvClicks, done ? std::vector<int>{1} : std::vector<int>{});
        // A gesture that does not count leaves the hook open: listener and finger stay for another
        // try.
        EXPECT_EQ(VillageScene::sTouchListener == nullptr, done);
        EXPECT_EQ(MapFinger(scene) == nullptr, done);

        // The scene change closes a hook that is still open with false. It also clears the static
        // listener, without which the next round's hook would run into the assertion.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        Frames(0.1f);
        EXPECT_EQ(mvClicks, done ? c.answers : std::vector<int>{0});
        EXPECT_EQ(VillageScene::sTouchListener, nullptr);
    }
}

TEST_F(VillageSceneTutorialHooksTest, TheClickingHookAnswersFalseForAMissingBuildingAndStopsOnASecondHook)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    // No building has this entity, so the answer comes at once, before the call returns, and
    // neither finger nor listener is set up.
    scene->TutorialSuggestClickingOnEntity(9999, [this](bool ok) { mvClicks.push_back(ok ? 1 : 0); });
    EXPECT_EQ(mvClicks, std::vector<int>{0});
    EXPECT_EQ(Logged("TutorialSuggestClickingOnEntity no building of entity 9999"), 1);
    EXPECT_EQ(VillageScene::sTouchListener, nullptr);
    EXPECT_EQ(MapFinger(scene), nullptr);

    // The statement runs in a child process, so the hook opened there leaves no listener behind in
    // this one.
    EXPECT_DEATH(
        {
            scene->TutorialSuggestClickingOnEntity(kTownHall, [](bool) {});
            scene->TutorialSuggestClickingOnEntity(kTownHall, [](bool) {});
        },
        "sTouchListener == nullptr");
}

TEST_F(VillageSceneTutorialHooksTest, DeferredHooksWaitForTheBannersAndDropOutWhenTheSceneChanged)
{
    for (const bool left : {false, true})
    {
        SCOPED_TRACE(left ? "scene left meanwhile" : "same scene");
        mvClicks.clear();
        miDone = 0;
        VillageScene* scene = RunEntrances();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(PNManager::GetInstance()->GetScene(), scene);
        // A banner on screen keeps the queue busy.
        engine::Node* banner = engine::Node::create();
        // The queue knows a banner by this tag; the plain node needs nothing else to keep the
        // hooks waiting.
        scene->addChild(banner, 100, PNManager::GetNotificationNodeTag());
        scene->TutorialSuggestClickingOnEntity(kTownHall, [this](bool ok) { mvClicks.push_back(ok ? 1 : 0); });
        scene->TutorialSuggestSwipe([this] { ++miDone; });
        EXPECT_EQ(MapFinger(scene), nullptr);
        EXPECT_EQ(VillageScene::sTouchListener, nullptr);
        // Moves only the queue to another scene; the village itself is still running. That is
        // enough for the waiting hooks to be dropped.
        if (left)
            PNManager::GetInstance()->ChangeScene(ElsewhereScene::create());
        // Removed before the event is sent, so that the queue finds no banner left when it hears
        // that one was hidden.
        banner->removeFromParent();
        Send(kMRWEventNotificationHidden);
        EXPECT_EQ(MapFinger(scene) != nullptr, !left);
        EXPECT_EQ(VillageScene::sTouchListener != nullptr, !left);
        Send(kMRWEventSceneChangingEvent);
        // In the same scene both hooks have started by now, so the scene change ends them: one
        // false and one finished. Dropped hooks do not call back at all, not even with false.
        EXPECT_EQ(mvClicks, left ? std::vector<int>{} : std::vector<int>{0});
        EXPECT_EQ(miDone, left ? 0 : 1);
        PNManager::GetInstance()->ChangeScene(scene);
    }
}

// A hook still waiting for the banners when the village is left keeps no hold on it: the
// village goes with its replacement, and the banners' end then touches nothing of it.
TEST_F(VillageSceneTutorialHooksTest, AHookWaitingForTheBannersKeepsNoHoldOnTheVillageLeftBehind)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    engine::Node* banner = engine::Node::create();
    scene->addChild(banner, 100, PNManager::GetNotificationNodeTag());
    // Taken after the banner was added and before the hooks, so any difference comes from the
    // hooks.
    const auto references = scene->getReferenceCount();
    scene->TutorialSuggestClickingOnEntity(kTownHall, [this](bool ok) { mvClicks.push_back(ok ? 1 : 0); });
    scene->TutorialSuggestSwipe([this] { ++miDone; });
    EXPECT_EQ(scene->getReferenceCount(), references);
    // The flag turns true when the scene is destroyed. It is shared, so it can still be read after
    // the scene has gone.
    const std::shared_ptr<bool> gone = testsupport::EndMark::Attach(scene);
    engine::Director::getInstance()->replaceScene(ElsewhereScene::create());
    Frames(0.1f);
    ASSERT_TRUE(*gone) << "the village outlived the scene that replaced it";
    // This would have started the waiting hooks. The scene is destroyed by now, so they have to
    // drop out without using it.
    Send(kMRWEventNotificationHidden);
    EXPECT_TRUE(mvClicks.empty());
    EXPECT_EQ(miDone, 0);
    EXPECT_EQ(VillageScene::sTouchListener, nullptr);
}

TEST_F(VillageSceneTutorialHooksTest, TheFieldsFingerShowsOnlyWhileNothingCanBeBuilt)
{
    // A village opened before: a first entry's state change would rebuild what may be built.
    Village(1)->meVillageState = 1;
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    Enrich(village);
    ASSERT_GT(village->CountAllBuildableEntities(), 0);
    scene->TutorialSuggestEnteringFields([this] { ++miDone; });
    FingerPointer* finger = MapFinger(scene);
    // The finger exists from the start and is merely invisible. Whether it shows is a matter of
    // opacity, not of being added or removed.
    ASSERT_NE(finger, nullptr);
    Frames(0.5f);
    EXPECT_EQ(finger->getOpacity(), 0) << "something can still be built";

    Impoverish(village);
    ASSERT_EQ(village->CountAllBuildableEntities(), 0);
    // Emptying the purse does not show the finger by itself; this event makes the hook look again
    // at what can be built.
    Send(kMRWEventNoMoreNotificationsInTheQueue);
    Frames(0.5f);
    EXPECT_EQ(finger->getOpacity(), 255);

    // A popup hides it; a worker bought keeps it hidden after the popup, until the banners are over.
    scene->TryToAddPopup(20, nullptr, false);
    Frames(0.5f);
    EXPECT_EQ(finger->getOpacity(), 0);
    scene->CloseAllPopups();
    // Time for the popup to close and be destroyed, and for the finger to fade back in.
    Frames(1.0f);
    ASSERT_EQ(scene->GetTopPopup(), nullptr);
    EXPECT_EQ(finger->getOpacity(), 255);
    // The queue itself announces its end when a popup goes and no banner waits; here the
    // worker's banner would be waiting, so the queue stays out of it.
    PNManager::Destroy();
    for (const int bought : {kMRWEventWorkerBoughtGold, kMRWEventWorkerBoughtResources})
    {
        // The same order as a purchase in the game: popup opens, worker is bought, popup goes.
        // Without the purchase the last event would bring the finger back, as it did above.
        Send(kMRWEventPopupWillOpen);
        Send(bought);
        Send(kMRWEventPopupDestroyed);
        Frames(0.5f);
        EXPECT_EQ(finger->getOpacity(), 0) << "kept hidden after the purchase";
        Send(kMRWEventNoMoreNotificationsInTheQueue);
        Frames(0.5f);
        EXPECT_EQ(finger->getOpacity(), 255);
    }
    PNManager::Create();
    mvPopups.clear();

    // The scene change calls back; the icon keeps opening the fields popup with the hook's flag.
    Send(kMRWEventSceneChangingEvent);
    EXPECT_EQ(miDone, 1);
    // The hook is over, but the callback it gave the icon stays, so the popup opened here still
    // carries mbEntryFlag.
    Icon(scene, 77)->activate();
    ASSERT_EQ(mvPopups, std::vector<KVPopupType>{3});
    auto* payload = dynamic_cast<VillagePopupData*>(mvPopupData.back().get());
    ASSERT_NE(payload, nullptr);
    EXPECT_TRUE(payload->mbEntryFlag);
    EXPECT_EQ(payload->mpVillage, village);
    EXPECT_TRUE(Played(1));
}

TEST_F(VillageSceneTutorialHooksTest, TheMineFingerGoesForGoodWhenTheMinePopupCloses)
{
    for (const bool removeWhenClosed : {false, true})
    {
        SCOPED_TRACE(removeWhenClosed ? "removed when closed" : "kept");
        VillageScene* scene = RunEntrances();
        ASSERT_NE(scene, nullptr);
        // The village's count of entity 4, the mine, is raised before the hook is called.
        scene->GetVillageDefinition()->AddEntityCount(4, 1);
        scene->TutorialSuggestOpeningEnterMinePopup(removeWhenClosed);
        FingerPointer* finger = MapFinger(scene);
        ASSERT_NE(finger, nullptr);
        // Held by the test because the scene may drop the finger when the popup closes, and its
        // opacity and parent are still read after that.
        finger->retain();
        Frames(0.5f);
        EXPECT_EQ(finger->getOpacity(), 255);
        mvPopups.clear();
        Icon(scene, 82)->activate();
        ASSERT_EQ(mvPopups, std::vector<KVPopupType>{5});
        Frames(0.5f);
        EXPECT_EQ(finger->getOpacity(), 0);
        scene->CloseAllPopups();
        Frames(1.0f);
        // Both variants hide the finger while the popup is open; the flag decides whether closing
        // it removes the finger or shows it again.
        EXPECT_EQ(MapFinger(scene) == nullptr, removeWhenClosed);
        if (!removeWhenClosed)
        {
            EXPECT_EQ(finger->getOpacity(), 255);
        }
        // Another popup coming and going does not bring a removed finger back.
        scene->TryToAddPopup(20, nullptr, false);
        Frames(0.5f);
        scene->CloseAllPopups();
        Frames(1.0f);
        EXPECT_EQ(finger->getParent() == nullptr, removeWhenClosed);
        finger->release();
    }
    // Without its icon the mine hook does nothing.
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    // HasMineButton() goes by this icon, so taking it from the menu is enough to make the hook
    // return without a finger.
    scene->mpBuildingIconsMenu->removeChildByTag(82);
    ASSERT_FALSE(scene->HasMineButton());
    scene->TutorialSuggestOpeningEnterMinePopup(true);
    EXPECT_EQ(MapFinger(scene), nullptr);
}

TEST_F(VillageSceneTutorialHooksTest, TheSwipeFingerEndsOnTheFirstOfItsEvents)
{
    // Each of these events must end the hook on its own, so each gets a fresh scene.
    for (const int type : {291, 290, 141, 192})
    {
        SCOPED_TRACE(type);
        miDone = 0;
        VillageScene* scene = RunEntrances();
        ASSERT_NE(scene, nullptr);
        scene->TutorialSuggestSwipe([this] { ++miDone; });
        // On the scene, not on the map: the screenshot leaves it alone.
        EXPECT_EQ(MapFinger(scene), nullptr);
        FingerPointer* finger = nullptr;
        // MapFinger() searches the map's children, so this finger is looked for by type among the
        // scene's.
        for (engine::Node* child : scene->getChildren())
            if (auto* pointer = dynamic_cast<FingerPointer*>(child))
                finger = pointer;
        ASSERT_NE(finger, nullptr);
        finger->retain();
        EXPECT_EQ(finger->getPosition(), engine::Vec2(kWidth / 2, kHeight / 2));
        Send(type);
        // A second ending event: the callback must not run again, so miDone stays at 1. In the
        // first round it is the same event twice.
        Send(291);
        EXPECT_EQ(miDone, 1);
        // The callback came at once, but the finger needs these frames to fade before it is
        // removed.
        Frames(0.5f);
        EXPECT_EQ(finger->getParent(), nullptr) << "faded out and removed";
        finger->release();
    }
}

TEST_F(VillageSceneTutorialHooksTest, BarHooksEndOnTheirPurchaseOrShopModeAndTheSceneChange)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    // The start-up wiring tells the bar an entity's kind, so the finger finds its button.
    const BottomMenuBarHooks saved = BottomMenuBar::GetHooks();
    VillageMapWiring::Connect();
    // Without a callback, the scene change must still take the finger away and not call anything.
    scene->TutorialSuggestBuyingEntity(118, nullptr);
    ASSERT_NE(bar->GetFingerPointer(), nullptr);
    EXPECT_EQ(bar->GetFingerPointer()->getParent(), bar->GetBuildingsButton());
    Send(kMRWEventSceneChangingEvent);
    EXPECT_EQ(bar->GetFingerPointer(), nullptr);
    EntityDefinition* townHall = Config::GetInstance()->GetEntityDefinition(kTownHall);
    EntityDefinition* other = Config::GetInstance()->GetEntityDefinition(4);

    scene->TutorialSuggestBuyingEntity(kTownHall, [this] { ++miDone; });
    // The payload type is written out as BaseEntity*, because MRWEventData<EntityDefinition*>
    // would be a different, unrelated class.
    Send(kMRWEventBuildModeEnded, new MRWEventData<BaseEntity*>(other));
    EXPECT_EQ(miDone, 0) << "another entity";
    Send(kMRWEventBuildModeEnded, new MRWEventData<BaseEntity*>(townHall));
    EXPECT_EQ(miDone, 1);
    EXPECT_EQ(bar->GetFingerPointer(), nullptr);

    int market = 0;
    scene->TutorialSuggestOpeningMarket([&market] { ++market; });
    // Mode 2 is another page of the shop and must leave the hook waiting; mode 4 is the one that
    // ends it.
    Send(kMRWEventChangedShopMode, new MRWEventData<int>(2));
    EXPECT_EQ(market, 0);
    Send(kMRWEventChangedShopMode, new MRWEventData<int>(4));
    EXPECT_EQ(market, 1);
    Send(kMRWEventChangedShopMode, new MRWEventData<int>(4));
    EXPECT_EQ(market, 1) << "once";

    // Open at the scene change: buying calls back, the market does not.
    scene->TutorialSuggestBuyingEntity(kTownHall, [this] { miDone += 10; });
    scene->TutorialSuggestOpeningMarket([this] { miDone += 100; });
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    Frames(0.5f);
    EXPECT_EQ(miDone, 11);
    // The market hook was dropped with its scene, so its own event no longer reaches it.
    Send(kMRWEventChangedShopMode, new MRWEventData<int>(4));
    EXPECT_EQ(miDone, 11);
    BottomMenuBar::SetHooks(saved);
    TopBar::SetHooks(TopBarHooks());
}

// The first village's lessons wait on the buying and clicking hooks; when the game ends (no
// scene change comes) or a lesson is abandoned first, the waits go with the scene: nothing
// is left for the sanitizer, and a later event reaches nothing of the scene.
TEST_F(VillageSceneTutorialHooksTest, LessonsAbandonedOnTheHooksLeaveNothingWhenTheSceneGoesFirst)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    const BottomMenuBarHooks saved = BottomMenuBar::GetHooks();
    VillageMapWiring::Connect();
    CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
    TutorialManager::Create();
    TutorialManager* lessons = TutorialManager::GetInstance();
    lessons->ResumeTutorials(scene);
    // The first purchase points at the bar and waits; abandoned, its wait stays with the scene.
    ASSERT_TRUE(lessons->playTutorial(scene, 2));
    // Cancelling ends the lesson but not the wait it left on the scene, so that wait is still open
    // when the scene goes.
    lessons->CancelTutorial();
    // The village's naming waits for the signpost's purchase.
    ASSERT_TRUE(lessons->playTutorial(scene, 9));
    // A third wait, this one with the static touch listener, which has to be cleared by the
    // scene's end as well.
    scene->TutorialSuggestClickingOnEntity(kTownHall, [this](bool ok) { mvClicks.push_back(ok ? 1 : 0); });
    ASSERT_NE(VillageScene::sTouchListener, nullptr);
    // Goes before the scene, so the waits the lessons opened outlive the manager that asked for
    // them.
    TutorialManager::Destroy();

    // The game ends: the director lets its scene go without a scene change.
    const std::shared_ptr<bool> gone = testsupport::EndMark::Attach(scene);
    // Lets the running scene go without replaceScene, so no scene change event comes first to
    // close the hooks.
    engine::Director::getInstance()->purgeDirector();
    ASSERT_TRUE(*gone);
    EXPECT_EQ(VillageScene::sTouchListener, nullptr);
    EntityDefinition* townHall = Config::GetInstance()->GetEntityDefinition(kTownHall);
    // The events the waits were listening for, sent after the scene's destruction. A listener left
    // registered would act on freed memory.
    Send(kMRWEventBuildModeEnded, new MRWEventData<BaseEntity*>(townHall));
    Send(kMRWEventSceneChangingEvent);
    // Unlike a scene change, this ending does not answer with false.
    EXPECT_TRUE(mvClicks.empty());
    CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
    BottomMenuBar::SetHooks(saved);
    TopBar::SetHooks(TopBarHooks());
}

TEST_F(VillageSceneTutorialHooksTest, PortalAndLeaderboardsFingersEndOnTheirOwnEvents)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    // Leaderboards have no icon in this layout; the button counts as present once an icon with tag
    // 202 is in the menu.
    EXPECT_FALSE(scene->HasLeaderboardsButton());
    AddIcon(scene, 151);
    AddIcon(scene, 202);
    EXPECT_TRUE(scene->HasLeaderboardsButton());

    scene->TutorialSuggestOpeningPortalPopup();
    FingerPointer* portal = MapFinger(scene);
    ASSERT_NE(portal, nullptr);
    // The position AddIcon() gave the icon, so the finger points at the icon itself.
    EXPECT_EQ(portal->getPosition(), engine::Vec2(600, 600));
    portal->retain();
    Frames(0.5f);
    EXPECT_EQ(portal->getOpacity(), 255);
    Icon(scene, 151)->activate();
    EXPECT_EQ(mvPopups, std::vector<KVPopupType>{29});
    scene->CloseAllPopups();
    Frames(1.0f);
    // Closing the portal's popup merely shows the finger again. It takes the booster purchase
    // below to end it, and then it is removed at once, without any frames.
    EXPECT_EQ(portal->getOpacity(), 255);
    Send(kMRWEventToolsBoosterBought);
    EXPECT_EQ(portal->getParent(), nullptr);
    portal->release();

    scene->TutorialSuggestOpeningLeaderboardsPopup();
    FingerPointer* leaderboards = MapFinger(scene);
    ASSERT_NE(leaderboards, nullptr);
    leaderboards->retain();
    mvPopups.clear();
    Icon(scene, 202)->activate();
    EXPECT_EQ(mvPopups, std::vector<KVPopupType>{31});
    scene->CloseAllPopups();
    Frames(1.0f);
    // Here the popup's closing is the end, with no event of its own needed.
    EXPECT_EQ(leaderboards->getParent(), nullptr) << "gone with the leaderboards popup";
    leaderboards->release();
}

TEST_F(VillageSceneTutorialHooksTest, AllowingTheCaravanCreatesIt)
{
    VillageScene* scene = RunEntrances();
    ASSERT_NE(scene, nullptr);
    scene->SetCaravanAllowed(false);
    ASSERT_EQ(scene->mpCaravan, nullptr);
    // Set on a scene that is already running. The change of state does not bring the caravan by
    // itself; allowing it makes the scene decide again and create the caravan within the call.
    scene->GetVillageDefinition()->meVillageState = 2;
    scene->SetCaravanAllowed(true);
    EXPECT_TRUE(scene->mbCaravanAllowed);
    EXPECT_NE(scene->mpCaravan, nullptr);
}
