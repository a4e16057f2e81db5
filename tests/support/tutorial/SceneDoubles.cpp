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
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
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

std::unordered_map<const KVScene*, support::SceneState>& sceneStates()
{
    static std::unordered_map<const KVScene*, support::SceneState> states;
    return states;
}





// Refused requests are recorded without their data (the scene drops or queues it).
bool acceptOrRecordRefusal(const KVScene* scene, KVPopupType type, bool queueIfRefused)
{
    support::SceneState& state = support::sceneState(scene);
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

class FakeBoardScene : public BoardScene
{
public:
    ~FakeBoardScene() override { forgetScene(this); }
    VillageDefinition* GetVillageDefinition() override { return support::sceneState(this).village; }
    std::int32_t GetBoardKind() override { return support::sceneState(this).boardKind; }
    std::int32_t GetRememberedPieceId() override { return support::sceneState(this).rememberedPieceId; }
    Board* GetBoard() override { return support::sceneState(this).board; }
    void ToggleAutoplay() override { record(this, "ToggleAutoplay"); }
    bool CanSceneShowPopup(KVPopupType type, PopupData*, bool queueIfRefused) override
    {
        return acceptOrRecordRefusal(this, type, queueIfRefused);
    }
};

// The real scene without its screen, the start-up stages or the menu it shows on entry.
class QuietMainMenuScene : public MainMenuScene
{
public:
    void onEnter() override { KVScene::onEnter(); }
    void onEnterTransitionDidFinish() override { KVScene::onEnterTransitionDidFinish(); }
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
    support::sceneState(scene).calls.push_back(
        {std::move(name), std::move(args), std::move(callback), std::move(resultCallback)});
}
bool answer(const KVScene* scene, const std::string& name)
{
    const support::SceneState& state = support::sceneState(scene);
    auto found = state.answers.find(name);
    return found != state.answers.end() && found->second;
}
// The scene's own state goes with it, so that a later scene at the same address starts afresh.
void forgetScene(const KVScene* scene)
{
    auto found = sceneStates().find(scene);
    if (found == sceneStates().end())
        return;
    if (found->second.villageMap != nullptr)
        found->second.villageMap->release();
    sceneStates().erase(found);
}
void recordProfile(std::string name, std::vector<std::int32_t> args)
{
    support::profileCalls().push_back({std::move(name), std::move(args), nullptr, nullptr});
}
// Every admitted request opens a fake popup that keeps the request's data for the test.
void installPopupRows()
{
    for (KVPopupType type = kFirstPopupType; type <= kLastPopupType; ++type)
    {
        KVScene::SetPopupCreator(type, [](KVScene& scene, KVPopupType requested, PopupData* data) {
            support::sceneState(&scene).popupRequests.push_back({requested, std::unique_ptr<PopupData>(data), false, true});
            KVPopupCreation made;
            made.popup = new FakePopup(&scene, requested);
            made.popup->init();
            made.popup->autorelease();
            made.keepsPayload = true;
            return made;
        });
    }
}

} // namespace support::doubles

namespace support {

HookCall* SceneState::last(const std::string& name)
{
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
    ENGINE_ASSERT(scene != nullptr && "a fake scene");
    return sceneStates()[scene];
}

void forgetVillagesOfLiveScenes()
{
    for (auto& entry : sceneStates())
        entry.second.village = nullptr;
}

KVScene* createPlainScene()
{
    installPopupRows();
    return initAndAutorelease(new PlainScene());
}

BoardScene* createBoardScene(VillageDefinition* village, std::int32_t boardKind)
{
    installPopupRows();
    BoardScene* scene = initAndAutorelease(new FakeBoardScene());
    sceneState(scene).village = village;
    sceneState(scene).boardKind = boardKind;
    return scene;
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

std::vector<HookCall>& profileCalls()
{
    static std::vector<HookCall> calls;
    return calls;
}

void forgetProfileCalls()
{
    profileCalls().clear();
}

KVPopup* openPopup(KVScene* scene, KVPopupType type)
{
    auto* popup = new FakePopup(scene, type);
    popup->init();
    popup->autorelease();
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
    showingDialog.reset();
    if (auto* showing = queue->GetCurrentNotification())
    {
        PopupData* data = nullptr;
        if (auto* dialog = dynamic_cast<DialogNotification*>(showing))
        {
            showingDialog = std::make_unique<DisplayDialogNotifData>(dialog->GetDialogDefinition(), dialog->GetDialogIndex());
            showingDialog->mCallback = dialog->GetCallback();
            data = showingDialog.get();
        }
        all.push_back({showing->GetNotificationType(), data});
    }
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
    ASSERT_TRUE(isBannerShowing()) << "no banner is showing";
    // Ends the hide at once, as its animation would.
    PNManager::GetInstance()->GetCurrentNotification()->OnHideFinished();
}

void hideAllBanners(int limit)
{
    for (int i = 0; i < limit && isBannerShowing(); ++i)
        hideNextBanner();
}

} // namespace support

