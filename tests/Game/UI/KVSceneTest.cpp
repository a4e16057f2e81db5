/*
 * Runs a fake scene on a test stage and checks its overlay, bars, popup events, entry and exit,
 * music and back key. Events go through the real event manager and key presses through the real
 * dispatcher, while hooks and popup creators supply the answers of other subsystems and record
 * what the scene asks for. Some tests let the director run the scene, others call the enter and
 * exit steps by hand to look at the state between them. Timed effects advance only through
 * explicit ticks, so each wait is chosen to end before or after a given duration.
 */
#include "SceneStage.h"

#include "UI/BottomMenuBar.h"
#include "UI/InAppConfirmationPopupData.h"
#include "UI/SpecialOfferPopupData.h"
#include "UI/TopBar.h"
#include "UI/VillagePopupData.h"
#include "UI/WhatsNewPopupData.h"

#include "Foundation/ActionIntStringData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/InAppConfirmationData.h"

#include "audio/SESoundEngine.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "platform/MessageBox.h"
#include "scene/LayerColor.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

using engine::Vec2;

// Stand-ins for records of other subsystems: only their addresses matter here.
int gVillage = 0;
int gOffers[3] = {};
int gEntries[2] = {};

VillageDefinition* aVillage()
{
    return reinterpret_cast<VillageDefinition*>(&gVillage);
}

// Index 0 to 2. The result may be compared but not dereferenced, because an int lies behind it.
// Hooks that receive such an offer must therefore answer without reading it.
InAppDefinition* offer(int index)
{
    return reinterpret_cast<InAppDefinition*>(&gOffers[index]);
}

const UpdatePopupDefinition* entry(int index)
{
    return reinterpret_cast<const UpdatePopupDefinition*>(&gEntries[index]);
}

// Appends the events it hears to a journal shared with the scene.
class JournalListener : public MRWEventListener
{
public:
    // Keeps a reference to the journal, so the owner of that vector must outlive the listener's
    // last event.
    JournalListener(std::vector<std::string>& journal, std::vector<int> types) : mJournal(journal), mvTypes(types) {}
    bool HandleEvent(const MRWEvent& event) override
    {
        // Writes the type and the name, for example "191 Scene changed event", so events and the
        // scene's own entries can be compared in one ordered list.
        mJournal.push_back(std::to_string(event.GetType()) + " " + event.GetName());
        // False leaves the event unconsumed, so listeners registered later still hear it.
        return false;
    }
    void RegisterEvents() override
    {
        for (int type : mvTypes)
            registerForEvent(this, type);
    }

private:
    std::vector<std::string>& mJournal;
    std::vector<int> mvTypes;
};

class KVSceneTest : public SceneStage
{
protected:
    void send(int type, IMRWEventData* data = nullptr) { sendEvent(new MRWEvent("test", type, data)); }
};

TEST_F(KVSceneTest, InitAddsAHiddenBlackOverlayAndABackKeyListenerBoundToTheScene)
{
    FakeScene* scene = runFakeScene();

    engine::LayerColor* overlay = scene->GetShadowOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_EQ(scene->GetHudLayer(), scene);
    EXPECT_EQ(overlay->getLocalZOrder(), 20);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 128);
    EXPECT_EQ(overlay->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_TRUE(overlay->getContentSize().equals(engine::Size(kViewSize, kViewSize)));

    // Both halves of one key stroke are dispatched, but the scene must note the key once. Handling
    // both would go back twice for a single press.
    engine::EventKeyboard pressed(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    engine::EventKeyboard released(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&pressed);
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    EXPECT_EQ(scene->keys, (std::vector<engine::EventKeyboard::KeyCode>{engine::EventKeyboard::KeyCode::KEY_BACK}));
}

TEST_F(KVSceneTest, OverlayDarkensWhatLiesBelowIt)
{
    FakeScene* scene = runFakeScene();
    // White at z 0, below the overlay at z 20. The first draw shows that the hidden overlay
    // changes nothing.
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), 0);

    draw(scene);
    EXPECT_EQ(pixel(64, 64), (testsupport::Pixel{255, 255, 255, 255}));
    scene->ShowShadowOverlay(128);
    draw(scene);
    const testsupport::Pixel darkened = pixel(64, 64);
    // Black at opacity 128 over white leaves 255 * (1 - 128/255) = 127 per channel. Alpha is set
    // to 0 on both sides to keep it out of the comparison, and 2 steps of rounding are allowed.
    EXPECT_TRUE((testsupport::Pixel{darkened.r, darkened.g, darkened.b, 0}.near({127, 127, 127, 0}, 2))) << darkened;
    EXPECT_TRUE(scene->IsShadowOverlayVisible());
}

TEST_F(KVSceneTest, EachBarIsMadeOnceAndPlacedOnTheHud)
{
    KVSceneHooks hooks;
    KVScene::SetHooks(hooks);
    FakeScene* scene = runFakeScene();

    scene->CreateTopBar(1, aVillage());
    TopBar* top = scene->GetTopBar();
    // The second call must keep the first bar. The pointer saved between the two calls is compared
    // with the current one further down, and the bottom bar is checked the same way.
    scene->CreateTopBar(1, aVillage());
    scene->CreateBottomMenuBar(1, nullptr, nullptr);
    BottomMenuBar* bottom = scene->GetBottomMenuBar();
    scene->CreateBottomMenuBar(1, nullptr, nullptr);

    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(scene->GetTopBar(), top);
    EXPECT_EQ(scene->getChildByTag(774), top);
    EXPECT_EQ(top->getLocalZOrder(), 30);
    EXPECT_TRUE(top->getPosition().equals(Vec2(0, 0)));
    EXPECT_EQ(bottom->getParent(), scene);
    EXPECT_EQ(bottom->getLocalZOrder(), 30);
    EXPECT_EQ(scene->GetBottomMenuBar(), bottom);
    EXPECT_TRUE(bottom->getPosition().equals(Vec2(0, 0)));
}

TEST_F(KVSceneTest, OverlayHideRulesForTimedHidesAndRelease)
{
    FakeScene* scene = runFakeScene();
    engine::LayerColor* overlay = scene->GetShadowOverlay();

    // Already hidden: nothing starts.
    scene->HideShadowOverlay(0.2f);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0);

    // A timed hide ends invisible at z 20 again.
    scene->ShowShadowOverlay(100);
    // Moved away by hand, so that finding it at 20 afterwards proves the hide put it back.
    overlay->setLocalZOrder(45);
    scene->HideShadowOverlay(0.2f);
    tick(0);
    // Longer than the 0.2 s hide, so the end state is what gets checked, not a point on the way.
    runFor(0.25f);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->getLocalZOrder(), 20);

    // Release acts only with exactly one user.
    addFakeRow(30, true);
    // With no users this must do nothing. If it lowered the count, the two adds below would not
    // end at 2.
    scene->ReleaseShadowOverlay(0);
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    EXPECT_EQ(scene->GetShadowOverlayUsers(), 2);
    scene->ReleaseShadowOverlay(0.1f);
    EXPECT_EQ(scene->GetShadowOverlayUsers(), 2);
    EXPECT_TRUE(overlay->isVisible());
    // Hiding one popup at once gives back its use and leaves 1. Only then does the next release
    // lower the count to 0 and fade the overlay out.
    made.back()->HidePopup(true, 0);
    EXPECT_EQ(scene->GetShadowOverlayUsers(), 1);
    scene->ReleaseShadowOverlay(0.1f);
    tick(0);
    runFor(0.15f);
    EXPECT_EQ(scene->GetShadowOverlayUsers(), 0);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(KVSceneTest, ShadowLayersAreNamedByZOrderAndReportDoubleAddsAndMissingRemovals)
{
    FakeScene* scene = runFakeScene();
    // The tag is the hash of the layer's name cut to its low 32 bits. It is computed here because
    // std::hash may give other values on another standard library, and a written-out number would
    // tie the test to one of them.
    const auto tag = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::hash<std::string>()("shadowlayer40")));
    // Counts the matching children, since a lookup by tag returns just one and would hide a second
    // layer with the same tag.
    const auto layersTagged = [scene, tag] {
        int count = 0;
        for (engine::Node* child : scene->getChildren())
            count += child->getTag() == tag ? 1 : 0;
        return count;
    };

    scene->AddShadowLayer(128, 40, 0);
    scene->AddShadowLayer(128, 40, 0);

    auto* layer = dynamic_cast<engine::LayerColor*>(scene->getChildByTag(tag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layersTagged(), 1);
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getLocalZOrder(), 40);
    EXPECT_EQ(layer->getColor(), engine::Color3B(0, 0, 0));
    // A reference to the live list, so the later size checks see boxes added after this point.
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Ooops!");
    EXPECT_EQ(boxes[0].message, "Podw\xEF\xBF\xBD" "jne dodanie ShadowLayera w KVScene");

    scene->RemoveShadowLayer(40, 0.3f);
    tick(0);
    // Half of the 0.3 s fade, so the opacity lies strictly between 0 and 128. The next 0.2 s go
    // past its end, and the layer must then be gone.
    runFor(0.15f);
    EXPECT_GT(layer->getOpacity(), 0);
    EXPECT_LT(layer->getOpacity(), 128);
    runFor(0.2f);
    EXPECT_EQ(scene->getChildByTag(tag), nullptr);

    scene->RemoveShadowLayer(40, 0.3f);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Ooops!");
    // The literal is split after each escape because a hex escape takes in every hex digit that
    // follows. Joined up, the b and a of "ba" would be read as part of the number.
    EXPECT_EQ(boxes[1].message, "Pr\xEF\xBF\xBD" "ba usuni\xEF\xBF\xBD" "cia nieistniej\xEF\xBF\xBD" "cego");
    // Removing a missing layer at once is silent, while the timed removal above reports it. The
    // count therefore stays at 2.
    scene->RemoveShadowLayer(40, 0);
    EXPECT_EQ(boxes.size(), 2u);

    // A layer faded in starts transparent; removal at once takes it away.
    scene->AddShadowLayer(200, 41, 0.2f);
    engine::Node* faded = scene->getChildByTag(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::hash<std::string>()("shadowlayer41"))));
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(faded->getOpacity(), 0);
    scene->RemoveShadowLayer(41, 0);
    EXPECT_EQ(faded->getParent(), nullptr);
}

TEST_F(KVSceneTest, EventsOpenTheirPopupsAndAreNeverConsumed)
{
    KVSceneHooks hooks;
    // Only id 7 is known. The request for id 9 below gets null and must not bring up an offer.
    hooks.getInAppDefinition = [](int id) { return id == 7 ? offer(0) : nullptr; };
    KVScene::SetHooks(hooks);
    FakeScene* scene = runFakeScene();
    const std::vector<int> types = {kMRWEventPopupDestroyed,        kMRWEventShowPopupForCurrency,
                                    kMRWEventNotificationHidden,    kMRWEventShowInAppConfirmation,
                                    kMRWEventShowInAppPopup,        kMRWEventShowDailyRewardPopup};
    // Registered after the scene, so it hears an event only if the scene did not consume it.
    EventRecorder after(types);
    after.RegisterForEvents();
    std::vector<std::string> confirmation;
    InAppDefinition* special = nullptr;
    int purchases = 0;
    KVScene::SetPopupCreator(21, [&](KVScene&, KVPopupType, PopupData* payload) {
        const auto* data = dynamic_cast<InAppConfirmationPopupData*>(payload);
        if (data != nullptr)
        {
            confirmation = {data->msHeader, data->msText, data->msYesLabel, data->mbFlag ? "flag" : "-",
                            data->mbShadow ? "shadow" : "-", data->msNoLabel};
            // Pressing yes from inside the creator counts a purchase for each confirmation that
            // gets this far. Two requests with a payload are sent and the first is refused, so the
            // total must be 1.
            data->mYesCallback();
            EXPECT_EQ(data->mpOffer, offer(1));
            EXPECT_FALSE(data->mNoCallback);
        }
        // An empty result opens no popup. The creator only inspects the payload, and the scene has
        // to cope with getting nothing back.
        return KVPopupCreation{};
    });
    KVScene::SetPopupCreator(38, [&](KVScene&, KVPopupType, PopupData* payload) {
        const auto* data = dynamic_cast<SpecialOfferPopupData*>(payload);
        special = data != nullptr ? data->mpOffer : nullptr;
        EXPECT_FALSE(data != nullptr && data->mbFlag);
        return KVPopupCreation{};
    });
    addFakeRow(48);
    scene->veto = [](KVPopupType type) { return type == 21 || type == 48; };

    send(kMRWEventShowInAppConfirmation,
         new InAppConfirmationData(true, false, "Head", "Body", "OK", [&] { ++purchases; }, offer(1)));
    EXPECT_FALSE(scene->HasQueuedPopups()); // refused without queueing
    scene->veto = [](KVPopupType type) { return type == 48; };
    send(kMRWEventShowInAppConfirmation,
         new InAppConfirmationData(true, false, "Head", "Body", "OK", [&] { ++purchases; }, offer(1)));
    // Without a payload the event must leave the recorded confirmation and the purchase count as
    // they were.
    send(kMRWEventShowInAppConfirmation);
    send(kMRWEventShowInAppPopup, new ActionIntStringData(9, "unknown offer"));
    EXPECT_EQ(special, nullptr);
    send(kMRWEventShowInAppPopup, new ActionIntStringData(7, "tool shop"));
    send(kMRWEventShowDailyRewardPopup);
    send(kMRWEventShowPopupForCurrency, new ActionIntStringData(2, "Start royal quest"));
    send(kMRWEventPopupDestroyed);
    // This event replays the queue, but the veto still refuses type 48, so the request must go
    // back to waiting instead of being lost.
    send(kMRWEventNotificationHidden);

    EXPECT_EQ(confirmation, (std::vector<std::string>{"Head", "Body", "OK", "flag", "-", ""}));
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(special, offer(0));
    EXPECT_TRUE(scene->IsPopupQueued(48));
    EXPECT_TRUE(made.empty());
    // Replayed once the scene lets it through.
    scene->veto = nullptr;
    send(kMRWEventNotificationHidden);
    EXPECT_FALSE(scene->HasQueuedPopups());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetPopupType(), 48);
    // All ten events in the order they were sent. The last two are the hidden notification before
    // and after the veto was lifted.
    EXPECT_EQ(after.types(), (std::vector<int>{258, 258, 258, 298, 298, 312, 250, 106, 193, 193}));
}

// The scene left behind by a transition lives until released: only the running scene answers.
TEST_F(KVSceneTest, ASceneOffTheStageLeavesPopupRequestsToTheRunningOne)
{
    FakeScene* running = runFakeScene(1);
    FakeScene* leaving = FakeScene::create(2);
    ASSERT_NE(leaving, nullptr);
    // This scene is created but not run, so the test takes its own reference and gives it back at
    // the end.
    leaving->retain();
    addFakeRow(48);
    send(kMRWEventShowDailyRewardPopup);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetScene(), running);
    EXPECT_EQ(leaving->GetTopPopup(), nullptr);
    // The request must not wait here either, or the scene off the stage could still answer it
    // later.
    EXPECT_FALSE(leaving->IsPopupQueued(48));
    leaving->release();
}

class KVSceneEntryTest : public KVSceneTest
{
protected:
    void SetUp() override
    {
        // The sound is registered before a scene enters, because entering looks it up by its id.
        KVSceneTest::SetUp();
        AudioManager::Create();
        AudioManager::GetInstance()->AddSound(kAmbientSound, "ui_click", 90.0f);
    }
    void TearDown() override
    {
        // The stage goes first, since a scene that leaves still stops its ambience through the
        // audio manager. The sound engine and the player follow the manager.
        KVSceneTest::TearDown();
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
    }

    static constexpr int kAmbientSound = 5;
};

TEST_F(KVSceneEntryTest, EnteringOffersTheLatestUnseenWhatsNewMarksAllSeenAndAnnouncesTheScene)
{
    // One set backs three hooks: news is pending while the set is empty, and marking an entry adds
    // its id. The test can thus read directly what was marked.
    std::set<int> seen;
    std::vector<const UpdatePopupDefinition*> offered;
    KVSceneHooks hooks;
    hooks.isWhatsNewPending = [&] { return seen.empty(); };
    hooks.wasWhatsNewSeen = [&](int id) { return seen.count(id) > 0; };
    hooks.markWhatsNewSeen = [&](int id) { seen.insert(id); };
    hooks.getWhatsNewEntries = [] {
        return std::map<int, WhatsNewEntry>{{3, {entry(0), true}}, {5, {entry(1), true}}};
    };
    KVScene::SetHooks(hooks);
    KVScene::SetPopupCreator(46, [&](KVScene&, KVPopupType, PopupData* payload) {
        offered.push_back(dynamic_cast<WhatsNewPopupData*>(payload)->mpEntry);
        return KVPopupCreation{};
    });
    FakeScene* scene = FakeScene::create(1);
    bool refuse = true;
    scene->veto = [&](KVPopupType) { return refuse; };
    scene->soundId = kAmbientSound;
    // Writes into the scene's own journal, which shows where each event falls between the scene's
    // "before check" and "after check" entries.
    JournalListener listener(scene->journal, {kMRWEventSceneChangedEvent, kMRWEventSceneChangedEvent278});
    listener.RegisterForEvents();
    EventRecorder payloads({kMRWEventSceneChangedEvent, kMRWEventSceneChangedEvent278});
    payloads.RegisterForEvents();
    // Opened here so that the last check can tell that entering closed it.
    CloudSaveManager::GetInstance()->startSceneTransitionTransaction();

    support::runScene(scene);

    // Refused by the scene, so queued (5 only); replayed when allowed.
    EXPECT_TRUE(scene->IsPopupQueued(46));
    // Both ids count as seen although only 5 is offered, and even while that popup is still
    // waiting in the queue.
    EXPECT_EQ(seen, (std::set<int>{3, 5}));
    refuse = false;
    scene->ShowNextQueuedPopup();
    // Entry 1 belongs to id 5, the higher of the two unseen ids, and it is the only one offered.
    EXPECT_EQ(offered, (std::vector<const UpdatePopupDefinition*>{entry(1)}));

    EXPECT_TRUE(scene->AreNotificationsAllowed());
    // From here on this local name hides the entry function used above, so calls to that function
    // must come before it.
    std::vector<std::string> entry;
    for (const std::string& line : scene->journal)
        if (line != "music id")
            entry.push_back(line);
    EXPECT_EQ(entry, (std::vector<std::string>{"before check", "191 Scene changed event", "after check",
                                               "278 Scene changed event"}));
    EXPECT_EQ(payloads.seen[0].payload, scene);
    EXPECT_EQ(payloads.seen[1].payload, scene);
    EXPECT_TRUE(AudioManager::GetInstance()->IsSoundPlaying(kAmbientSound));
    EXPECT_FALSE(CloudSaveManager::GetInstance()->isSceneTransitionTransactionInProgress());
}

TEST_F(KVSceneEntryTest, LeavingAnnouncesTheChangeStopsTheAmbienceAndOpensTheSaveTransition)
{
    FakeScene* scene = FakeScene::create(2);
    scene->soundId = kAmbientSound;
    support::runScene(scene);
    ASSERT_TRUE(AudioManager::GetInstance()->IsSoundPlaying(kAmbientSound));
    EXPECT_FALSE(CloudSaveManager::GetInstance()->isSceneTransitionTransactionInProgress());
    EventRecorder changing({kMRWEventSceneChangingEvent});
    changing.RegisterForEvents();

    // Running an empty scene makes the director take the first one off the stage, which triggers
    // the steps checked below.
    support::runScene(engine::Scene::create());

    // The event carries no payload, unlike the two events on entry, which carry the scene.
    EXPECT_EQ(changing.seen, (std::vector<SeenEvent>{{kMRWEventSceneChangingEvent, "Scene changing event", nullptr}}));
    EXPECT_FALSE(AudioManager::GetInstance()->IsSoundPlaying(kAmbientSound));
    EXPECT_TRUE(CloudSaveManager::GetInstance()->isSceneTransitionTransactionInProgress());
}

TEST_F(KVSceneEntryTest, TheAmbienceIsDecodedAsTheSceneEntersNotWhereTheTransitionEndsAndPlaysIt)
{
    FakeScene* scene = FakeScene::create(1);
    scene->soundId = kAmbientSound;
    // The enter and exit steps are called by hand and the director does not hold this scene, so
    // the test keeps it alive until the release at the end.
    scene->retain();
    scene->onEnter();
    const engine::SESoundEngine* sounds = MRWSimpleAudioEngine::sharedSoundEngine();
    ASSERT_NE(sounds, nullptr);
    // Decoding runs in the background, so the test polls, for about 10 s at most. If it is still
    // busy then, the assertion fails instead of hanging.
    for (int i = 0; i < 10000 && sounds->prefetching(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(sounds->prefetching());
    const std::int64_t decoded = sounds->loadedBytes();
    EXPECT_GT(decoded, 0) << "nothing decoded while the transition plays";

    scene->onEnterTransitionDidFinish();

    EXPECT_TRUE(AudioManager::GetInstance()->IsSoundPlaying(kAmbientSound));
    // An equal byte count after the sound started means it plays from the data decoded on entry.
    EXPECT_EQ(sounds->loadedBytes(), decoded) << "the transition's end decoded it again";
    scene->onExit();
    scene->release();
}

TEST_F(KVSceneTest, BannersStayOffWhenALevelUpOrDiscoveryIsOnTopAtEntry)
{
    struct Case
    {
        KVPopupType top;
        bool allowed;
    };
    // Types 6 and 16 on top keep notifications off, while 30 stands for a popup that does not
    // matter.
    const Case cases[] = {{6, false}, {16, false}, {30, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.top);
        addFakeRow(c.top);
        FakeScene* scene = FakeScene::create(2);
        // Built directly rather than through the row, so the list of made popups stays empty. It
        // is registered before the scene runs, because the decision is taken on entry.
        FakePopup* popup = FakePopup::create(scene, c.top);
        scene->addChild(popup, 40);
        scene->RegisterOpenedPopup(popup);
        support::runScene(scene);
        EXPECT_EQ(scene->AreNotificationsAllowed(), c.allowed);
    }
    // Without a what's-new flag nothing is offered, and the main menu never offers one.
    EXPECT_TRUE(made.empty());
}

TEST_F(KVSceneTest, MusicStartsOneFrameAfterEnteringAndIdZeroPlaysNothing)
{
    for (int musicId : {0, 3})
    {
        SCOPED_TRACE(musicId);
        FakeScene* scene = FakeScene::create(2);
        scene->musicId = musicId;
        scene->onEnter();
        // Entering alone must not even ask for the music id. That happens in the frames ticked
        // next.
        EXPECT_TRUE(scene->journal.empty());
        tick(0);
        tick(1.0f / 60);
        // Id 0 is asked for but starts no track, while id 3 also moves on to the next one. The
        // wait after it shows that neither step repeats.
        const std::vector<std::string> expected =
            musicId == 0 ? std::vector<std::string>{"music id"} : std::vector<std::string>{"music id", "next track"};
        EXPECT_EQ(scene->journal, expected);
        runFor(0.1f);
        EXPECT_EQ(scene->journal, expected);
        scene->onExit();
    }
}

TEST_F(KVSceneTest, BackKeyGoesToTheBannerThenTheTopPopup)
{
    bool bannerTakes = true;
    std::vector<KVPopup*> cancelled;
    KVSceneHooks hooks;
    hooks.handleBannerBackButton = [&] { return bannerTakes; };
    hooks.getSpecialOfferOfPopup = [](KVPopup* popup) { return popup->GetPopupType() == 38 ? offer(2) : nullptr; };
    hooks.getOfferMode = [](const InAppDefinition*) { return 12; };
    hooks.runConfirmationBackButton = [&](KVPopup* popup) { cancelled.push_back(popup); };
    KVScene::SetHooks(hooks);
    FakeScene* scene = runFakeScene();
    // The banner takes the key although no popup is open. Once it declines, nothing is left to
    // handle it and the result is false.
    EXPECT_TRUE(scene->HandleBackButton());
    bannerTakes = false;
    EXPECT_FALSE(scene->HandleBackButton());

    const auto openOnTop = [scene](KVPopupType type) {
        FakePopup* popup = FakePopup::create(scene, type);
        // Each new popup lies above the earlier ones: with none open z is 40, with two open it is
        // 46.
        scene->addChild(popup, 40 + 3 * scene->GetOpenPopupsCount());
        scene->RegisterOpenedPopup(popup);
        return popup;
    };
    // Even the lesson's experience offer goes: it costs money and must never hold the player.
    FakePopup* offerPopup = openOnTop(38);
    EXPECT_TRUE(scene->HandleBackButton());
    EXPECT_TRUE(offerPopup->mbRemoveWhenHidden);

    FakePopup* confirmation = openOnTop(21);
    EXPECT_TRUE(scene->HandleBackButton());
    // Type 21 is cancelled through the hook, which gets the popup itself. The scene must not hide
    // it as well, so its removal flag stays false.
    EXPECT_EQ(cancelled, (std::vector<KVPopup*>{confirmation}));
    EXPECT_FALSE(confirmation->mbRemoveWhenHidden);

    for (KVPopupType type = 1; type <= 54; ++type)
    {
        if (type == 21)
            continue;
        SCOPED_TRACE(type);
        FakePopup* top = openOnTop(type);
        // The expected result comes from the popup class, so the loop checks that the scene
        // follows that rule for types 1 to 54, not which types it names. For a popup that may not
        // close, the key is reported as not handled and no hide starts.
        const bool closable = KVPopup::IsClosableByBackButton(type);
        EXPECT_EQ(scene->HandleBackButton(), closable);
        EXPECT_EQ(top->mbRemoveWhenHidden, closable);
        EXPECT_EQ(top->getNumberOfRunningActions(), closable ? 1 : 0); // the 0.1 s hide
    }
}

} // namespace
