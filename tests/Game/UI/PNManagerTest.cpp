/*
 * Drives the notification queue through its public calls and through posted events, then checks
 * which banner shows, which entries wait and which payloads are deleted. The fixture replaces the
 * queue's collaborators with hooks that read and record in its own fields, so a test sets a field,
 * acts, and looks at the fake banner, the recorded calls or the recorded events. Showing needs a
 * scene that has been announced by the scene-changed event and that allows notifications; many
 * tests refuse them first to fill the queue, then allow them. Fake banners do not end by
 * themselves, so a test must finish each hide before the next entry can come up.
 */
#include "SceneStage.h"

#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/DialogDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/ChallengeNotificationData.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayAdRewardDialogNotificationData.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/IntData.h"
#include "UI/PNManager.h"
#include "UI/SocialNotificationData.h"
#include "UI/StringData.h"
#include "UI/WorkerBoughtNotifData.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts CountedData payloads only; challenge, dialog and other payloads leave it unchanged. It is
// global because the destructor has no fixture to report to, so SetUp has to zero it for the
// absolute numbers in the tests to hold.
int gPayloadsDeleted = 0;

// Being an IntData, it lets the buildBanner hook copy its number into the banner, while the
// destructor shows when the queue let go of the payload.
class CountedData : public IntData
{
public:
    explicit CountedData(std::int32_t value) : IntData(value) {}
    ~CountedData() override { ++gPayloadsDeleted; }
};

// A banner without animations: the test ends its show and hide.
class FakeBanner : public Notification
{
public:
    static FakeBanner* create(NotificationType type, std::int32_t value)
    {
        auto* banner = new FakeBanner(type, value);
        banner->init();
        // The caller gets a banner it does not own: unless a scene or a retain holds it, the pool
        // frees it later.
        banner->autorelease();
        return banner;
    }
    // The number copied from the payload, which stays readable after the payload is deleted. It is
    // -1 when the payload is not an IntData.
    std::int32_t value;
    int hides = 0;
    void Hide() override
    {
        Notification::Hide();
        ++hides;
    }

private:
    FakeBanner(NotificationType type, std::int32_t v) : Notification(type), value(v) {}
};

// A scene whose banner answers the test sets.
class BannerScene : public KVScene
{
public:
    static BannerScene* create(int sceneType)
    {
        auto* scene = new BannerScene(sceneType);
        scene->init();
        scene->RegisterForEvents();
        scene->autorelease();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    // The default of -2 matches none of the types used here, so a scene accepts everything until a
    // test names one type to refuse. The popup check below works the same way.
    bool CanShowNotificationType(int type) override { return type != refusedType; }
    bool CanSceneShowPopup(KVPopupType type, PopupData*, bool) override { return type != refusedPopup; }
    int refusedType = -2;
    KVPopupType refusedPopup = -2;

private:
    explicit BannerScene(int sceneType) : KVScene(sceneType) {}
};

class PNManagerTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        // The counter outlives each fixture object, so without this the counts of one test would
        // run on into the next.
        gPayloadsDeleted = 0;
        engine::clearShownMessageBoxes();
        // The hooks are installed before the manager is created. Most capture this and read the
        // fixture's fields at call time, so a test can change a field later and the next call sees
        // it.
        PNManagerHooks hooks;
        hooks.buildBanner = [this](NotificationType type, PopupData* data) -> Notification* {
            ++built[type];
            auto* number = dynamic_cast<IntData*>(data);
            return FakeBanner::create(type, number == nullptr ? -1 : number->miValue);
        };
        hooks.buildAchievementBanner = [](AchievementDefinition* achievement) -> Notification* {
            // The achievement's id becomes the banner's value, which is how a test tells two
            // achievement banners apart. This hook does not add to built.
            return FakeBanner::create(1001, achievement->miId);
        };
        // An id missing from the map gives null; the tests with ids 41 and 42 depend on that to
        // reach the message boxes.
        hooks.findChallenge = [this](std::int32_t id) { return challenges.count(id) ? challenges[id].get() : nullptr; };
        // A copy of the hook above, so ordinary and endless challenges are looked up in the same
        // map.
        hooks.findEndlessChallenge = hooks.findChallenge;
        // Ids below 100 count as village challenges: 5 and 6 do, 500 does not.
        hooks.isVillageChallenge = [](const ChallengeDefinition* c) { return c->GetId() < 100; };
        hooks.getChallengeState = [](const ChallengeDefinition*) { return 3; };
        hooks.getCompletedVillageChallengeCount = [this] { return completedChallenges; };
        hooks.setAlmanacTabState = [this](std::int32_t tab, std::int32_t slot, bool value) {
            almanacStates.push_back({tab, slot, value ? 1 : 0});
        };
        hooks.saveProfile = [this] { ++saves; };
        hooks.getAlmanacLeftTab = [](engine::Node*) { return 2; };
        // One field drives this hook and the three below, so turning it off closes these
        // conditions together and does not show which of them held an event back.
        hooks.canShowLeaderboardsIcon = [this] { return socialSwitches; };
        hooks.presentsEnabled = [this] { return socialSwitches; };
        hooks.royalQuestsEnabled = [this] { return socialSwitches; };
        hooks.serverEnabled = [this] { return socialSwitches; };
        // Unsorted and with "b" twice on purpose: the social test expects a, b, c, so the sorting
        // and the removal of duplicates must happen on the queue's side.
        hooks.getNewPresentSenders = [] { return std::vector<std::string>{"b", "a", "b", "c"}; };
        PNManager::SetHooks(hooks);
        for (std::int32_t id : {5, 6, 500})
            challenges[id] = std::make_unique<ChallengeDefinition>(id);
        PNManager::Create();
        // The tests see 227 when a regular banner shows, 228 when the last one is gone, 237 with a
        // 1004 banner and 204 when an autocollect run starts.
        recorder = std::make_unique<EventRecorder>(std::vector<int>{227, 228, 237, 204});
        recorder->RegisterForEvents();
    }
    void TearDown() override
    {
        recorder.reset();
        PNManager::Destroy();
        // The hooks hold a pointer to this fixture, so they must be cleared before it goes away,
        // and after the manager that uses them is destroyed.
        PNManager::SetHooks({});
        SceneStage::TearDown();
    }

    // Fetches the instance on each call, so it stays right in tests that destroy and recreate the
    // manager. It must not be called between those two steps, when there is nothing to
    // dereference.
    static PNManager& queue() { return *PNManager::GetInstance(); }

    BannerScene* enterScene(int sceneType = 2, bool allowed = true)
    {
        BannerScene* scene = BannerScene::create(sceneType);
        support::runScene(scene);
        // The permission is set before the event goes out, because the manager may show a waiting
        // entry as soon as it hears of the scene. With allowed set to false, a test can fill the
        // queue without a banner coming up.
        scene->SetNotificationsAllowed(allowed);
        sendEvent(new MRWEvent("Scene changed event", kMRWEventSceneChangedEvent, new MRWEventData<KVScene*>(scene)));
        return scene;
    }
    // The cast holds only while the fixture's buildBanner hook is installed; a test that removes
    // the hook must use GetCurrentNotification instead.
    static FakeBanner* current() { return static_cast<FakeBanner*>(queue().GetCurrentNotification()); }
    // Ends the showing banner's hide as its animation would.
    static void hideCurrent()
    {
        // A failed ASSERT leaves this helper only, not the test that called it, so the calling
        // test runs on after the failure is recorded.
        ASSERT_NE(current(), nullptr);
        current()->OnHideFinished();
    }
    // The values of the banners shown one after another until the queue is empty.
    std::vector<std::int32_t> drain()
    {
        std::vector<std::int32_t> order;
        // Relies on each finished hide either bringing up the next entry or leaving no banner.
        // Entries that are dropped on the way up leave no value in the result, and entries that
        // are held back end the loop while still queued.
        while (current() != nullptr)
        {
            order.push_back(current()->value);
            hideCurrent();
        }
        return order;
    }
    KVPopup* openPopup(KVScene* scene, KVPopupType type)
    {
        FakePopup* popup = FakePopup::create(scene, type);
        // Attached and registered directly rather than through TryToAddPopup, so the popup is open
        // at once and never waits in the scene's popup queue.
        scene->GetHudLayer()->addChild(popup, 40, KVScene::kPopupTag);
        scene->RegisterOpenedPopup(popup);
        return popup;
    }
    static std::vector<NotificationType> queuedTypes()
    {
        std::vector<NotificationType> types;
        // Lists waiting entries in the order they would come up. The banner on screen has already
        // left the queue and is not among them.
        for (const PNManager::Entry& entry : queue().GetQueuedEntries())
            types.push_back(entry.type);
        return types;
    }
    static void post(int type, IMRWEventData* data = nullptr) { sendEvent(new MRWEvent("test event", type, data)); }

    // Calls of the buildBanner hook by type. An empty map proves that dropped entries never
    // reached the builder.
    std::map<NotificationType, int> built;
    // Owns the definitions, while the payloads get bare pointers to them, so the map has to
    // outlive what is queued. TearDown destroys the manager before the fixture's fields go.
    std::map<std::int32_t, std::unique_ptr<ChallengeDefinition>> challenges;
    std::vector<std::vector<int>> almanacStates;
    int saves = 0;
    int completedChallenges = 0;
    bool socialSwitches = true;
    std::unique_ptr<EventRecorder> recorder;
};

TEST_F(PNManagerTest, PrioritiesFollowTheTable)
{
    const std::map<NotificationType, std::int32_t> expected = {
        {1000, 2147483647}, {1001, 0},  {1002, 40},  {1003, 150}, {1004, 50}, {1005, -1}, {1006, -1},
        {1007, 100},        {1008, -1}, {1009, -1},  {1010, -1},  {1011, -1}, {1012, -1}, {4242, -1}};
    for (const auto& [type, priority] : expected)
        EXPECT_EQ(PNManager::GetPriority(type), priority) << type;
    // The two tags must differ because a regular banner and an achievement banner can be children
    // of the same scene at once, and each is found by its tag.
    EXPECT_NE(PNManager::GetNotificationNodeTag(), PNManager::GetAchievementNodeTag());
}

TEST_F(PNManagerTest, HigherPriorityFirstThenOldestFirst)
{
    BannerScene* scene = enterScene();
    scene->SetNotificationsAllowed(false); // queue everything first
    queue().AddNotification(1002, new CountedData(1)); // 40
    queue().AddNotification(1012, new CountedData(2)); // -1
    queue().AddNotification(1003, new ChallengeNotificationData(2, challenges[5].get()));
    queue().AddNotification(1009, new CountedData(3)); // -1, queued after the 1012
    queue().AddNotification(1003, new ChallengeNotificationData(2, challenges[6].get()));
    queue().AddNotification(1010, new CountedData(4));
    queue().AddNotification(1011, new CountedData(5));
    queue().AddNotification(1000, new WorkerBoughtNotifData(0, 7, 1, 2, 3, nullptr));
    // By priority: 1000 has the largest value, the two 1003 have 150, 1002 has 40, and the
    // remaining four share -1 and keep the order in which they were added. Types alone do not tell
    // the two 1003 entries apart.
    EXPECT_EQ(queuedTypes(), (std::vector<NotificationType>{1000, 1003, 1003, 1002, 1012, 1009, 1010, 1011}));
    EXPECT_EQ(current(), nullptr);

    // Allowing notifications is enough to start the first banner; no event or further entry is
    // needed.
    scene->SetNotificationsAllowed(true);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetNotificationType(), 1000);
    EXPECT_TRUE(current()->IsTouchEnabled());
}

TEST_F(PNManagerTest, AnEntryQueuedWhileABannerShowsWaitsByPriority)
{
    enterScene();
    queue().AddNotification(1002, new CountedData(0));
    ASSERT_NE(current(), nullptr);
    queue().AddNotification(1007, new CountedData(1)); // not a dialog payload: dropped when it comes up
    queue().AddNotification(1003, new ChallengeNotificationData(2, challenges[5].get()));
    // The 1002 was shown at once, as nothing else was up, and the higher priorities behind it do
    // not interrupt it. Among those waiting, 1003 with 150 passes 1007 with 100 although it was
    // added later.
    EXPECT_EQ(queuedTypes(), (std::vector<NotificationType>{1003, 1007}));
}

TEST_F(PNManagerTest, AfterAShowTheBannerIsTaggedAtZ200AndAnnounced)
{
    BannerScene* scene = enterScene();
    queue().AddNotification(1003, new ChallengeNotificationData(2, challenges[5].get()));
    Notification* banner = queue().GetCurrentNotification();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(scene->getChildByTag(PNManager::GetNotificationNodeTag()), banner);
    EXPECT_EQ(banner->getLocalZOrder(), 200);
    EXPECT_EQ(recorder->count(227), 1);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(banner->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    // Half the width is cut to a whole number: a window 1023 wide would give 511, not 511.5.
    // Achievement banners keep the fraction.
    EXPECT_EQ(banner->getPosition(), engine::Vec2(static_cast<float>(static_cast<int>(window.width * 0.5f)), 0.0f));
    EXPECT_TRUE(banner->IsTouchEnabled());
    // A finished village challenge marks the almanac's collect slot, and the profile is saved.
    EXPECT_EQ(almanacStates, (std::vector<std::vector<int>>{{2, 2, 1}}));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(queue().IsIdle());

    hideCurrent();
    // The queue is empty when this hide ends, which is when 228 is sent.
    EXPECT_EQ(recorder->count(228), 1);
    queue().AddNotification(1004, new ChallengeNotificationData(2, challenges[500].get()));
    EXPECT_EQ(recorder->count(237), 1);
    EXPECT_EQ(almanacStates.size(), 1u);
    hideCurrent();
    queue().AddNotification(1003, new ChallengeNotificationData(2, challenges[500].get())); // not a village one
    // The almanac hook is called for this challenge too, but with false, since 500 is not a
    // village id. The 1004 banner before it made no such call.
    EXPECT_EQ(almanacStates.back(), (std::vector<int>{2, 2, 0}));
}

TEST_F(PNManagerTest, PopupsThatHoldBannersBack)
{
    struct Case
    {
        const char* name;
        KVPopupType open;   // -1 none
        KVPopupType queued; // -1 none
        NotificationType type;
        bool shows;
    };
    const Case cases[] = {
        {"rate game", 39, -1, 1002, false},  {"what's new", 46, -1, 1002, false},
        {"special offer", 38, -1, 1002, false}, {"daily reward", 48, -1, 1002, false},
        {"booster bought", 37, -1, 1002, false}, {"daily reward waiting", -1, 48, 1002, false},
        {"taxes under the shop", 10, -1, 1012, false}, {"taxes under the almanac", 17, -1, 1012, false},
        {"royal quest under 31", 31, -1, 1010, false}, {"research over 10", 10, -1, 1002, true},
        {"taxes over 6", 6, -1, 1012, true},
    };
    for (const Case& c : cases)
    {
        BannerScene* scene = enterScene();
        if (c.open >= 0)
            openPopup(scene, c.open);
        if (c.queued >= 0)
        {
            // Refusing the popup is what makes TryToAddPopup queue it instead of opening it; the
            // check below guards this setup, since the case would otherwise prove nothing.
            scene->refusedPopup = c.queued;
            scene->TryToAddPopup(c.queued, new IntData(0), true);
            ASSERT_TRUE(scene->IsPopupQueued(c.queued)) << c.name;
        }
        // The scene is the village one, so the types 1010 and 1012 are not dropped for their place
        // and the popup alone decides. Popup 10 shows that the rule goes by type: it holds back
        // 1012 but lets 1002 through.
        queue().AddNotification(c.type, new CountedData(0));
        EXPECT_EQ(current() != nullptr, c.shows) << c.name;
        // The manager is shared by the cases, so the held entry, the shown banner and the scene
        // are cleared before the next one; a leftover entry could show in its place.
        queue().RemoveNotifications(c.type, 0);
        if (current() != nullptr)
            current()->removeFromParent();
        sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
    }
}

TEST_F(PNManagerTest, SceneRulesDecideWhatShowsAndWhatIsDropped)
{
    // No scene: kept.
    queue().AddNotification(1002, new CountedData(0));
    EXPECT_EQ(queuedTypes(), std::vector<NotificationType>{1002});
    queue().RemoveNotifications(1002, 0);

    // The scene vetoes the type: kept.
    BannerScene* board = enterScene(3);
    board->refusedType = 1002;
    queue().AddNotification(1002, new CountedData(0));
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(queuedTypes(), std::vector<NotificationType>{1002});
    queue().RemoveNotifications(1002, 0);
    // Lifted again so that the entries added next are judged by the kind of scene and not held
    // back by this refusal.
    board->refusedType = -2;

    // Village-only types are dropped elsewhere, with their payloads.
    for (NotificationType type : {1005, 1006, 1008, 1009, 1012, 1010})
        queue().AddNotification(type, new CountedData(type));
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(queuedTypes().empty());
    // The two entries removed by hand above, plus the six dropped here.
    EXPECT_EQ(gPayloadsDeleted, 8);
    EXPECT_TRUE(built.empty());

    // Types with no banner: a message box and the entry is gone.
    for (NotificationType type : {1001, 777})
    {
        // Cleared on each pass, because the check below expects exactly one box.
        engine::clearShownMessageBoxes();
        // 1001 is also the type of the achievement banners, but those arrive by their own event.
        // Given to AddNotification it ends the same way as the unknown 777.
        queue().AddNotification(type, new CountedData(0));
        ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
        EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Notification not yet implemented!");
        EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Oops");
    }
    EXPECT_EQ(gPayloadsDeleted, 10);

    // In the village they show, one at a time.
    enterScene(2);
    for (NotificationType type : {1005, 1012, 1008})
        queue().AddNotification(type, new CountedData(type));
    // The three types share priority -1, so they come up in the order they were added.
    EXPECT_EQ(drain(), (std::vector<std::int32_t>{1005, 1012, 1008}));
    EXPECT_EQ(gPayloadsDeleted, 13);
}

TEST_F(PNManagerTest, OnlyTheTwoOpeningDialogsShowWhereBannersAreRefused)
{
    // The payloads point at these locals, so each entry is shown or removed before the test
    // returns. Of the ids, 243 and 127 get through a scene that refuses banners and 12 does not.
    DialogDefinition opening{243, {}}, other{12, {}}, late{127, {}};
    BannerScene* scene = enterScene(2, false);
    queue().AddNotification(1007, new DisplayDialogNotifData(&other, 0));
    EXPECT_EQ(current(), nullptr);
    queue().RemoveNotifications(1007, 0);
    for (DialogDefinition* dialog : {&opening, &late})
    {
        queue().AddNotification(1007, new DisplayDialogNotifData(dialog, 0));
        ASSERT_NE(current(), nullptr);
        EXPECT_TRUE(scene->mbDialogNotificationShown);
        hideCurrent();
    }
    // The tutorial's last line hidden: the scene may show popups again.
    post(kMRWEventNotificationHidden280);
    EXPECT_FALSE(scene->mbDialogNotificationShown);
}

TEST_F(PNManagerTest, TheFourthTutorialMessageIsReplayedInsteadOfABanner)
{
    BannerScene* scene = enterScene();
    addFakeRow(40);
    scene->refusedPopup = 40;
    scene->TryToAddPopup(40, new IntData(0), true);
    ASSERT_TRUE(scene->IsPopupQueued(40));
    // The refusal is lifted, so popup 40 is free to open when the notification arrives. The 1002
    // entry is neither shown nor lost: it stays queued.
    scene->refusedPopup = -2;
    queue().AddNotification(1002, new CountedData(0));
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(queuedTypes(), std::vector<NotificationType>{1002});
}

TEST_F(PNManagerTest, PayloadsAreDeletedOnceShownDroppedOrLeftAtTheEnd)
{
    enterScene(3);
    queue().AddNotification(1002, new CountedData(0)); // shown
    queue().AddNotification(1012, new CountedData(0)); // waits
    queue().AddNotification(1005, new CountedData(0));
    // The shown entry's payload is already gone, as the banner has taken its number. The two
    // waiting payloads are still alive.
    EXPECT_EQ(gPayloadsDeleted, 1);
    hideCurrent(); // the village-only 1012 comes up and is dropped; the 1005 waits for a trigger
    EXPECT_EQ(gPayloadsDeleted, 2);
    EXPECT_EQ(queuedTypes(), std::vector<NotificationType>{1005});
    queue().AddNotification(1002, new CountedData(0));
    queue().AddNotification(1002, new CountedData(0));
    // The first of the two new entries shows at once, ahead of the waiting 1005, which makes
    // three. The second waits, so two payloads are left for Destroy to delete, giving five.
    EXPECT_EQ(gPayloadsDeleted, 3);
    PNManager::Destroy();
    EXPECT_EQ(gPayloadsDeleted, 5);
    // TearDown destroys the manager again, so an instance is put back for it.
    PNManager::Create();
}

TEST_F(PNManagerTest, SceneChangingDetachesUntilTheNextSceneHasEntered)
{
    enterScene();
    queue().AddNotification(1002, new CountedData(1));
    ASSERT_NE(current(), nullptr);
    sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
    EXPECT_EQ(queue().GetScene(), nullptr);
    EXPECT_EQ(current(), nullptr);
    queue().AddNotification(1002, new CountedData(2));
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(queue().HasQueuedNotifications());
    enterScene();
    ASSERT_NE(current(), nullptr);
    // Value 2 shows that the first banner was not put back when its scene went; just the entry
    // added between the scenes survived.
    EXPECT_EQ(current()->value, 2);
}

TEST_F(PNManagerTest, ADialogOnScreenAtASceneChangeIsQueuedAgainInItsPlace)
{
    // Two lines, so that both line indexes used by the payloads, 0 and 1, exist.
    DialogDefinition dialog{12, {DialogLine(), DialogLine()}};
    const auto payload = [&dialog](NotificationType type, std::int32_t line) -> PopupData* {
        if (type == PNManager::kNotificationDialog)
            return new DisplayDialogNotifData(&dialog, line);
        return new DisplayAdRewardDialogNotificationData(1, 10 + line, 1, nullptr);
    };
    for (NotificationType type : {PNManager::kNotificationDialog, PNManager::kNotificationAdRewardDialog})
    {
        SCOPED_TRACE(type);
        BannerScene* oldScene = enterScene();
        // Kept for comparing addresses later. A dialog's payload has to outlive the moment its
        // banner shows, since the same object goes back into the queue on a scene change.
        PopupData* first = payload(type, 0);
        queue().AddNotification(type, first);
        Notification* oldBanner = queue().GetCurrentNotification();
        ASSERT_NE(oldBanner, nullptr);
        // Without this reference the banner could be freed when it leaves the scene, and the
        // parent check after the event would read a dead object.
        oldBanner->retain();
        PopupData* second = payload(type, 1);
        queue().AddNotification(type, second); // same priority, queued after it

        sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
        EXPECT_EQ(oldBanner->getParent(), nullptr) << "cleaned up, so a hide under way cannot end later";
        EXPECT_EQ(oldScene->getChildByTag(PNManager::GetNotificationNodeTag()), nullptr);
        oldBanner->release();
        std::vector<PNManager::Entry> queued = queue().GetQueuedEntries();
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_EQ(queued[0].type, type);
        EXPECT_EQ(queued[0].data, first) << "the same payload, ahead of the later one";

        enterScene();
        ASSERT_NE(current(), nullptr);
        queued = queue().GetQueuedEntries();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].data, second) << "the line put back shows first";
        hideCurrent();
        ASSERT_NE(current(), nullptr);
        hideCurrent();
        EXPECT_EQ(current(), nullptr);
        // No banner is up and nothing waits, so this change must queue nothing. It also leaves the
        // queue empty for the second type's pass.
        sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
        EXPECT_TRUE(queuedTypes().empty()) << "hidden lines are not put back";
    }

    // Other banners go with the old scene.
    enterScene();
    queue().AddNotification(1002, new CountedData(1));
    sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
    EXPECT_TRUE(queuedTypes().empty());
    // The dialog payloads above are not CountedData, so the one counted here is that of the 1002
    // banner.
    EXPECT_EQ(gPayloadsDeleted, 1);
}

TEST_F(PNManagerTest, QueueUpkeep)
{
    BannerScene* scene = enterScene(2, false);
    EXPECT_EQ(queue().GetQueuePositionOfIntNotification(7), -1);
    for (std::int32_t value : {10, 20, 30})
        queue().AddNotification(1005, new CountedData(value));
    queue().AddNotification(1002, new CountedData(99));
    // The 1002 goes to the front with priority 40, which puts 10, 20 and 30 at places 1, 2 and 3.
    // The 99 sits at place 0 but is not found, because its entry is a 1002.
    EXPECT_EQ(queue().GetQueuePositionOfIntNotification(30), 3);
    EXPECT_EQ(queue().GetQueuePositionOfIntNotification(99), -1);
    // The second argument is how many entries of the type to keep, not how many to remove: three
    // become two, and 30 moves from place 3 to 2. With 0, none are kept.
    queue().RemoveNotifications(1005, 2);
    EXPECT_EQ(gPayloadsDeleted, 1);
    EXPECT_EQ(queue().GetQueuePositionOfIntNotification(30), 2);

    // Two taxes-ready events leave one all-taxes entry.
    post(kMRWEventTaxesReady, new MRWEventData<std::int32_t>(1));
    post(kMRWEventCastleTaxesReady, new MRWEventData<std::int32_t>(2));
    EXPECT_EQ(queuedTypes(), (std::vector<NotificationType>{1002, 1005, 1005, 1012}));

    queue().RemoveNotifications(1005, 0);
    scene->SetNotificationsAllowed(true);
    // The 2 comes from the second taxes event, so the later entry replaced the earlier one rather
    // than being ignored.
    EXPECT_EQ(drain(), (std::vector<std::int32_t>{99, 2}));
}

TEST_F(PNManagerTest, ChallengeEvents)
{
    BannerScene* scene = enterScene(2, false);
    post(kMRWEventAchievementEventObstacleActivated159, new MRWEventData<std::int32_t>(5));
    post(kMRWEventChallengeUnlocked, new MRWEventData<std::int32_t>(500));
    post(kMRWEventNewEndlessChallenge, new MRWEventData<std::int32_t>(6));
    post(kMRWEventAutocollectinRewardForAChallenge, new MRWEventData<std::int32_t>(500)); // not a village one
    // One entry for each of the first three events; both an unlocked and a new endless challenge
    // become a 1004. The last event adds nothing.
    EXPECT_EQ(queuedTypes(), (std::vector<NotificationType>{1003, 1004, 1004}));

    post(kMRWEventChallengeUnlocked, new MRWEventData<std::int32_t>(41));
    post(kMRWEventNewEndlessChallenge, new MRWEventData<std::int32_t>(42));
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, "Challenge ID - 41 was not found!");
    EXPECT_EQ(boxes[1].message, "Endless challenge ID - 42 was not found!");
    EXPECT_EQ(boxes[1].title, "Hola, hola");

    // The almanac's story tab open: nothing is queued.
    openPopup(scene, 17);
    for (int type : {kMRWEventAchievementEventObstacleActivated159, kMRWEventChallengeUnlocked, kMRWEventNewEndlessChallenge})
        post(type, new MRWEventData<std::int32_t>(5));
    // Still the three entries from before, so the two ids that were not found queued nothing
    // either.
    EXPECT_EQ(queuedTypes().size(), 3u);
}

TEST_F(PNManagerTest, SocialEventsNeedTheIconAndTheSwitches)
{
    enterScene(2, false);
    socialSwitches = false;
    post(kMRWEventNewPresentReceived);
    post(kMRWEventFriendFinishedRoyalQuest, new MRWEventData<std::string>("q"));
    EXPECT_TRUE(queuedTypes().empty());

    socialSwitches = true;
    post(kMRWEventNewPresentReceived);
    ASSERT_EQ(queuedTypes(), std::vector<NotificationType>{1009});
    const auto* social = dynamic_cast<SocialNotificationData*>(queue().GetQueuedEntries()[0].data);
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->miKind, 0);
    EXPECT_EQ(social->mvNames, (std::vector<std::string>{"a", "b", "c"}));

    post(kMRWEventFriendFinishedRoyalQuest, new MRWEventData<std::string>("q1"));
    post(kMRWEventFriendFinishedRoyalQuest, new MRWEventData<std::string>("q2"));
    ASSERT_EQ(queuedTypes(), (std::vector<NotificationType>{1009, 1010}));
    // Two events leave one 1010 entry, and it carries the text of the later one.
    EXPECT_EQ(dynamic_cast<StringData*>(queue().GetQueuedEntries()[1].data)->msText, "q2");

    // While a 1010 shows, another is dropped.
    queue().RemoveNotifications(1009, 0);
    // The 1009 was removed first because it has the same priority and is older, so it would have
    // come up instead of the 1010 that this step needs on screen.
    PNManager::GetInstance()->GetScene()->SetNotificationsAllowed(true);
    ASSERT_NE(current(), nullptr);
    post(kMRWEventFriendFinishedRoyalQuest, new MRWEventData<std::string>("q3"));
    EXPECT_TRUE(queuedTypes().empty());
}

TEST_F(PNManagerTest, AchievementsShowBesideARegularBanner)
{
    BannerScene* scene = enterScene();
    AchievementDefinition first, second;
    first.miId = 1;
    second.miId = 2;
    queue().AddNotification(1002, new CountedData(0));
    ASSERT_NE(current(), nullptr);
    post(kMRWEventPuzzleSelected151, new MRWEventData<AchievementDefinition*>(&first));
    post(kMRWEventPuzzleSelected151, new MRWEventData<AchievementDefinition*>(&second));
    post(kMRWEventPuzzleSelected151, new MRWEventData<AchievementDefinition*>(&second)); // already waiting
    auto* achievement = static_cast<FakeBanner*>(scene->getChildByTag(PNManager::GetAchievementNodeTag()));
    ASSERT_NE(achievement, nullptr);
    EXPECT_EQ(achievement->value, 1);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The counterpart of a regular banner, which starts at height 0 with its anchor at 1: this one
    // starts at the window's full height with its anchor at 0.
    EXPECT_EQ(achievement->getPosition(), engine::Vec2(window.width * 0.5f, window.height));
    EXPECT_EQ(achievement->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    ASSERT_NE(current(), nullptr);
    EXPECT_NE(static_cast<Notification*>(current()), achievement);

    const int announced = recorder->count(227);
    // Ending the first achievement's hide brings up the second. Achievement banners send neither
    // 227 nor 228, so the counts stay where the regular banner left them.
    achievement->OnHideFinished();
    achievement = static_cast<FakeBanner*>(scene->getChildByTag(PNManager::GetAchievementNodeTag()));
    ASSERT_NE(achievement, nullptr);
    EXPECT_EQ(achievement->value, 2);
    EXPECT_NE(current(), nullptr); // the regular banner is untouched
    EXPECT_EQ(recorder->count(227), announced);
    EXPECT_EQ(recorder->count(228), 0);
}

TEST_F(PNManagerTest, AWaitingAchievementGoesWithTheGameThatQueuedIt)
{
    BannerScene* scene = enterScene();
    // Keeps the achievement waiting, so that the manager still holds the pointer when it is
    // destroyed.
    scene->SetNotificationsAllowed(false);
    {
        // Freed with the old game's configuration, as a whole-save wipe does.
        AchievementDefinition old;
        old.miId = 7;
        post(kMRWEventPuzzleSelected151, new MRWEventData<AchievementDefinition*>(&old));
        // Must come before the block ends: the queued achievement is a bare pointer to old, which
        // is gone after the brace.
        PNManager::Destroy();
    }
    PNManager::Create();
    BannerScene* next = enterScene();
    EXPECT_EQ(next->getChildByTag(PNManager::GetAchievementNodeTag()), nullptr);
}

TEST_F(PNManagerTest, AutocollectCountsTheChallengeBannersOfTheRun)
{
    enterScene();
    int called = 0;
    completedChallenges = 0;
    queue().AutocollectAllVillageChallenges([&] { ++called; });
    // With no completed challenge there is nothing to wait for: the callback runs at once and no
    // run is announced.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(recorder->count(204), 0);

    completedChallenges = 2;
    queue().AutocollectAllVillageChallenges([&] {
        ++called;
        // The callback ends the run itself, which is why IsAutocollecting is false once it has
        // been called.
        queue().StopAutocollecting();
    });
    EXPECT_EQ(recorder->count(204), 1);
    for (int i = 0; i < 2; ++i)
        post(kMRWEventAutocollectinRewardForAChallenge, new MRWEventData<std::int32_t>(5));
    hideCurrent();
    // Two completed challenges mean two banners to wait for. After the first hide one is still to
    // come, so the count stays at 1; the second hide calls the callback.
    EXPECT_EQ(called, 1);
    hideCurrent();
    EXPECT_EQ(called, 2);
    EXPECT_EQ(recorder->count(228), 0); // not after the run's banners
    EXPECT_FALSE(queue().IsAutocollecting());

    // A scene change ends a run.
    queue().AutocollectAllVillageChallenges([&] { ++called; });
    EXPECT_TRUE(queue().IsAutocollecting());
    enterScene();
    EXPECT_FALSE(queue().IsAutocollecting());

    // A destroyed popup with an empty heap announces the end.
    post(kMRWEventPopupDestroyed);
    EXPECT_EQ(recorder->count(228), 1);
}

TEST_F(PNManagerTest, BackButtonHidesTheCurrentBannerUnlessBusy)
{
    enterScene();
    EXPECT_FALSE(queue().HandleBackButton());
    queue().AddNotification(1002, new CountedData(0));
    ASSERT_NE(current(), nullptr);
    // Returns true although nothing is hidden: the press is used up while the banner is still
    // appearing. Only after OnShowFinish does a press reach Hide, and with no banner at all the
    // press is left to others.
    EXPECT_TRUE(queue().HandleBackButton()); // busy showing
    EXPECT_EQ(current()->hides, 0);
    current()->OnShowFinish();
    EXPECT_TRUE(queue().HandleBackButton());
    EXPECT_EQ(current()->hides, 1);
}

TEST_F(PNManagerTest, ListensWithoutConsuming)
{
    enterScene();
    // Registered after the manager, so an event that the manager consumed would be missing from
    // its list.
    EventRecorder after({kMRWEventTaxesReady, kMRWEventSceneChangingEvent, kMRWEventPopupDestroyed});
    after.RegisterForEvents();
    post(kMRWEventTaxesReady, new MRWEventData<std::int32_t>(1));
    post(kMRWEventPopupDestroyed);
    sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
    EXPECT_EQ(after.types(), (std::vector<int>{kMRWEventTaxesReady, kMRWEventPopupDestroyed, kMRWEventSceneChangingEvent}));
}

using PNManagerDeathTest = PNManagerTest;

TEST_F(PNManagerDeathTest, MisuseStops)
{
    // EXPECT_DEATH runs its statement in a child process, so the fixture's manager is not harmed.
    // The second argument is matched against the error output, so it must follow the wording of
    // the asserted conditions.
    EXPECT_DEATH(PNManager::Create(), "spInstance == nullptr");
    EXPECT_DEATH(queue().ChangeScene(nullptr), "newScene != nullptr");
}

} // namespace

namespace {

TEST_F(PNManagerTest, TheAdRewardDialogGetsThePayloadsValuesInItsOrder)
{
    // A copy with one hook cleared: the other fakes stay in place while the real banner is built.
    PNManagerHooks own = PNManager::GetHooks();
    own.buildBanner = nullptr; // the queue's own builders
    PNManager::SetHooks(own);
    BannerScene* scene = enterScene();
    queue().AddNotification(1011, new DisplayAdRewardDialogNotificationData(2, 25, 3, nullptr));
    auto* banner = dynamic_cast<DialogNotification*>(queue().GetCurrentNotification());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetNotificationType(), 1011);
    EXPECT_EQ(banner->GetEdge(), 4); // slot 3
    EXPECT_EQ(banner->GetBubbleSide(), 8);
    EXPECT_TRUE(banner->IsTouchEnabled());
    EXPECT_TRUE(scene->mbDialogNotificationShown);
    // The three payload values differ, so reading 25 here shows that the second one became the
    // amount; a mix-up would show 2 or 3. The path to the label, first child of the second child,
    // depends on how the banner builds its contents.
    const auto* amount = dynamic_cast<engine::Label*>(banner->GetContents()->getChildren().at(1)->getChildren().at(0));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "25");
}

} // namespace
