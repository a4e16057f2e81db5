/*
 * Checks the bar at the top of a scene: which groups a mode builds, how they follow the profile,
 * and how they react to popups, purchases, experience and the back button. The base fixture
 * creates the save, the profile and the audio manager, then makes bars on fake scenes; two derived
 * fixtures add scripted hooks for the flow of experience and for leaving a scene. Tests usually
 * change the profile, refresh the bar or send it an event, and read its labels, z orders or
 * sounds. Refresh masks, popup types and sound ids are written as plain numbers.
 */
#include "SceneStage.h"

#include "UI/ConfirmationPopupData.h"
#include "UI/DebugOverlay.h"
#include "UI/KVScaleBar.h"
#include "UI/TopBar.h"
#include "UI/VillagePopupData.h"

#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "UI/FingerPointer.h"
#include "UI/MathHelper.h"
#include "math/Rect.h"
#include "support/BareSave.h"
#include "support/RunningScene.h"

#include "director/Director.h"
#include "scene/MenuItemSprite.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

using engine::Vec2;

namespace {

// A copy of what a shop event carried, kept so that the test can compare it after the event is
// over.
struct Touched
{
    int currency;
    std::string source;
};

} // namespace

// Base fixture of the bar's tests. The hooks are static and outlive a single bar, so both SetUp
// and TearDown clear them; otherwise a lambda from one test could be called in the next with
// captures that no longer exist.
class TopBarTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        // The save exists before the profile is created and is released after the profile is
        // destroyed; keep the two nested this way.
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        AudioManager::Create();
        // These are the sounds the tests listen for: 1 for a pressed button, 21 for coins, 99 for
        // runes and 42 while the experience bar is moving.
        for (int sound : {1, 21, 42, 99})
            AudioManager::GetInstance()->AddSound(sound, "ui_click", 90.0f);
        TopBar::SetHooks({});
        // The developer's tools show, as in a run with the developer menu.
        DebugOverlayHooks overlay;
        overlay.isShown = [] { return true; };
        DebugOverlay::SetHooks(overlay);
    }
    void TearDown() override
    {
        // Hooks go first, because some capture locals of a test that has already returned. The
        // scene comes next, while the audio manager and the profile its nodes may use still exist.
        DebugOverlay::SetHooks({});
        TopBar::SetHooks({});
        SceneStage::TearDown();
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        Profile::Destroy();
        _save.reset();
    }

    // Runs a new fake scene on each call and lets it build the bar, so `_scene` refers to the
    // latest one. A test that makes several bars should finish with one before asking for the
    // next.
    TopBar* makeBar(int mode, VillageDefinition* village = nullptr)
    {
        _scene = runFakeScene();
        _scene->CreateTopBar(mode, village);
        return _scene->GetTopBar();
    }
    static Profile& player() { return *Profile::GetInstance(); }
    static bool playing(int sound) { return AudioManager::GetInstance()->IsSoundPlaying(sound); }
    static void stopSounds() { AudioManager::GetInstance()->StopAllSounds(); }
    static void send(MRWEventType type, IMRWEventData* data = nullptr)
    {
        sendEvent(new MRWEvent("test", type, data));
    }
    // A popup of the type registered on the scene at the next popup z order, announced as the
    // scene announces it; close() takes it off and announces its destruction.
    FakePopup* open(KVPopupType type)
    {
        FakePopup* popup = FakePopup::create(_scene, type);
        // The test's own reference, given back in close(); it keeps the pointer valid while the
        // popup is unregistered and taken off its parent.
        popup->retain();
        // The count is read before this popup is registered: the first popup gets 40, the second
        // 43.
        _scene->GetHudLayer()->addChild(popup, 40 + 3 * _scene->GetOpenPopupsCount());
        _scene->RegisterOpenedPopup(popup);
        send(kMRWEventPopupWillOpen, new MRWEventData<KVPopup*>(popup));
        return popup;
    }
    void close(FakePopup* popup)
    {
        // The popup is unregistered before the event goes out, so a bar that asks the scene during
        // the event no longer finds it. It is released last, because the event still carries its
        // pointer.
        _scene->RemoveOpenedPopup(popup);
        send(kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(popup));
        popup->removeFromParentAndCleanup(true);
        popup->release();
    }
    static std::string text(engine::Label* label) { return label->getString(); }

    std::unique_ptr<testsupport::BareSave> _save;
    FakeScene* _scene = nullptr;
    VillageDefinition _village{2};
};

// Mode 2 gives the back button, coins and runes; mode 0 adds influence with a level badge but no
// progress; mode 1 has the experience bar as well, and the workers if the hook allows them. The
// layout is checked as a chain in which each bar's place follows from the one to its left.
TEST_F(TopBarTest, ModesBuildTheirGroupsBesideTheBarInItsParent)
{
    TopBar* board = makeBar(2);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetGroup(TopBar::kInfluenceGroup), nullptr);
    EXPECT_EQ(board->GetGroup(TopBar::kExperienceGroup), nullptr);
    EXPECT_EQ(board->GetGroup(TopBar::kWorkersGroup), nullptr);
    // Positions of parts that the mode leaves out are answered with (0, 0) and their percentage
    // with 0, so a caller need not test the mode first.
    EXPECT_TRUE(board->GetExperienceBarWorldPosition().equals(Vec2(0, 0)));
    EXPECT_TRUE(board->GetInfluenceIconWorldPosition().equals(Vec2(0, 0)));
    EXPECT_TRUE(board->GetWorkersIconWorldPosition().equals(Vec2(0, 0)));
    EXPECT_FLOAT_EQ(board->GetExperiencePercentage(), 0.0f);
    board->Refresh(0x40 | 0x02 | 0x04, true); // absent parts are skipped

    const float H = kViewSize;
    EXPECT_TRUE(board->mpBackButton->getPosition().equals(Vec2(33, H - 33)));
    // 33 is the centre of the back button, so half its width and a gap of 4 follow: a button 60
    // wide would put the coins at 33 + 30 + 4 = 67.
    const float coinsX = 33 + board->mpBackButton->getContentSize().width / 2 + 4;
    EXPECT_FLOAT_EQ(board->mpCoinsBar->getPositionX(), coinsX);
    EXPECT_FLOAT_EQ(board->mpRunesBar->getPositionX(), coinsX + board->mpCoinsBar->getContentSize().width +
                                                           board->mpCoinsIcon->getContentSize().width / 2 + 4);

    engine::Node* hud = _scene->GetHudLayer();
    for (int group : {TopBar::kBackGroup, TopBar::kCoinsGroup, TopBar::kRunesGroup})
    {
        engine::Node* node = board->GetGroup(static_cast<TopBar::Group>(group));
        ASSERT_NE(node, nullptr);
        // The groups are children of the HUD layer, not of the bar, so that each can have its own
        // z order against the popups.
        EXPECT_EQ(node->getParent(), hud);
        EXPECT_EQ(node->getLocalZOrder(), 30);
    }

    TopBar* kingdom = makeBar(0);
    ASSERT_NE(kingdom->GetGroup(TopBar::kInfluenceGroup), nullptr);
    EXPECT_FLOAT_EQ(kingdom->mpInfluenceBar->getPositionX(),
                    kingdom->mpRunesBar->getPositionX() + kingdom->mpRunesBar->getContentSize().width +
                        kingdom->mpRunesIcon->getContentSize().width / 2 + 4);
    EXPECT_NE(kingdom->mpLevelBadge, nullptr);
    EXPECT_EQ(kingdom->mpExperienceProgress, nullptr);
    EXPECT_EQ(kingdom->GetGroup(TopBar::kWorkersGroup), nullptr);

    TopBarHooks hooks;
    bool workers = false;
    // The lambda captures `workers` by reference, so changing the variable is enough for the next
    // bar to get its workers.
    hooks.allowsWorkers = [&](VillageDefinition*) { return workers; };
    TopBar::SetHooks(hooks);
    TopBar* plain = makeBar(1, &_village);
    EXPECT_EQ(plain->GetGroup(TopBar::kWorkersGroup), nullptr);
    workers = true;
    TopBar* village = makeBar(1, &_village);
    ASSERT_NE(village->GetGroup(TopBar::kWorkersGroup), nullptr);
    ASSERT_NE(village->mpExperienceProgress, nullptr);
    EXPECT_FALSE(village->GetExperienceBarWorldPosition().equals(Vec2(0, 0)));
    EXPECT_EQ(TopBar::GetCurrent(), village);
}

// The groups are siblings of the bar and inherit nothing from it, so the bar itself has to pass on
// its position, its visibility and its removal.
TEST_F(TopBarTest, PositionVisibilityAndRemovalReachEveryGroup)
{
    TopBar* bar = makeBar(1, &_village);
    std::vector<engine::Node*> groups;
    for (int i = 0; i < TopBar::kGroupCount; ++i)
    {
        if (engine::Node* group = bar->GetGroup(static_cast<TopBar::Group>(i)))
            groups.push_back(group);
    }
    // Mode 1 fills all six groups here, although no workers hook is set.
    ASSERT_EQ(groups.size(), 6u);
    bar->setPosition(Vec2(5, -7));
    bar->setVisible(false);
    for (engine::Node* group : groups)
    {
        EXPECT_TRUE(group->getPosition().equals(Vec2(5, -7)));
        EXPECT_FALSE(group->isVisible());
    }
    // The back button itself stays visible inside its hidden menu.
    EXPECT_EQ(bar->GetVisibleElements(), std::vector<engine::Node*>{bar->mpBackButton});
    bar->setVisible(true);
    EXPECT_EQ(bar->GetVisibleElements().size(), 6u);

    engine::Node* hud = _scene->GetHudLayer();
    const auto before = hud->getChildrenCount();
    bar->removeFromParentAndCleanup(true);
    // Seven nodes leave the layer: the six groups and the bar itself.
    EXPECT_EQ(hud->getChildrenCount(), before - 7);
}

TEST_F(TopBarTest, DestroyingAnOlderBarLeavesTheNewerCurrent)
{
    TopBar* older = TopBar::create(nullptr, nullptr, 2);
    older->retain();
    TopBar* newer = TopBar::create(nullptr, nullptr, 2);
    // Creating a bar is enough to make it the current one; it needs no scene and no parent for
    // that.
    EXPECT_EQ(TopBar::GetCurrent(), newer);
    older->release();
    EXPECT_EQ(TopBar::GetCurrent(), newer);
}

// Walks through the mask bits one after another and checks after each step that the named part
// changed while the others kept their text. The second argument turns on the sound and the burst.
TEST_F(TopBarTest, RefreshMaskUpdatesOnlyItsParts)
{
    player().Gold = 7;
    // The coins shown are the sum of both fields, 7 + 5 = 12.
    player().miGoldAdjustment = 5;
    player().Runes = 3;
    player().Influence = 9;
    player().Level = 4;
    player().miCurrentLevelExperience = 100;
    player().miNextLevelExperience = 300;
    player().ExpCurrent = 150;
    // The percentage is cut off, not rounded: 0.259 is shown as +25%.
    player().AddBonusExperience(0.259);
    TopBar* bar = makeBar(1, &_village);
    // Remembered from creation, when the labels have not yet read the profile; the later
    // comparisons show which of them are still untouched.
    const std::string coins = text(bar->mpCoinsLabel);
    const std::string level = text(bar->mpLevelLabel);

    bar->Refresh(0, true);
    // Neither of these two currencies touches the coins or plays their sound, even with the
    // effects switched on.
    bar->RefreshCurrency(kCurrencyNone, true);
    bar->RefreshCurrency(kCurrencyExperience, true);
    EXPECT_EQ(text(bar->mpCoinsLabel), coins);
    EXPECT_FALSE(playing(21));

    bar->Refresh(0x01, false);
    EXPECT_EQ(text(bar->mpCoinsLabel), "12");
    // The mask named the coins alone, so the runes label still reads what both labels read at
    // creation, although the profile has held 3 runes from the start.
    EXPECT_EQ(text(bar->mpRunesLabel), coins);
    EXPECT_FALSE(playing(21));
    bar->RefreshCurrency(kCurrencyRunes, true);
    EXPECT_EQ(text(bar->mpRunesLabel), "3");
    EXPECT_TRUE(playing(99));
    bar->RefreshCurrency(kCurrencyCoins, true);
    EXPECT_TRUE(playing(21));
    EXPECT_EQ(bar->mpCoinsIcon->getChildrenCount(), 1u); // the burst
    // One action for the icon, in addition to the burst added as its child.
    EXPECT_EQ(bar->mpCoinsIcon->getNumberOfRunningActions(), 1);
    bar->RefreshCurrency(kCurrencyInfluence, false);
    EXPECT_EQ(text(bar->mpInfluenceLabel), "9");

    bar->Refresh(0x02 | 0x04, false);
    // 150 lies 50 into a level that runs from 100 to 300, so 50 / 200 gives 25 percent.
    EXPECT_FLOAT_EQ(bar->GetExperiencePercentage(), 25.0f);
    EXPECT_EQ(text(bar->mpExperienceText), "50/200");
    EXPECT_EQ(text(bar->mpBonusLabel), "+25%");

    // The level was 4 before the bar was made and has not changed since, so this refresh leaves
    // the label alone; only after the change to 5 does the same bit write a new text.
    bar->Refresh(0x10, false); // level as at creation
    EXPECT_EQ(text(bar->mpLevelLabel), level);
    player().Level = 5;
    bar->Refresh(0x10, false);
    EXPECT_EQ(text(bar->mpLevelLabel), "5");

    const auto badgeChildren = bar->mpLevelBadge->getChildrenCount();
    // Bit 0x80 stands for the burst over the badge alone, so without effects it does nothing.
    bar->Refresh(0x80, false);
    EXPECT_EQ(bar->mpLevelBadge->getChildrenCount(), badgeChildren);
    bar->Refresh(0x80, true);
    EXPECT_EQ(bar->mpLevelBadge->getChildrenCount(), badgeChildren + 1);
    // The bursts end and go, though the pack's emitters run for good: nothing stays over the
    // level's number or piles up on the coins.
    runFor(1.5f);
    EXPECT_EQ(bar->mpLevelBadge->getChildrenCount(), badgeChildren);
    EXPECT_EQ(bar->mpCoinsIcon->getChildrenCount(), 0u);
}

TEST_F(TopBarTest, ExperienceSpanEdgesNeverDivideByZeroOrWrap)
{
    struct Case
    {
        // Unsigned, as a subtraction that goes below zero would wrap to a huge number instead of
        // turning negative.
        std::uint32_t current, start, next;
        float percent;
        const char* text;
    };
    // The second row has a span of 300 - 300 = 0 and counts as full instead of being divided. In
    // the third, 50 - 100 would wrap, so progress is held at 0.
    const Case cases[] = {{150, 100, 300, 25.0f, "50/200"},
                          {300, 300, 300, 100.0f, "0/0"},
                          {50, 100, 300, 0.0f, "0/200"},
                          {300, 100, 300, 100.0f, "200/200"}};
    TopBar* bar = makeBar(1, &_village);
    for (const Case& c : cases)
    {
        player().ExpCurrent = c.current;
        player().miCurrentLevelExperience = c.start;
        player().miNextLevelExperience = c.next;
        // 6 is 0x02 | 0x04, the two experience bits.
        bar->Refresh(6, false);
        EXPECT_FLOAT_EQ(bar->GetExperiencePercentage(), c.percent) << c.current;
        EXPECT_EQ(text(bar->mpExperienceText), c.text) << c.current;
    }
}

// The burst belongs to the change from locked to unlocked. A refresh of a locked group must leave
// it hidden, and a second refresh after the unlock must not add another burst.
TEST_F(TopBarTest, AJustUnlockedGroupAppearsWithOneLargeBurst)
{
    player().GoldUnlocked = false;
    TopBar* bar = makeBar(2);
    engine::Node* coins = bar->GetGroup(TopBar::kCoinsGroup);
    EXPECT_FALSE(coins->isVisible());
    bar->Refresh(0x01, true);
    EXPECT_FALSE(coins->isVisible());
    const auto children = coins->getChildrenCount();
    player().GoldUnlocked = true;
    bar->Refresh(0x01, true);
    EXPECT_TRUE(coins->isVisible());
    ASSERT_EQ(coins->getChildrenCount(), children + 1);
    engine::Node* large = coins->getChildren().back();
    // The largest int there is, so the burst is drawn above the other children of the group.
    EXPECT_EQ(large->getLocalZOrder(), 2147483647);
    EXPECT_FLOAT_EQ(large->getScale(), 3.0f);
    // The group is already visible now, so the number of children stays the same although effects
    // are asked for.
    bar->Refresh(0x01, true);
    EXPECT_EQ(coins->getChildrenCount(), children + 1);
}

// The shop buttons post an event with a currency and a source and leave the opening to its
// listeners; the influence and gift buttons change the profile directly.
TEST_F(TopBarTest, PlusButtonsPostTheirShopsOrGrant)
{
    EventRecorder recorder({kMRWEventShowPopupForCurrency, kMRWEventHideTopBarTooltips});
    recorder.RegisterForEvents();
    std::vector<Touched> shops;
    // The listener comes back as a raw pointer, and the unique_ptr deletes it when the test ends.
    // It copies the data out because the event is gone by the time the checks run.
    std::unique_ptr<MRWEventListenerFunctional> shopListener(runOnEvent(kMRWEventShowPopupForCurrency, [&](const MRWEvent& event) {
        const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData());
        shops.push_back({data->miValue, data->msText});
        return false;
    }));
    TopBar* bar = makeBar(1, &_village);
    bar->mpCoinsPlus->activate();
    EXPECT_TRUE(playing(1));
    // Silenced between presses, so that the next check hears the next button and not the last one.
    stopSounds();
    bar->mpRunesPlus->activate();
    EXPECT_TRUE(playing(1));
    stopSounds();
    bar->mpExperiencePlus->activate();
    EXPECT_FALSE(playing(1));
    ASSERT_EQ(shops.size(), 3u);
    EXPECT_EQ(shops[0].currency, 1);
    EXPECT_EQ(shops[0].source, "top bar coins");
    EXPECT_EQ(shops[1].currency, 2);
    EXPECT_EQ(shops[1].source, "top bar runes");
    EXPECT_EQ(shops[2].currency, 4);
    EXPECT_EQ(shops[2].source, "top bar xp");
    // Three of the four events are the shops (250). The 319 before the last one hides the
    // tooltips, so of these buttons it is the experience one that clears them before its shop is
    // asked for.
    EXPECT_EQ(recorder.types(), (std::vector<int>{250, 250, 319, 250}));

    bar->mpInfluencePlus->activate();
    // The button grants 100 on the spot and refreshes its own label, with no call to Refresh from
    // the test.
    EXPECT_EQ(player().GetInfluence(), 100);
    EXPECT_EQ(text(bar->mpInfluenceLabel), "100");
    // The gift is pressed with an active village set. The pointer leads to a member of the
    // fixture, so it is cleared again before the fixture goes away.
    player().mpActiveVillage = &_village;
    // The grants grow by 100 with each press: 100, then 200 more makes 300, then 300 more makes
    // 600.
    for (unsigned expected : {100u, 300u, 600u})
    {
        bar->mpExperienceGiftPlus->activate();
        EXPECT_EQ(player().ExpPool, expected);
    }
    player().mpActiveVillage = nullptr;

    TopBar* sceneless = TopBar::create(nullptr, nullptr, 2);
    sceneless->mpCoinsPlus->activate();
    // A bar without a scene has nowhere to open a shop, so the press posts nothing and the count
    // stays at 3.
    EXPECT_EQ(shops.size(), 3u);

    // A player's run has no developer tools: the experience for nothing is not offered.
    DebugOverlay::SetHooks({});
    player().mpActiveVillage = &_village;
    TopBar* players = makeBar(1, &_village);
    ASSERT_NE(players->mpExperienceGiftPlus, nullptr);
    EXPECT_FALSE(players->mpExperienceGiftPlus->isVisible());
    EXPECT_FALSE(players->mpExperienceGiftPlus->isEnabled());
    player().mpActiveVillage = nullptr;
}

// The three buttons that lead to a shop vanish while purchases are locked. The influence button
// grants its amount directly and therefore does not depend on that flag.
TEST_F(TopBarTest, ShopPlusButtonsFollowInAppsButInfluenceDoesNot)
{
    player().InAppsUnlocked = false;
    TopBar* bar = makeBar(1, &_village);
    for (engine::MenuItemSprite* plus : {bar->mpCoinsPlus, bar->mpRunesPlus, bar->mpExperiencePlus})
    {
        EXPECT_FALSE(plus->isEnabled());
        EXPECT_FALSE(plus->isVisible());
    }
    EXPECT_TRUE(bar->mpInfluencePlus->isEnabled());
    player().InAppsUnlocked = true;
    // Setting the flag in the profile is not enough: the buttons return with a refresh whose mask
    // covers their groups.
    bar->Refresh(0x01 | 0x20 | 0x02, false);
    for (engine::MenuItemSprite* plus : {bar->mpCoinsPlus, bar->mpRunesPlus, bar->mpExperiencePlus})
        EXPECT_TRUE(plus->isEnabled() && plus->isVisible());
}

// When a popup opens, the bar lifts the groups that are useful with it to one above the popup and
// remembers the orders they had. Closing goes back one step in that memory, so nested popups must
// be undone last to first.
TEST_F(TopBarTest, PopupsRaiseAndRestoreGroupsInReverseOrder)
{
    TopBar* bar = makeBar(1, &_village);
    FakePopup* entry = open(10);
    // The first popup sits at 40, so its groups rise to 41; the second sits at 43 and lifts its
    // groups to 44.
    const int above = entry->getLocalZOrder() + 1;
    EXPECT_EQ(bar->GetZOrders(), (TopBar::ZOrders{30, above, above, 30, 30, 30}));
    EXPECT_EQ(bar->GetGroup(TopBar::kCoinsGroup)->getLocalZOrder(), above);
    EXPECT_FALSE(bar->mpBackMenu->isEnabled());

    FakePopup* almanac = open(17);
    const int top = almanac->getLocalZOrder() + 1;
    // Type 17 lifts everything but the back button, including coins and runes that type 10 had
    // already raised.
    EXPECT_EQ(bar->GetZOrders(), (TopBar::ZOrders{30, top, top, top, top, top}));

    close(almanac);
    // Back to 41 and not to 30, because the lower popup is still open and needs its two groups on
    // top. The back menu stays disabled for the same reason.
    EXPECT_EQ(bar->GetZOrders(), (TopBar::ZOrders{30, above, above, 30, 30, 30}));
    EXPECT_TRUE(bar->IsRefreshPending());
    EXPECT_FALSE(bar->mpBackMenu->isEnabled());
    close(entry);
    EXPECT_EQ(bar->GetZOrders(), (TopBar::ZOrders{30, 30, 30, 30, 30, 30}));
    EXPECT_TRUE(bar->mpBackMenu->isEnabled());
}

// Which + buttons are blocked depends on the popup: the first three types stop coins and runes, 37
// stops influence too, and 47 stops none. The bar is shared by all rows, so a button left disabled
// by one of them would show up in the next.
TEST_F(TopBarTest, PlusButtonsAreDisabledUnderTheirPopupsUntilTheLastCloses)
{
    struct Case
    {
        KVPopupType type;
        bool coins, runes, influence;
    };
    const Case cases[] = {{10, false, false, true}, {48, false, false, true}, {13, false, false, true},
                          {37, false, false, false}, {47, true, true, true}};
    TopBar* bar = makeBar(1, &_village);
    for (const Case& c : cases)
    {
        FakePopup* popup = open(c.type);
        EXPECT_EQ(bar->mpCoinsPlus->isEnabled(), c.coins) << c.type;
        EXPECT_EQ(bar->mpRunesPlus->isEnabled(), c.runes) << c.type;
        EXPECT_EQ(bar->mpInfluencePlus->isEnabled(), c.influence) << c.type;
        close(popup);
        // Closing must bring back all three buttons, also those the popup had not touched.
        EXPECT_TRUE(bar->mpCoinsPlus->isEnabled() && bar->mpRunesPlus->isEnabled() &&
                    bar->mpInfluencePlus->isEnabled())
            << c.type;
    }
}

// A popup can be announced twice but is destroyed once. If each announcement saved the z orders
// again, one saved set would be left over and the groups would stay raised after the last popup
// had closed.
TEST_F(TopBarTest, APopupReShownAfterATemporaryHideLeavesNoRaisedGroups)
{
    TopBar* bar = makeBar(1, &_village);
    FakePopup* entry = open(10);
    FakePopup* hider = open(20);
    // The lower popup, shown again once the hider has gone, is announced a second time.
    _scene->RemoveOpenedPopup(hider);
    send(kMRWEventPopupWillOpen, new MRWEventData<KVPopup*>(entry));
    send(kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(hider));
    hider->removeFromParentAndCleanup(true);
    hider->release();
    EXPECT_EQ(bar->GetGroup(TopBar::kCoinsGroup)->getLocalZOrder(), entry->getLocalZOrder() + 1);
    close(entry);
    EXPECT_FALSE(_scene->HasOpenPopups());
    EXPECT_EQ(bar->GetGroup(TopBar::kCoinsGroup)->getLocalZOrder(), 30);
    // No saved set may remain once the scene has no open popup.
    EXPECT_EQ(bar->GetZOrderStackSize(), 0u);
}

TEST_F(TopBarTest, RefreshEventsCarryTheirMasks)
{
    TopBar* bar = makeBar(1, &_village);
    player().Gold = 40;
    send(kMRWEventUpdateTopBar, new ActionIntBoolData(0x01, false));
    EXPECT_EQ(text(bar->mpCoinsLabel), "40");
    player().Runes = 8;
    player().ExpCurrent = 50;
    player().miNextLevelExperience = 100;
    // This event has no payload: the bar itself picks the runes and the experience for refreshing,
    // two of the groups whose + button follows the purchase flag.
    send(kMRWEventLockInAppsButton);
    EXPECT_EQ(text(bar->mpRunesLabel), "8");
    EXPECT_EQ(text(bar->mpExperienceText), "50/100");
}

// Locking and unlocking act on a change of state and do nothing when repeated. That matters
// because the menu's own switch can be set in between, and a repeated lock must not overwrite it.
TEST_F(TopBarTest, BackButtonLockActsOnlyOnAChange)
{
    TopBar* bar = makeBar(1, &_village);
    bar->update(0); // nothing pending: clears nothing yet, the pool answers 0
    bar->UnlockBackButton();
    EXPECT_TRUE(bar->mpBackMenu->isEnabled());
    bar->LockBackButton();
    EXPECT_TRUE(bar->IsBackButtonLocked());
    EXPECT_FALSE(bar->mpBackMenu->isEnabled());
    // Switched on by hand while locked: had the next LockBackButton() acted a second time, the
    // menu would be disabled again.
    bar->SetBackButtonEnabled(true);
    bar->LockBackButton(); // already locked: the menu stays as set
    EXPECT_TRUE(bar->mpBackMenu->isEnabled());
    bar->UnlockBackButton();
    EXPECT_FALSE(bar->IsBackButtonLocked());
    // Unlocking asks for a new look at the experience, so the flag is set although nothing in the
    // profile has changed.
    EXPECT_TRUE(bar->IsRefreshPending());
}

// Fixture for the experience that flows into the bar frame by frame. The rules of the game are
// replaced by a list of answers that advanceExperience hands out one per call, and the amounts the
// bar passes in are recorded, so a test controls each frame and sees whether the hook was called
// at all.
class TopBarFlowTest : public TopBarTest
{
protected:
    void SetUp() override
    {
        TopBarTest::SetUp();
        TopBarHooks hooks;
        hooks.isVillageScene = [](KVScene*) { return true; };
        hooks.isVillageEditing = [this](KVScene*) { return editing; };
        hooks.advanceExperience = [this](float step) {
            amounts.push_back(step);
            // An empty list answers 0, which the bar takes as nothing more to add; it also keeps
            // front() from being called on an empty vector.
            if (answers.empty())
                return 0;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        hooks.saveVillage = [this](KVScene*) { saves.push_back("village"); };
        hooks.getUnseenSpecialOffers = [this] { return offers; };
        TopBar::SetHooks(hooks);
        // Rows for the popups the bar may ask for in this flow, so that the scene can create or
        // queue them.
        for (KVPopupType type : {1, 6, 11, 17, 38})
            addFakeRow(type);
        // Made last, because the scene runs from here on and its bar may call the hooks.
        bar = makeBar(1, &_village);
    }

    TopBar* bar = nullptr;
    bool editing = false;
    std::vector<std::string> saves;
    std::vector<InAppDefinition*> offers;
    std::vector<int> answers; // one per frame, then 0
    std::vector<float> amounts;
};

TEST_F(TopBarFlowTest, AnswersMoveTheBarFrameByFrame)
{
    player().miNextLevelExperience = 100;
    player().ExpCurrent = 10;
    // Answer 1 means that experience was added and starts the moving sound; 0 ends the movement
    // and stops the sound, while the bar goes on looking for more in later frames.
    answers = {1, 1, 0};
    tick(0.02f);
    EXPECT_TRUE(playing(42));
    EXPECT_EQ(text(bar->mpExperienceText), "10/100");
    tick(0.02f);
    tick(0.02f);
    EXPECT_FALSE(playing(42));
    EXPECT_TRUE(bar->IsRefreshPending());

    editing = true;
    // While the village is being edited the hook must not be called, so the number of recorded
    // amounts stands still; the request stays pending and is taken up after the editing.
    const auto calls = amounts.size();
    tick(0.02f);
    EXPECT_EQ(amounts.size(), calls);
    EXPECT_TRUE(bar->IsRefreshPending());
    editing = false;

    // Answer 3 fills the bar to 100 percent whatever the profile holds and hides the counter.
    answers = {3};
    tick(0.02f);
    EXPECT_FLOAT_EQ(bar->GetExperiencePercentage(), 100.0f);
    EXPECT_FALSE(bar->mpExperienceText->isVisible());
}

TEST_F(TopBarFlowTest, ALevelUpSavesOnceAndQueuesLevelUpBeforeEachOffer)
{
    // Two distinct non-null values that lead to no object, so nothing in this test may read
    // through them.
    InAppDefinition* first = reinterpret_cast<InAppDefinition*>(0x10);
    InAppDefinition* second = reinterpret_cast<InAppDefinition*>(0x20);
    offers = {first, second};
    addFakeRow(20); // something on top so that the level-up queues
    ASSERT_TRUE(_scene->TryToAddPopup(20, nullptr, false));
    // Gives the popup time to finish opening before the level-up is answered.
    runFor(0.6f);
    answers = {2};
    // The bar's update is called directly, so exactly one frame is handled and the popups queued
    // by it can be looked at before the scheduler moves on.
    bar->update(0.02f);
    EXPECT_EQ(saves, (std::vector<std::string>{"village"}));
    // Answer 2, the level-up, stops the flow: nothing is pending and the sound is silent while the
    // popups wait.
    EXPECT_FALSE(bar->IsRefreshPending());
    EXPECT_FALSE(playing(42));
    EXPECT_TRUE(_scene->IsPopupQueued(6));
    EXPECT_TRUE(_scene->IsPopupQueued(38));
}

TEST_F(TopBarFlowTest, ALockedBarWithAnEmptyPoolQueuesTheEndOnce)
{
    int shown = 0;
    // Takes the place of the plain row for type 11, to count the popups and to check that the
    // payload is village data.
    KVScene::SetPopupCreator(11, [&](KVScene& scene, KVPopupType, PopupData* payload) {
        ++shown;
        EXPECT_NE(dynamic_cast<VillagePopupData*>(payload), nullptr);
        KVPopupCreation creation;
        creation.popup = FakePopup::create(&scene, 11);
        return creation;
    });
    // Locked with an empty pool, the bar has nothing left to pour in, so it asks for popup 11
    // instead of calling the experience hook.
    bar->LockBackButton();
    player().ExpPool = 0;
    bar->update(0.02f);
    bar->update(0.02f);
    // The first update cleared the pending flag, so the second finds no work and does not ask for
    // the popup again.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(bar->IsRefreshPending());
    EXPECT_TRUE(amounts.empty());

    player().ExpPool = 40;
    // Unlocking sets the pending flag again, and the lock that follows puts the bar back into the
    // state under test, this time with 40 in the pool.
    bar->UnlockBackButton();
    bar->LockBackButton();
    answers = {1};
    bar->update(0.02f);
    ASSERT_EQ(amounts.size(), 1u);
    // A locked bar hands over the whole pool in one step, not a share for the 0.02 seconds of the
    // frame.
    EXPECT_FLOAT_EQ(amounts[0], 40.0f);
}

// Under popup 17 an update drops the pending work instead of keeping it, so the close has to set
// it again or the bar would stay out of date.
TEST_F(TopBarFlowTest, AShopOrAlmanacOpenClearsPending)
{
    FakePopup* almanac = open(17);
    bar->update(0.02f);
    EXPECT_FALSE(bar->IsRefreshPending());
    close(almanac);
    EXPECT_TRUE(bar->IsRefreshPending());
}

// Fixture for the back button. `kind` tells the hooks which scene the bar is on, so one fake scene
// can play a board, a village or a kingdom. The ways out are recorded as words in `exits` instead
// of being taken.
class TopBarBackTest : public TopBarTest
{
protected:
    void SetUp() override
    {
        TopBarTest::SetUp();
        TopBarHooks hooks;
        hooks.isBoardScene = [this](KVScene*) { return kind == 'b'; };
        hooks.isVillageScene = [this](KVScene*) { return kind == 'v'; };
        hooks.isKingdomScene = [this](KVScene*) { return kind == 'k'; };
        hooks.isPlayerOnCaravan = [this] { return caravan; };
        hooks.getRulesetKind = [this](KVScene*) { return rulesetKind; };
        hooks.finishBoard = [this](KVScene*, bool a, bool b, bool c) {
            // The three flags become digits in the order of the arguments, so "finish 001" means
            // that the last one alone was true.
            exits.push_back(std::string("finish ") + (a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0"));
        };
        hooks.showBoardFinishedPopup = [this](KVScene*) { exits.push_back("result"); };
        hooks.leaveVillage = [this](KVScene*, bool toMainMenu) {
            exits.push_back(toMainMenu ? "main menu" : "kingdom");
        };
        hooks.leaveKingdomToMainMenu = [this](KVScene*) { exits.push_back("main menu"); };
        TopBar::SetHooks(hooks);
    }

    char kind = 'b';
    bool caravan = false;
    int rulesetKind = 0;
    std::vector<std::string> exits;
};

// Leaving a board goes through a confirmation popup. Its creator is replaced to catch the texts
// and callbacks, so the test can check what is asked and then give the answer itself.
TEST_F(TopBarBackTest, ABoardAsksFirstAndLeavesOnYes)
{
    struct Asked
    {
        std::string header, text, yes;
        std::function<void()> onYes, onNo;
    };
    std::unique_ptr<Asked> asked;
    KVScene::SetPopupCreator(20, [&](KVScene& scene, KVPopupType, PopupData* payload) {
        // The strings and callbacks are copied, so the answer can be given later without relying
        // on the payload's lifetime.
        if (auto* data = dynamic_cast<ConfirmationPopupData*>(payload))
            asked.reset(
                new Asked{data->msHeader, data->msText, data->msYesLabel, data->mYesCallback, data->mNoCallback});
        KVPopupCreation creation;
        creation.popup = FakePopup::create(&scene, 20);
        return creation;
    });
    makeBar(2);
    for (int kindOfRuleset : {0, 4})
    {
        rulesetKind = kindOfRuleset;
        TopBar::BackCallback(nullptr);
        // Time for the confirmation to open; `asked` is filled when its creator runs.
        runFor(0.6f);
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->yes, LocalisationManager::GetInstance()->GetString("leave_ok_button"));
        EXPECT_EQ(asked->header, LocalisationManager::GetInstance()->GetString("leave_board_h"));
        // A village's board is kept; a royal quest's is played once.
        EXPECT_EQ(asked->text,
                  LocalisationManager::GetInstance()->GetString(kindOfRuleset == 4 ? "sq_leave_board_t" : "leave_board_t"));
        // The list is not cleared between rounds, so the second round starts with the one exit
        // left by the first.
        EXPECT_EQ(exits.size(), kindOfRuleset == 0 ? 0u : 1u); // nothing before the answer
        asked->onYes();
        runFor(1.0f);
        support::drainAutoreleasePool();
        EXPECT_FALSE(_scene->HasOpenPopups());
        // Emptied so that the next round's assertion proves a new popup and not the old one.
        asked.reset();
    }
    // The ruleset decides the way out: kind 0 finishes the board, and kind 4 shows the result.
    EXPECT_EQ(exits, (std::vector<std::string>{"finish 001", "result"}));

    TopBar::BackCallback(nullptr);
    runFor(0.6f);
    ASSERT_NE(asked, nullptr);
    asked->onNo();
    runFor(1.0f);
    support::drainAutoreleasePool();
    EXPECT_FALSE(_scene->HasOpenPopups());
    // A "no" closes the popup and leaves the two earlier exits as they were.
    EXPECT_EQ(exits.size(), 2u);
}

// One press takes the player from the board or the village to the place above, and from the
// kingdom to the main menu. A scene of an unknown kind goes nowhere, but the button still sounds.
TEST_F(TopBarBackTest, EachSceneLeavesOneStepUp)
{
    struct Case
    {
        char kind;
        bool caravan;
        int villageOneStatus;
        std::vector<std::string> exits;
    };
    // On the caravan a board is left at once, without the question that the test above has to
    // answer. The village row sets village one's status to 1 and expects the kingdom, not the main
    // menu.
    const Case cases[] = {{'b', true, 0, {"finish 001"}}, {'v', false, 1, {"kingdom"}},
                          {'k', false, 0, {"main menu"}}, {'x', false, 0, {}}};
    makeBar(1, &_village);
    for (const Case& c : cases)
    {
        kind = c.kind;
        caravan = c.caravan;
        player().SetVillageStatus(1, c.villageOneStatus);
        exits.clear();
        // Without this the sound of an earlier row could satisfy the check at the end of this one.
        stopSounds();
        TopBar::BackCallback(nullptr);
        EXPECT_EQ(exits, c.exits) << c.kind;
        EXPECT_TRUE(playing(1));
    }
}

// A map plays the part of the tooltip registry. The bar registers a tooltip when its group becomes
// visible, leaves out locked groups and takes all of them back when it is hidden.
TEST_F(TopBarTest, TooltipsAreRegisteredOnceForVisiblePartsAndDroppedWhenHidden)
{
    std::map<int, TopBarTooltip> registered;
    std::vector<int> unregistered;
    TopBarHooks hooks;
    hooks.isTooltipRegistered = [&](int id) { return registered.count(id) > 0; };
    hooks.registerTooltip = [&](const TopBarTooltip& tooltip) { registered[tooltip.id] = tooltip; };
    hooks.unregisterTooltip = [&](int id) {
        unregistered.push_back(id);
        registered.erase(id);
    };
    bool early = true;
    hooks.isEarlyGame = [&] { return early; };
    TopBar::SetHooks(hooks);
    player().InfluenceUnlocked = false;
    TopBar* bar = makeBar(1, &_village);
    EXPECT_EQ(registered.size(), 2u); // workers and experience; influence is hidden
    EXPECT_EQ(registered.count(1), 0u);

    const TopBarTooltip& workers = registered.at(2);
    EXPECT_EQ(workers.directions, (std::vector<int>{2, 3, 1, 0}));
    // The area starts at the corner of the workers' bar and takes in half of the icon's width and
    // its full height. It is worked out in the bar's own coordinates and then converted, because
    // tooltips are placed in world space.
    engine::Rect expected(bar->mpWorkersBar->getBoundingBox().origin.x, bar->mpWorkersBar->getBoundingBox().origin.y,
                          bar->mpWorkersBar->getContentSize().width +
                              bar->mpWorkersIcon->getContentSize().width / 2,
                          bar->mpWorkersIcon->getContentSize().height);
    ConvertRectToWorldSpace(bar->mpWorkersBar, expected);
    EXPECT_FLOAT_EQ(workers.x, expected.origin.x);
    EXPECT_FLOAT_EQ(workers.y, expected.origin.y);
    EXPECT_FLOAT_EQ(workers.width, expected.size.width);
    EXPECT_FLOAT_EQ(workers.height, expected.size.height);
    EXPECT_EQ(registered.at(3).extraNode, nullptr); // no timed bonus running

    player().InfluenceUnlocked = true;
    bar->Refresh(0x40, false); // the group appears and registers its tooltip
    ASSERT_EQ(registered.count(1), 1u);
    auto key = [](const char* name) { return LocalisationManager::GetInstance()->GetString(name); };
    EXPECT_EQ(registered.at(1).firstLine(), key("tooltip_influence_1_1"));
    // The text is looked up when it is asked for, so the registered tooltip follows the stage of
    // the game without being registered again.
    early = false;
    EXPECT_EQ(registered.at(1).firstLine(), key("tooltip_influence_2_1"));

    bar->setVisible(false);
    EXPECT_TRUE(registered.empty());
    // Dropped in order of id, including the influence tooltip that was registered later than the
    // other two.
    EXPECT_EQ(unregistered, (std::vector<int>{1, 2, 3}));
    TopBar::SetHooks({}); // the bar outlives the recorders
}

TEST_F(TopBarTest, InfluencePointerSitsAtTheIconAndFades)
{
    TopBar* bar = makeBar(1, &_village);
    EXPECT_FALSE(bar->HasInfluencePointer());
    bar->ShowInfluencePointer();
    ASSERT_TRUE(bar->HasInfluencePointer());
    // The pointer is added to the scene, not to the bar or its HUD layer, and is found there by
    // its tag.
    engine::Node* pointer = _scene->getChildByTag(TopBar::kInfluencePointerTag);
    EXPECT_EQ(pointer->getLocalZOrder(), 2147483647);
    EXPECT_TRUE(pointer->getPosition().equals(bar->GetInfluenceIconWorldPosition() + Vec2(-5, 0)));
    runFor(0.5f);
    EXPECT_EQ(pointer->getOpacity(), 255);
    // Hiding starts one action on the hand; taking the pointer out of the scene is the job of
    // RemoveInfluencePointer.
    bar->HideInfluencePointer();
    EXPECT_EQ(static_cast<FingerPointer*>(pointer)->getHand()->getNumberOfRunningActions(), 1);
    bar->RemoveInfluencePointer();
    EXPECT_FALSE(bar->HasInfluencePointer());
}

// A timed bonus replaces the percentage label with a star and an "x2", and its end brings the
// label back. Outside a village the same event must leave the bar unchanged.
TEST_F(TopBarTest, TimedBonusSwapsTheFillOnlyInAVillage)
{
    TopBarHooks hooks;
    bool village = false;
    hooks.isVillageScene = [&](KVScene*) { return village; };
    TopBar::SetHooks(hooks);
    TopBar* bar = makeBar(1, &_village);
    ASSERT_NE(bar->mpBonusLabel, nullptr);
    send(kMRWEventXPBonusAdded);
    EXPECT_NE(bar->mpBonusLabel, nullptr);
    village = true;
    send(kMRWEventXPBonusAdded);
    // The pointer itself becomes null, so code that uses this label has to check it first.
    EXPECT_EQ(bar->mpBonusLabel, nullptr);
    ASSERT_NE(bar->mpBonusStar, nullptr);
    EXPECT_EQ(text(bar->mpX2Label), "x2");
    send(kMRWEventXPBonusFinished);
    EXPECT_EQ(bar->mpBonusStar, nullptr);
    EXPECT_EQ(bar->mpX2Label, nullptr);
    EXPECT_NE(bar->mpBonusLabel, nullptr);
    // The hook refers to the local `village`, so it is removed before that variable goes out of
    // scope.
    TopBar::SetHooks({});
}

// Compares boxes in world space, since the icons, buttons and labels need not have the same
// parent. A button may cover at most a quarter of its icon, and an amount of nine digits may not
// run out past the left end of its bar.
TEST_F(TopBarTest, CurrencyPlusButtonsLeaveTheirIconsAndLargeAmountsStayOnTheirBars)
{
    player().GoldUnlocked = player().RunesUnlocked = player().InfluenceUnlocked = true;
    player().Gold = 123456789;
    TopBar* bar = makeBar(1, &_village);
    bar->RefreshAll(false);
    support::stepFrame(); // places the nodes for their new sizes
    const auto worldBox = [](engine::Node* node) {
        const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    const std::pair<engine::Sprite*, engine::MenuItemSprite*> groups[] = {
        {bar->mpCoinsIcon, bar->mpCoinsPlus}, {bar->mpRunesIcon, bar->mpRunesPlus},
        {bar->mpInfluenceIcon, bar->mpInfluencePlus}};
    for (const auto& [icon, plus] : groups)
    {
        const engine::Rect a = worldBox(icon);
        const engine::Rect b = worldBox(plus);
        const float overlapWidth = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float overlapHeight = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        // Boxes that lie apart give a negative overlap, which is raised to 0. Without that, two
        // negative sides such as -3 and -4 would multiply to 12 and look like a real overlap.
        const float covered = std::max(0.0f, overlapWidth) * std::max(0.0f, overlapHeight);
        EXPECT_LE(covered, 0.25f * a.size.width * a.size.height);
    }
    ASSERT_EQ(bar->mpCoinsLabel->getString(), "123456789");
    const engine::Rect amount = worldBox(bar->mpCoinsLabel);
    EXPECT_GE(amount.getMinX(), worldBox(bar->mpCoinsBar).getMinX());
}

TEST_F(TopBarTest, TheExperienceBarKeepsItsCounterClear)
{
    const auto worldBox = [](engine::Node* node) {
        const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 high =
            node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        const float width = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float height = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        return std::max(0.0f, width) * std::max(0.0f, height);
    };
    // The widest counter a player meets, with and without a bonus to show.
    player().miCurrentLevelExperience = 0;
    player().miNextLevelExperience = 99999;
    player().ExpCurrent = 88888;
    for (double bonus : {0.0, 1.25})
    {
        SCOPED_TRACE(bonus);
        // Set directly and not added, so the bonus of one round does not carry over into the next.
        player().mfBonusExperience = bonus;
        TopBar* bar = makeBar(1, &_village);
        bar->RefreshAll(false);
        support::stepFrame();
        // The level starts at 0, so the counter shows both profile values in full, five digits on
        // each side.
        ASSERT_EQ(text(bar->mpExperienceText), "88888/99999");
        EXPECT_EQ(bar->mpBonusLabel->isVisible(), bonus > 0) << "no \"+0%\"";
        const engine::Rect counter = worldBox(bar->mpExperienceText);
        const engine::Rect fill = worldBox(bar->mpExperienceFill);
        const engine::Rect shop = worldBox(bar->mpExperiencePlus);
        const engine::Rect gift = worldBox(bar->mpExperienceGiftPlus);
        // Touching edges give an overlap of exactly 0, so the buttons may stand right against the
        // fill.
        EXPECT_EQ(overlap(shop, fill), 0.0f) << "the shop's + on the fill";
        EXPECT_EQ(overlap(gift, fill), 0.0f) << "the gift's + on the fill";
        EXPECT_EQ(overlap(shop, gift), 0.0f) << "the two + side by side";
        // The label's box is taller than its figures: a sliver of it may pass under a "+".
        const float tenth = 0.1f * counter.size.width * counter.size.height;
        EXPECT_LE(overlap(shop, counter), tenth);
        EXPECT_LE(overlap(gift, counter), tenth);
        if (bonus > 0)
        {
            EXPECT_EQ(text(bar->mpBonusLabel), "+125%");
            const engine::Rect label = worldBox(bar->mpBonusLabel);
            EXPECT_EQ(overlap(label, fill), 0.0f) << "the bonus beside the fill";
            // The label grows with its figures, and even "+125%" must not reach out past the left
            // end of the bar.
            EXPECT_GE(label.getMinX(), worldBox(bar->mpExperienceBar).getMinX());
        }
    }
}
