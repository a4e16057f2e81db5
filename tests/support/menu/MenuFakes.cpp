/*
 * Replaces the main menu's surroundings with recorders and drives the menu frame by frame. Sounds
 * go to a recorder owned by the sound manager, while popups, services, loading stages and scene
 * factories are bound through class-wide hooks when a fake is constructed and unbound when it is
 * destroyed. The hooks capture the fake's address, so a fake must stay in place and outlive the
 * menu's calls. Each one changes only its own fields of the menu's hooks, which lets several be
 * active together.
 */
#include "support/menu/MenuFakes.h"

#include "Foundation/AudioData.h"
#include "Foundation/AudioManager.h"
#include "Popups/ChooseSexPopup.h"
#include "Popups/EnterKingdomNamePopup.h"
#include "Popups/EnterVillageNamePopup.h"
#include "Popups/MessagePopup.h"
#include "Popups/OptionsPopup.h"
#include "Progress/Profile.h"
#include "Shop/LoadingPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/GPGCloudWarningPopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/LoginToFacebookPopupData.h"
#include "UI/LoginToPlayGamesPopupData.h"
#include "UI/MessageFromDevsData.h"
#include "support/BareScene.h"
#include "support/RunningScene.h"

#include "director/Director.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace menusupport {

namespace {

// Skips the leading letter and reads the digits: "s12.aac" gives 12. Null data or a name shorter
// than two characters gives -1.
int idOf(const AudioData* data)
{
    // "s12.aac" and "m7.aac", as install() names them.
    return data != nullptr && data->msName.size() > 1 ? std::atoi(data->msName.c_str() + 1) : -1;
}

float volume()
{
    const AudioManager* audio = AudioManager::GetInstance();
    return audio != nullptr ? audio->GetSfxVolume() : 0.0f;
}

} // namespace

// The caller borrows the returned pointer. It ends with the manager, so another install() makes an
// earlier recorder's pointer invalid.
SoundRecorder* SoundRecorder::install()
{
    // A fresh manager: sounds a program's earlier test registered would be variants beside these,
    // and a play would pick one of them at random.
    AudioManager::Destroy();
    AudioManager::Create();
    AudioManager* audio = AudioManager::GetInstance();
    auto* recorder = new SoundRecorder();
    audio->SetImpl(recorder);
    // Both bounds are inclusive, here and for the music.
    for (int id = kSoundNameFirst; id <= kSoundNameLast; ++id)
        audio->AddSound(id, "s" + std::to_string(id), 100.0f);
    for (int id = AudioManager::kFirstMusicId; id <= AudioManager::kLastMusicId; ++id)
        audio->AddMusic(id, "m" + std::to_string(id), 100.0f);
    return recorder;
}

int SoundRecorder::plays(int id) const
{
    // Music and stops are recorded under other words and don't count, even for the same id.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [id](const SoundCall& call) {
        return call.what == "play" && call.id == id;
    }));
}

std::uint32_t SoundRecorder::PlaySoundFile(const AudioData* data, bool loop, bool, float, float)
{
    const int id = idOf(data);
    calls.push_back({"play", id, loop, volume()});
    // Only loops are remembered, so a sound played once is never reported as playing. The ids form
    // a set: two loops of one id end with a single stop.
    if (loop)
        mLooping.insert(id);
    // The number of calls so far serves as the handle; as the call was just added, it is at least
    // 1.
    return static_cast<std::uint32_t>(calls.size());
}

void SoundRecorder::PlayMusic(const AudioData* data, bool, bool, bool loop)
{
    // Music goes into the log but not into mLooping, even when it loops.
    calls.push_back({"music", idOf(data), loop, volume()});
}

void SoundRecorder::StopSound(const AudioData* data)
{
    const int id = idOf(data);
    calls.push_back({"stop", id, false, volume()});
    mLooping.erase(id);
}

void SoundRecorder::StopAllSounds()
{
    // No single sound is meant, hence the id -1.
    calls.push_back({"stop all", -1, false, volume()});
    mLooping.clear();
}

bool SoundRecorder::IsSoundPlaying(const AudioData* data) const
{
    return mLooping.count(idOf(data)) != 0;
}

FakeMenuPopup* FakeMenuPopup::create(KVScene* scene, KVPopupType type)
{
    auto* popup = new FakeMenuPopup(scene, type);
    popup->init();
    popup->setContentSize(engine::Size(200, 100));
    // The caller gets no reference of its own: unless a scene retains the popup, it goes when the
    // pool is next drained.
    popup->autorelease();
    return popup;
}

MenuPopups::MenuPopups()
{
    KVPopupFactory::RegisterCreators();
    LoadingPopup::Register();
    ChooseSexPopup::Register();
    OptionsPopup::Register();
    MessagePopup::Register();
    EnterKingdomNamePopup::Register();
    EnterVillageNamePopup::Register();
    marrowick::korvalle::popups::MessageFromDevsPopup::Register();
    for (KVPopupType type : {20, 34, 35, 51})
    {
        // The creator holds this object's address and fills `opened`, so MenuPopups must exist
        // whenever one of these types is requested.
        KVScene::SetPopupCreator(type, [this](KVScene& scene, KVPopupType requested, PopupData* payload) {
            FakeMenuPopup* popup = FakeMenuPopup::create(&scene, requested);
            // The cast of a null or different payload gives null, so callbacks the request didn't
            // carry stay empty. Check them before calling.
            if (const auto* confirmation = dynamic_cast<ConfirmationPopupData*>(payload))
            {
                popup->header = confirmation->msHeader;
                popup->text = confirmation->msText;
                popup->yes = confirmation->mYesCallback;
                popup->no = confirmation->mNoCallback;
            }
            if (const auto* warning = dynamic_cast<GPGCloudWarningPopupData*>(payload))
            {
                popup->yes = warning->mFirstCallback;
                popup->no = warning->mSecondCallback;
            }
            if (const auto* login = dynamic_cast<LoginToPlayGamesPopupData*>(payload))
            {
                popup->loggedIn = login->mLoggedInCallback;
                popup->cancel = login->mClosedCallback;
            }
            if (const auto* login = dynamic_cast<LoginToFacebookPopupData*>(payload))
            {
                popup->loggedIn = login->mLoggedInCallback;
                popup->cancel = login->mClosedCallback;
            }
            // A plain pointer, not retained: the entry is usable only while the popup lives, and
            // last() reads through it.
            opened.push_back(popup);
            KVPopupCreation made;
            made.popup = popup;
            return made;
        });
    }
}

MenuPopups::~MenuPopups()
{
    // The creators hold this object's address and must not outlive it.
    KVScene::ClearPopupCreators();
    KVPopupFactory::ClearCreateFunctions();
}

FakeMenuPopup* MenuPopups::last(KVPopupType type) const
{
    // Searched from the newest back, so that a type opened twice yields its latest popup; null
    // when none was opened.
    for (auto popup = opened.rbegin(); popup != opened.rend(); ++popup)
    {
        if ((*popup)->GetPopupType() == type)
            return *popup;
    }
    return nullptr;
}

FakeSocialServices::FakeSocialServices()
{
    // The current hooks are copied, changed and set again, because SetHooks takes the whole set
    // and the other fakes' bindings must survive.
    MainMenuSceneHooks hooks = MainMenuScene::GetHooks();
    hooks.isAnySocialServiceAvailable = [this] { return anyServiceAvailable; };
    hooks.isPlayGamesAvailable = [this] { return playGamesAvailable; };
    hooks.isLoggedInToPlayGames = [this] { return loggedIn; };
    hooks.showLeaderboards = [this] { ++leaderboardsShown; };
    MainMenuScene::SetHooks(std::move(hooks));
}

FakeSocialServices::~FakeSocialServices()
{
    MainMenuSceneHooks hooks = MainMenuScene::GetHooks();
    // The hooks are emptied, not put back to what they were before the constructor.
    hooks.isAnySocialServiceAvailable = nullptr;
    hooks.isPlayGamesAvailable = nullptr;
    hooks.isLoggedInToPlayGames = nullptr;
    hooks.showLeaderboards = nullptr;
    MainMenuScene::SetHooks(std::move(hooks));
}

FakeLoadingStages::FakeLoadingStages()
{
    MainMenuSceneHooks hooks = MainMenuScene::GetHooks();
    // The stage stays open: its continuation is kept until completeSave(), so a test can look at
    // the menu while it waits.
    hooks.initializeSave = [this](std::function<void()> done) {
        calls.push_back("save");
        saveDone = std::move(done);
    };
    hooks.initializeTerms = [this](std::function<void()> done) {
        calls.push_back("terms");
        termsDone = std::move(done);
    };
    // This stage and the two below have no continuation; being called is all that is recorded.
    hooks.initializeSocial = [this] { calls.push_back("social"); };
    hooks.initializeDynamicConfig = [this] { calls.push_back("dynamic"); };
    hooks.initializeNotifications = [this] { calls.push_back("notifications"); };
    MainMenuScene::SetHooks(std::move(hooks));
}

FakeLoadingStages::~FakeLoadingStages()
{
    MainMenuSceneHooks hooks = MainMenuScene::GetHooks();
    hooks.initializeSave = nullptr;
    hooks.initializeTerms = nullptr;
    hooks.initializeSocial = nullptr;
    hooks.initializeDynamicConfig = nullptr;
    hooks.initializeNotifications = nullptr;
    MainMenuScene::SetHooks(std::move(hooks));
}

void FakeLoadingStages::completeSave()
{
    // The continuation is taken out and the member emptied before the call, because it may start
    // the stage again and store a new one, which clearing afterwards would lose. A second
    // completeSave() without a new request does nothing.
    const std::function<void()> done = std::move(saveDone);
    saveDone = nullptr;
    if (done)
        done();
}

void FakeLoadingStages::completeTerms()
{
    // The same order as in completeSave(), for the same reason.
    const std::function<void()> done = std::move(termsDone);
    termsDone = nullptr;
    if (done)
        done();
}

int FakeLoadingStages::count(const std::string& stage) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), stage));
}

SceneFactoryRecorder::SceneFactoryRecorder()
{
    MainMenuSceneHooks hooks = MainMenuScene::GetHooks();
    // The ruleset is kept as an untyped address, good for comparing with the expected one.
    hooks.createBoardWithRuleset = [this](int kind, int origin, GameRuleset* ruleset, int last) -> engine::Scene* {
        built.push_back({"board with ruleset", kind, origin, ruleset, last});
        return testsupport::BareScene::create();
    };
    hooks.createBoard = [this](int kind, int origin, VillageDefinition* village, int last) -> engine::Scene* {
        built.push_back({"board", kind, origin, village, last});
        return testsupport::BareScene::create();
    };
    // The two numbers land in boardKind and origin, the ruleset is not recorded, and `last` is 0.
    hooks.createVillage = [this](VillageDefinition* village, int first, int second, GameRuleset*) -> engine::Scene* {
        built.push_back({"village", first, second, village, 0});
        return testsupport::BareScene::create();
    };
    hooks.createKingdom = [this]() -> engine::Scene* {
        // The kingdom takes no arguments, so the entry has fixed values: kind -1 and no target.
        built.push_back({"kingdom", -1, 0, nullptr, 0});
        return testsupport::BareScene::create();
    };
    MainMenuScene::SetHooks(std::move(hooks));
}

SceneFactoryRecorder::~SceneFactoryRecorder()
{
    MainMenuSceneHooks hooks = MainMenuScene::GetHooks();
    hooks.createBoardWithRuleset = nullptr;
    hooks.createBoard = nullptr;
    hooks.createVillage = nullptr;
    hooks.createKingdom = nullptr;
    MainMenuScene::SetHooks(std::move(hooks));
}

RecordingMainMenuScene* RecordingMainMenuScene::create(bool initialize)
{
    auto* scene = new RecordingMainMenuScene();
    if (!scene->init(initialize))
    {
        // Not yet autoreleased, so a scene that failed to initialise is deleted directly.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool RecordingMainMenuScene::CanSceneShowPopup(KVPopupType type, PopupData*, bool queueIfRefused)
{
    // The real scene's rules aren't consulted: `refuse` alone decides, and a refused request is
    // recorded as well.
    const bool admitted = refuse.count(type) == 0;
    requests.push_back({type, queueIfRefused, admitted});
    return admitted;
}

int RecordingMainMenuScene::count(KVPopupType type) const
{
    // Refused requests count too.
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(), [type](const Request& request) { return request.type == type; }));
}

void runFor(float seconds, bool draw)
{
    const float frame = 1.0f / 60.0f;
    // Rounded, since 1/60 is inexact and cutting off could lose a frame: 3 s gives 180 frames,
    // 0.01 s gives one, 0.008 s none.
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i)
    {
        support::stepFrame(frame);
        // Drawn frame by frame: render textures (the ribbon's text) are filled only when drawn.
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        if (draw)
            renderer->render();
        else
            renderer->clean();
        // Drained after each frame, so that objects autoreleased in one frame don't pile up over a
        // long run.
        support::drainAutoreleasePool();
    }
}

MainMenuScene* runMainMenu(bool freshStart, float seconds)
{
    // Set before the menu is created, so that its creation already sees the right kind of player.
    if (Profile* profile = Profile::GetInstance())
        profile->IsFreshStart = freshStart;
    MainMenuScene* menu = MainMenuScene::create(false);
    if (menu == nullptr)
        return nullptr;
    support::runScene(menu);
    runFor(seconds);
    return menu;
}

bool openSexChoice(KVScene* scene)
{
    return scene != nullptr && scene->TryToAddPopup(32, nullptr, false);
}

bool openMessageFromDevs(KVScene* scene)
{
    // The payload is allocated only when there is a scene, as the null test comes first.
    return scene != nullptr && scene->TryToAddPopup(54, new MessageFromDevsData([] {}, 10, 500), false);
}

void runIntro(MainMenuScene* menu, float seconds)
{
    if (menu == nullptr)
        return;
    menu->startPlayingIntro();
    runFor(seconds);
}

} // namespace menusupport
