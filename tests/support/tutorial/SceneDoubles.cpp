// Test doubles of the scenes and popups that the tutorial talks to (subclasses of the game's own),
// and the banner queue's view for the tests. Their state lives in the harness, keyed by object.

#include "support/tutorial/SceneDoubles.h"
#include "support/tutorial/TutorialHarness.h"

#include "Board/Board.h"
#include "BoardScene/BoardScene.h"
#include "Config/ChallengeDefinition.h"
#include "Config/DialogDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/MainMenuScene.h"
#include "Progress/Profile.h"
#include "Tutorial/SocialTutorials.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/SceneRoutes.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"

#include "base/Macros.h"
#include "director/Director.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

using namespace support::doubles;

namespace {

// Every scene double and most hooks share one map from scene pointer to its SceneState. What game
// code asks of a scene is written there by record, and yes-or-no questions are read from it by
// answer, so a test scripts replies beforehand and checks calls afterwards. The create functions
// install the fake popup creators before building a scene, and useHarnessSceneHooks points the
// tutorial, social and route hooks at the same state. Most doubles erase their entry on
// destruction, which ends every reference taken from it. The functions at the end add bars and
// popups to a scene and read or advance the banner queue.
std::unordered_map<const KVScene*, support::SceneState>& sceneStates()
{
    // An unordered_map keeps references to its elements valid when others are inserted, so a
    // SceneState& for one scene survives the creation of another. Only erasing that scene's own
    // entry ends it.
    static std::unordered_map<const KVScene*, support::SceneState> states;
    return states;
}





// Refused requests are recorded without their data (the scene drops or queues it).
bool acceptOrRecordRefusal(const KVScene* scene, KVPopupType type, bool queueIfRefused)
{
    support::SceneState& state = support::sceneState(scene);
    // Only a refusal is recorded here. An admitted request is added by the creator from
    // installPopupRows, with its data and a last field of true, so the two kinds can be told apart
    // in popupRequests.
    if (!state.acceptsPopups)
        state.popupRequests.push_back({type, nullptr, queueIfRefused, false});
    return state.acceptsPopups;
}

class PlainScene : public KVScene
{
public:
    PlainScene() : KVScene(-1) {}
    ~PlainScene() override { forgetScene(this); }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    bool CanSceneShowPopup(KVPopupType type, PopupData*, bool queueIfRefused) override
    {
        return acceptOrRecordRefusal(this, type, queueIfRefused);
    }
};

// The getters read the harness's state on each call, so a test can change the village, board or
// piece after creation and the next call sees it.
class FakeBoardScene : public BoardScene
{
public:
    ~FakeBoardScene() override { forgetScene(this); }
    VillageDefinition* GetVillageDefinition() override { return support::sceneState(this).village; }
    std::int32_t GetBoardKind() override { return support::sceneState(this).boardKind; }
    std::int32_t GetRememberedPieceId() override { return support::sceneState(this).rememberedPieceId; }
    Board* GetBoard() override { return support::sceneState(this).board; }
    bool CanSceneShowPopup(KVPopupType type, PopupData*, bool queueIfRefused) override
    {
        return acceptOrRecordRefusal(this, type, queueIfRefused);
    }
};

// The real scene without its screen, the start-up stages or the menu it shows on entry.
class QuietMainMenuScene : public MainMenuScene
{
public:
    // The qualified call goes straight to KVScene, so MainMenuScene's own version of this step
    // does not run.
    void onEnter() override { KVScene::onEnter(); }
    void onEnterTransitionDidFinish() override { KVScene::onEnterTransitionDidFinish(); }
};


// The game's village scene without its map, menus, entry or saves: the lessons reach it through the
// harness's hooks below. Only the game's default constructor and virtual operations are used.
class HarnessVillageScene : public VillageScene
{
public:
    // The village is borrowed and kept in a member, unlike FakeBoardScene's: changing
    // SceneState::village has no effect on what this scene's GetVillageDefinition returns.
    explicit HarnessVillageScene(VillageDefinition* village) : mpVillage(village) {}
    ~HarnessVillageScene() override { forgetScene(this); }
    // VillageScene's own init is skipped, so whatever it would set up is absent. That is why the
    // operations below are emptied, recorded or sent to KVScene.
    bool init() override { return KVScene::init(); }
    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    bool HandleBackButton() override { return KVScene::HandleBackButton(); }
    std::string GetActiveVillageDesc() override { return KVScene::GetActiveVillageDesc(); }
    // Both entry steps are empty and do not even call KVScene's, whereas the kingdom double below
    // still runs KVScene's second step.
    void onEnterTransitionDidFinishBeforeAchievementCheck() override {}
    void onEnterTransitionDidFinishAfterAchievementCheck() override {}
    int GetSceneMusicId() override { return 0; }
    void PlayNextMusicTrack() override {}
    int GetSceneSoundId() override { return 0; }
    // A small entry, so that a test sees whether it went into the container with the others.
    SaveLoadOperationStatus Save() override
    {
        // The call is recorded as well as written, so a test can check separately that Save was
        // asked for and that its entry reached the container.
        record(this, "Save");
        CloudSaveManager::GetInstance()->writeSave("villageScene.test", "saved", -1);
        return SaveLoadOperationStatus::Success;
    }
    SaveLoadOperationStatus Load() override { return SaveLoadOperationStatus::FileNotFound; }
    bool HandleEvent(const MRWEvent& event) override { return KVScene::HandleEvent(event); }
    void RegisterEvents() override { KVScene::RegisterEvents(); }
    std::string PrepareSceneScreenshot() override
    {
        record(this, "PrepareSceneScreenshot");
        return std::string();
    }
    void OnPopupHidden(KVPopup* popup) override { KVScene::OnPopupHidden(popup); }
    void OnPopupShown(KVPopup* popup) override { KVScene::OnPopupShown(popup); }

private:
    VillageDefinition* mpVillage;
};

// The game's kingdom scene without its land map.
class HarnessKingdomScene : public KingdomScene
{
public:
    ~HarnessKingdomScene() override { forgetScene(this); }
    bool init() override { return KVScene::init(); }
    // No entry of its own: the test resumes the lessons as the scene would.
    void onEnterTransitionDidFinishAfterAchievementCheck() override
    {
        KVScene::onEnterTransitionDidFinishAfterAchievementCheck();
    }
    void OnPopupShown(KVPopup* popup) override { KVScene::OnPopupShown(popup); }
    // KVScene's rule decides which banners may show, not KingdomScene's.
    bool CanShowNotificationType(int bannerType) override { return KVScene::CanShowNotificationType(bannerType); }
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    bool HandleBackButton() override { return KVScene::HandleBackButton(); }
    int GetSceneMusicId() override { return KVScene::GetSceneMusicId(); }
    std::string PrepareSceneScreenshot() override
    {
        record(this, "PrepareSceneScreenshot");
        return std::string();
    }
};

class FakePopup : public KVPopup
{
public:
    FakePopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};


} // namespace

namespace support::doubles {

void record(const KVScene* scene, std::string name, std::vector<std::int32_t> args,
            std::function<void()> callback, std::function<void(bool)> resultCallback)
{
    // Callbacks are stored, not run: a lesson that waits for one goes on only when the test takes
    // the HookCall and invokes it. Calls stay in the order they were made.
    support::sceneState(scene).calls.push_back(
        {std::move(name), std::move(args), std::move(callback), std::move(resultCallback)});
}
bool answer(const KVScene* scene, const std::string& name)
{
    // The lookup uses find, so asking never adds an answer, and a name the test has not set counts
    // as false. Names must match exactly: setting "HasIconWithTag 151" leaves "HasIconWithTag 202"
    // false.
    const support::SceneState& state = support::sceneState(scene);
    auto found = state.answers.find(name);
    return found != state.answers.end() && found->second;
}
// The scene's own state goes with it, so that a later scene at the same address starts afresh.
void forgetScene(const KVScene* scene)
{
    // The entry owns the data of admitted popup requests, so erasing it frees that data along with
    // the recorded callbacks. Erasing a scene that has no entry does nothing.
    sceneStates().erase(scene);
}
// Every admitted request opens a fake popup that keeps the request's data for the test.
void installPopupRows()
{
    // Both ends of the range are included. Creators are registered per type and not per scene, so
    // calling this again for a further scene merely sets the same ones anew.
    for (KVPopupType type = kFirstPopupType; type <= kLastPopupType; ++type)
    {
        KVScene::SetPopupCreator(type, [](KVScene& scene, KVPopupType requested, PopupData* data) {
            // The unique_ptr takes ownership of the data, which then lives as long as the scene's
            // entry or until the test removes the request. The third field is false whatever the
            // request said about queueing.
            support::sceneState(&scene).popupRequests.push_back({requested, std::unique_ptr<PopupData>(data), false, true});
            KVPopupCreation made;
            made.popup = new FakePopup(&scene, requested);
            made.popup->init();
            // This gives the creator's own reference to the autorelease pool, so the popup
            // outlives the next drain only if something has retained it.
            made.popup->autorelease();
            // Set because popupRequests already owns the data at this point; a second owner would
            // free it twice.
            made.keepsPayload = true;
            return made;
        });
    }
}

} // namespace support::doubles

namespace support {

HookCall* SceneState::last(const std::string& name)
{
    // The search runs from the newest call back, so with calls A, B, A, last("A") gives the third.
    // The result points into calls itself and is null if the name was never recorded.
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
    {
        if (call->name == name)
            return &*call;
    }
    return nullptr;
}

int SceneState::count(const std::string& name) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const HookCall& call) { return call.name == name; }));
}

SceneState& sceneState(const KVScene* scene)
{
    // The string literal is always true, so only the null check decides; the text is there to show
    // up in the assertion.
    ENGINE_ASSERT(scene != nullptr && "a fake scene");
    // operator[] creates a default state for a scene not seen before, so even a query through
    // answer adds an entry. A lookup after forgetScene likewise starts a new one.
    return sceneStates()[scene];
}

void forgetVillagesOfLiveScenes()
{
    // The fixture owns the villages made by its village() function, and a scene can outlive the
    // test that created it. Only the village pointer is cleared; recorded calls and answers stay.
    for (auto& entry : sceneStates())
        entry.second.village = nullptr;
}

KVScene* createPlainScene()
{
    installPopupRows();
    // The returned scene is autoreleased: the caller must run or retain it before the pool is
    // drained.
    return initAndAutorelease(new PlainScene());
}

BoardScene* createBoardScene(VillageDefinition* village, std::int32_t boardKind)
{
    installPopupRows();
    BoardScene* scene = initAndAutorelease(new FakeBoardScene());
    // These are set after init has run, so anything init asks of the scene sees the default
    // village and board kind.
    sceneState(scene).village = village;
    sceneState(scene).boardKind = boardKind;
    return scene;
}

VillageScene* createVillageScene(VillageDefinition* village, std::int32_t fromKingdom, std::int32_t previousSceneType)
{
    installPopupRows();
    VillageScene* scene = initAndAutorelease(new HarnessVillageScene(village));
    // Recorded so that a test can tell how a scene came about when a route built it:
    // createVillageScene(village, 1, 4) leaves "create" with {1, 4}.
    record(scene, "create", {fromKingdom, previousSceneType});
    return scene;
}

KingdomScene* createKingdomScene()
{
    installPopupRows();
    return initAndAutorelease(new HarnessKingdomScene());
}

void useHarnessSceneHooks()
{
    // Starting from the current hooks keeps any that are not replaced below. For that, the game's
    // wiring must be connected first, as SetUp does; connecting it later could overwrite these.
    TutorialManagerHooks tutorial = TutorialManager::GetHooks();
    tutorial.hasPortalIcon = [](VillageScene* scene) { return answer(scene, "HasIconWithTag 151"); };
    tutorial.hasLeaderboardsIcon = [](VillageScene* scene) { return answer(scene, "HasIconWithTag 202"); };
    tutorial.suggestClickingOnEntity = [](VillageScene* scene, std::int32_t entityId, std::function<void(bool)> done) {
        // done takes a bool here, so it goes in as resultCallback, and nullptr fills the place of
        // the plain callback.
        record(scene, "TutorialSuggestClickingOnEntity", {entityId}, nullptr, std::move(done));
    };
    tutorial.suggestBuyingEntity = [](VillageScene* scene, std::int32_t entityId, std::function<void()> done) {
        record(scene, "TutorialSuggestBuyingEntity", {entityId}, std::move(done));
    };
    tutorial.suggestEnteringFields = [](VillageScene* scene, std::function<void()> done) {
        record(scene, "TutorialSuggestEnteringFields", {}, std::move(done));
    };
    tutorial.setCaravanAllowed = [](VillageScene* scene, bool allowed) {
        // Recorded arguments are integers, so flags are stored as 1 or 0.
        record(scene, "SetCaravanAllowed", {allowed ? 1 : 0});
    };
    tutorial.collectAllBonusDrops = [](VillageScene* scene, std::function<void()> done) {
        record(scene, "CollectAllBonusDrops", {}, std::move(done));
    };
    // The harness's map has no spots; tests answer through this hook.
    tutorial.hasBuilding = [](VillageScene*, std::int32_t) { return false; };
    tutorial.suggestOpeningEnterSeaPopup = [](VillageScene* scene) { record(scene, "TutorialSuggestOpeningEnterSeaPopup"); };
    tutorial.suggestOpeningPortalPopup = [](VillageScene* scene) { record(scene, "TutorialSuggestOpeningPortalPopup"); };
    tutorial.suggestOpeningMarket = [](VillageScene* scene, std::function<void()> done) {
        record(scene, "TutorialSuggestOpeningMarket", {}, std::move(done));
    };
    tutorial.hasMineButton = [](VillageScene* scene) { return answer(scene, "HasMineButton"); };
    tutorial.suggestOpeningMinePopup = [](VillageScene* scene, bool removeWhenClosed) {
        // The recorded name differs from the hook's: tests must look for
        // "TutorialSuggestOpeningEnterMinePopup".
        record(scene, "TutorialSuggestOpeningEnterMinePopup", {removeWhenClosed ? 1 : 0});
    };
    tutorial.suggestSwipe = [](VillageScene* scene, std::function<void()> done) {
        record(scene, "TutorialSuggestSwipe", {}, std::move(done));
    };
    tutorial.hasLandLayer = [](KingdomScene* scene) { return answer(scene, "HasLandLayer"); };
    tutorial.suggestChangingKingdomName = [](KingdomScene* scene, std::function<void()> done) {
        record(scene, "TutorialSuggestChangingKingdomName", {}, std::move(done));
    };
    tutorial.hasCastle = [](KingdomScene* scene) { return answer(scene, "HasCastle"); };
    tutorial.enableCastlePurchase = [](KingdomScene* scene) { record(scene, "EnableCastlePurchase"); };
    tutorial.suggestClickingOnSpot = [](KingdomScene* scene, std::int32_t spotId, std::function<void()> done) {
        record(scene, "TutorialSuggestClickingOnSpot", {spotId}, std::move(done));
    };
    tutorial.suggestBuyingCastle = [](KingdomScene* scene, std::int32_t castleId, std::function<void()> done) {
        record(scene, "TutorialSuggestBuyingCastle", {castleId}, std::move(done));
    };
    tutorial.runCaravanArrival = [](KingdomScene* scene, std::int32_t caravanId, std::function<void()> done) {
        record(scene, "RunCaravanArrival", {caravanId}, std::move(done));
    };
    // Up to here only a local copy has changed; the tutorial sees the new hooks from this call on.
    TutorialManager::SetHooks(std::move(tutorial));

    SocialTutorialHooks social = SocialTutorials::GetHooks();
    social.hasLeaderboardsButton = [](VillageScene* scene) { return answer(scene, "HasLeaderboardsButton"); };
    social.suggestOpeningLeaderboardsPopup = [](VillageScene* scene) {
        record(scene, "TutorialSuggestOpeningLeaderboardsPopup");
    };
    SocialTutorials::SetHooks(std::move(social));

    SceneRoutesHooks routes = SceneRoutes::GetHooks();
    // Scene changes made through the routes land in the same doubles that tests create directly.
    // The ruleset is ignored.
    routes.createVillageScene = [](VillageDefinition* village, int fromKingdom, int previousSceneType, GameRuleset*) -> KVScene* {
        return createVillageScene(village, fromKingdom, previousSceneType);
    };
    routes.createKingdomScene = []() -> engine::Scene* { return createKingdomScene(); };
    routes.sendOrQueueVillageEvent = [](KVScene* scene, MRWEvent* event) {
        // The event is not delivered. Its type is read before the delete, since this hook takes
        // ownership, and a null event is recorded as 0.
        record(scene, "SendOrQueueEvent", {event != nullptr ? event->GetType() : 0});
        delete event;
    };
    SceneRoutes::SetHooks(std::move(routes));
}

MainMenuScene* createMainMenuScene()
{
    auto* scene = new QuietMainMenuScene();
    ENGINE_ASSERT(static_cast<KVScene*>(scene)->init() && "fake scenes need a director");
    scene->autorelease();
    return scene;
}

TopBar* addTopBar(KVScene* scene)
{
    engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
    // Copied so that the path can be restored below. SetUp points the bundle at the test's own
    // directory, so the atlas has to be loaded from the source tree, before the bar is created.
    const std::string bundle = files->getBundlePath();
    files->setBundlePath(KV2_SOURCE_DIR "/Resources");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    files->setBundlePath(bundle);
    scene->CreateTopBar(0, nullptr);
    return scene->GetTopBar();
}

engine::Node* addBottomBar(KVScene* scene)
{
    scene->CreateBottomMenuBar(2, nullptr, nullptr);
    return scene->GetBottomMenuBar();
}

KVPopup* openPopup(KVScene* scene, KVPopupType type)
{
    // This bypasses CanSceneShowPopup and the popup creators, so nothing is added to popupRequests
    // and a scene set to refuse popups still gets this one.
    auto* popup = new FakePopup(scene, type);
    popup->init();
    popup->autorelease();
    // Each popup already open raises the order by 3: with two open, this one goes at
    // kFirstPopupZOrder + 6. The count is read before this popup is registered.
    scene->GetHudLayer()->addChild(popup, KVScene::kFirstPopupZOrder + 3 * scene->GetOpenPopupsCount(),
                                   KVScene::kPopupTag);
    scene->RegisterOpenedPopup(popup);
    return popup;
}

std::vector<QueuedBanner> banners()
{
    std::vector<QueuedBanner> all;
    const PNManager* queue = PNManager::GetInstance();
    if (queue == nullptr)
        return all;
    // The queue does not list the showing banner's payload; the showing dialog is described afresh.
    static std::unique_ptr<DisplayDialogNotifData> showingDialog;
    // The showing dialog's data is owned by this static, so the pointer returned for it is valid
    // only until the next call that gets this far. Copy what must be compared across calls.
    showingDialog.reset();
    if (auto* showing = queue->GetCurrentNotification())
    {
        PopupData* data = nullptr;
        // A showing banner of another kind is still listed, with null data.
        if (auto* dialog = dynamic_cast<DialogNotification*>(showing))
        {
            showingDialog = std::make_unique<DisplayDialogNotifData>(dialog->GetDialogDefinition(), dialog->GetDialogIndex());
            showingDialog->mCallback = dialog->GetCallback();
            data = showingDialog.get();
        }
        all.push_back({showing->GetNotificationType(), data});
    }
    // Queued entries follow the showing banner, so the first element is the showing one only if
    // isBannerShowing() is true. Their data still belongs to the queue.
    for (const PNManager::Entry& entry : queue->GetQueuedEntries())
        all.push_back({entry.type, entry.data});
    return all;
}

bool isBannerShowing()
{
    return PNManager::GetInstance() != nullptr && PNManager::GetInstance()->GetCurrentNotification() != nullptr;
}

void hideNextBanner()
{
    // On failure ASSERT_TRUE returns from this function, so the line below never meets a null
    // banner. It does not end the calling test, which carries on after the call.
    ASSERT_TRUE(isBannerShowing()) << "no banner is showing";
    // Ends the hide at once, as its animation would.
    PNManager::GetInstance()->GetCurrentNotification()->OnHideFinished();
}

void hideAllBanners(int limit)
{
    // Hiding one banner may bring up the next, so the limit keeps the loop finite if new ones keep
    // arriving. With three banners that follow each other at once, a limit of 2 leaves one showing
    // and a limit of 10 stops after three. Reaching the limit is not reported as a failure.
    for (int i = 0; i < limit && isBannerShowing(); ++i)
        hideNextBanner();
}

} // namespace support

