// Methods of the village scene, the kingdom scene and the profile, defined here in place of the
// game's own: the debug menu's program, the one that links this (see tests/CMakeLists.txt), runs
// its tests on scenes whose methods record their calls. To be retired as those tests move onto
// the real scenes, as the tutorial's have.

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

// VillageScene

VillageScene::VillageScene() : KVScene(2) {}
// The shop's entity panel asks it; the harness's village has no spots to unlock.
const EntityDefinition* VillageScene::GetEntityUnlockingSpotFor(const EntityDefinition*)
{
    return nullptr;
}
VillageScene::~VillageScene()
{
    // The recorded state is found by the scene's address, which a later scene may get again; it
    // must not inherit these calls.
    forgetScene(this);
}

// The village, the map and the calls are kept in the scene's SceneState, not in the object. The
// two numbers are recorded as the arguments of "create", where IsFromKingdom() and
// GetPreviousSceneType() read them back; the ruleset is ignored.
VillageScene* VillageScene::create(VillageDefinition* village, std::int32_t first, std::int32_t second, GameRuleset*)
{
    installPopupRows();
    VillageScene* scene = initAndAutorelease(new VillageScene());
    support::SceneState& state = support::sceneState(scene);
    state.village = village;
    state.villageMap = engine::Node::create();
    // The state's own reference, besides the one the scene takes in addChild(), so that the
    // pointer stays good even if the scene drops its children.
    state.villageMap->retain();
    scene->addChild(state.villageMap);
    record(scene, "create", {first, second});
    return scene;
}

VillageDefinition* VillageScene::GetVillageDefinition()
{
    return support::sceneState(this).village;
}

void VillageScene::SendOrQueueEvent(MRWEvent* event)
{
    // Takes ownership: only the type is kept and the event is deleted, so the caller must not
    // touch it afterwards. A null event is recorded as type 0.
    record(this, "SendOrQueueEvent", {event != nullptr ? event->GetType() : 0});
    delete event;
}

// The scene's virtual operations: the base's behaviour, an empty save entry.
bool VillageScene::init()
{
    return KVScene::init();
}

std::string VillageScene::GetActiveVillageDesc()
{
    return KVScene::GetActiveVillageDesc();
}

// Neither hook calls the base here, whereas the kingdom scene passes the second one on.
void VillageScene::onEnterTransitionDidFinishBeforeAchievementCheck() {}
void VillageScene::onEnterTransitionDidFinishAfterAchievementCheck() {}
void VillageScene::OnPopupShown(KVPopup* popup)
{
    KVScene::OnPopupShown(popup);
}

void VillageScene::OnPopupHidden(KVPopup* popup)
{
    KVScene::OnPopupHidden(popup);
}

int VillageScene::GetSceneMusicId()
{
    // A fixed 0, where the kingdom scene asks the base for its music.
    return 0;
}

void VillageScene::PlayNextMusicTrack() {}

int VillageScene::GetSceneSoundId()
{
    return 0;
}

// Writes a small entry, so that a test sees whether it went into the container with the others.
SaveLoadOperationStatus VillageScene::Save()
{
    record(this, "Save");
    // The save manager must exist before a scene is saved, since its instance is used directly.
    CloudSaveManager::GetInstance()->writeSave("villageScene.test", "saved", -1);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus VillageScene::Load()
{
    // Save()'s entry is not read back here: loading reports a missing file every time.
    return SaveLoadOperationStatus::FileNotFound;
}

bool VillageScene::IsFromKingdom()
{
    // Read from the recorded creation: create(village, 1, 2) gives true here and 2 as the previous
    // scene type. Without such a call the answer is false.
    const support::HookCall* call = support::sceneState(this).last("create");
    return call != nullptr && !call->args.empty() && call->args[0] != 0;
}

std::int32_t VillageScene::GetPreviousSceneType()
{
    const support::HookCall* call = support::sceneState(this).last("create");
    // The second argument of the creation, or -1 when none was recorded.
    return call != nullptr && call->args.size() > 1 ? call->args[1] : -1;
}

GameRuleset* VillageScene::GetCreationRuleset()
{
    // Null even if create() was given a ruleset, because it isn't kept.
    return nullptr;
}

const std::vector<MRWEvent*>& VillageScene::GetQueuedEvents()
{
    // Static because a reference is returned; the one empty list serves all village scenes. Events
    // are never queued here, as SendOrQueueEvent() deletes them.
    static const std::vector<MRWEvent*> none;
    return none;
}

// The harness's map has no spots; tests answer through the tutorial's hooks.
MapSlotDefinition* VillageScene::FindSlotWithBuilding(int)
{
    return nullptr;
}

engine::Node* VillageScene::GetVillageMap()
{
    // The plain node made in create(), with nothing placed on it there.
    return support::sceneState(this).villageMap;
}

void VillageScene::TutorialSuggestClickingOnEntity(std::int32_t entityId, std::function<void(bool)> callback)
{
    // This callback takes a bool, so it goes in the last parameter and the slot for a plain
    // callback is left null.
    record(this, "TutorialSuggestClickingOnEntity", {entityId}, nullptr, std::move(callback));
}

void VillageScene::TutorialSuggestBuyingEntity(std::int32_t entityId, std::function<void()> callback)
{
    // The callback is handed over with the recorded call instead of being run when a purchase
    // happens, as there is no shop interaction here.
    record(this, "TutorialSuggestBuyingEntity", {entityId}, std::move(callback));
}

void VillageScene::TutorialSuggestEnteringFields(std::function<void()> callback)
{
    record(this, "TutorialSuggestEnteringFields", {}, std::move(callback));
}

void VillageScene::TutorialSuggestOpeningEnterSeaPopup()
{
    record(this, "TutorialSuggestOpeningEnterSeaPopup");
}

void VillageScene::TutorialSuggestOpeningPortalPopup()
{
    record(this, "TutorialSuggestOpeningPortalPopup");
}

void VillageScene::TutorialSuggestOpeningEnterMinePopup(bool removeWhenClosed)
{
    // Arguments are recorded as integers, so a flag becomes 1 or 0.
    record(this, "TutorialSuggestOpeningEnterMinePopup", {removeWhenClosed ? 1 : 0});
}

void VillageScene::TutorialSuggestOpeningMarket(std::function<void()> callback)
{
    record(this, "TutorialSuggestOpeningMarket", {}, std::move(callback));
}

void VillageScene::TutorialSuggestOpeningLeaderboardsPopup()
{
    record(this, "TutorialSuggestOpeningLeaderboardsPopup");
}

void VillageScene::TutorialSuggestSwipe(std::function<void()> callback)
{
    record(this, "TutorialSuggestSwipe", {}, std::move(callback));
}

bool VillageScene::HasMineButton()
{
    // The method's name is the key of the answer, so it must match the text a test uses.
    return answer(this, "HasMineButton");
}

bool VillageScene::HasLeaderboardsButton()
{
    return answer(this, "HasLeaderboardsButton");
}

bool VillageScene::HasIconWithTag(int tag)
{
    // The tag is part of the key, so each tag has an answer of its own: tag 7 asks for
    // "HasIconWithTag 7".
    return answer(this, "HasIconWithTag " + std::to_string(tag));
}

void VillageScene::SetCaravanAllowed(bool allowed)
{
    record(this, "SetCaravanAllowed", {allowed ? 1 : 0});
}

void VillageScene::CollectAllBonusDrops(std::function<void()> callback)
{
    record(this, "CollectAllBonusDrops", {}, std::move(callback));
}

bool VillageScene::ConstructNextBuilding(bool finish)
{
    // Recorded first, then answered under the same name: a test can both set the result and see
    // the `finish` flag. Nothing is built.
    record(this, "ConstructNextBuilding", {finish ? 1 : 0});
    return answer(this, "ConstructNextBuilding");
}

void VillageScene::ConstructWholeVillage()
{
    record(this, "ConstructWholeVillage");
}

std::string VillageScene::PrepareSceneScreenshot()
{
    record(this, "PrepareSceneScreenshot");
    // No picture is taken; the caller gets an empty path and must cope with it.
    return std::string();
}

void VillageScene::HideUI()
{
    record(this, "HideUI");
}

void VillageScene::ShowUI()
{
    record(this, "ShowUI");
}

void VillageScene::Wipeout()
{
    record(this, "Wipeout");
}

// KingdomScene

engine::EventListenerTouchOneByOne* KingdomScene::sTouchListener = nullptr;
// Class-wide, so the value is shared by all kingdom scenes and carries over from one to the next.
bool KingdomScene::sTouchStartedOnSpot = false;

KingdomScene::KingdomScene() : KVScene(1) {}
KingdomScene::~KingdomScene()
{
    // Needed for the same reason as in the village scene: addresses can be reused.
    forgetScene(this);
}

void KingdomScene::SetInteractive(bool interactive)
{
    // Stored here, while the village scene ignores the same call.
    mbInteractive = interactive;
}

void KingdomScene::OnPopupShown(KVPopup* popup)
{
    KVScene::OnPopupShown(popup);
}

bool KingdomScene::CanShowNotificationType(int bannerType)
{
    return KVScene::CanShowNotificationType(bannerType);
}

std::string KingdomScene::GetActiveVillageDesc()
{
    // A fixed text, where the village scene uses the base's description.
    return "Kingdom";
}

// Key releases do nothing, so the back button's path is reached by calling HandleBackButton().
void KingdomScene::OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}

bool KingdomScene::HandleBackButton()
{
    return KVScene::HandleBackButton();
}

void KingdomScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    KVScene::onEnterTransitionDidFinishAfterAchievementCheck();
}

int KingdomScene::GetSceneMusicId()
{
    return KVScene::GetSceneMusicId();
}

bool KingdomScene::OnTimeEvent(const TimeManager::TimeEvent&)
{
    // No time event is handled, whatever its kind.
    return false;
}

void KingdomScene::ChangeScene(std::function<engine::Scene*()> factory)
{
    record(this, "ChangeScene");
    // The factory is kept but not run, so the current scene stays. A second change replaces the
    // first one's factory.
    mPendingSceneFactory = std::move(factory);
}

void KingdomScene::TutorialEnableCastleButton()
{
    record(this, "TutorialEnableCastleButton");
}

void KingdomScene::TutorialMoveCaravanToObstacle(std::int32_t obstacleIndex, std::function<void()> done)
{
    // No caravan moves, so `done` is passed on with the call and not run at an arrival.
    record(this, "TutorialMoveCaravanToObstacle", {obstacleIndex}, std::move(done));
}

bool KingdomScene::HasDecoration1()
{
    return answer(this, "HasDecoration1");
}

bool KingdomScene::IsVillageSpoilerBubbleVisible()
{
    return answer(this, "IsVillageSpoilerBubbleVisible");
}

int KingdomScene::GetCastleTaxAmount()
{
    // The tax and its interval are fixed at 0; no recorded answer can change them.
    return 0;
}

int KingdomScene::GetCastleTaxInterval()
{
    return 0;
}

void KingdomScene::HideUiForPhoto()
{
    record(this, "HideUiForPhoto");
}

void KingdomScene::ShowUiAfterPhoto()
{
    record(this, "ShowUiAfterPhoto");
}

void KingdomScene::DebugBuildOrderedCastleEntity()
{
    record(this, "DebugBuildOrderedCastleEntity");
}

KingdomScene* KingdomScene::create()
{
    installPopupRows();
    // Unlike the village scene's create(), this records no "create" call and sets no state.
    return initAndAutorelease(new KingdomScene());
}

// Without the land map: the harness's kingdom scene is the bare scene.
bool KingdomScene::init()
{
    return KVScene::init();
}

bool KingdomScene::HasLandLayer()
{
    // Since init() builds no land, whether there is a layer is purely the answer set for this
    // scene.
    return answer(this, "HasLandLayer");
}

bool KingdomScene::HasCastle()
{
    return answer(this, "HasCastle");
}

void KingdomScene::EnableCastlePurchase()
{
    record(this, "EnableCastlePurchase");
}

void KingdomScene::TutorialSuggestClickingOnSpot(std::int32_t spotId, std::function<void()> callback)
{
    // The spot need not exist: its id is only recorded, so spot 4 appears as the argument 4.
    record(this, "TutorialSuggestClickingOnSpot", {spotId}, std::move(callback));
}

void KingdomScene::TutorialSuggestBuyingCastle(std::int32_t castleId, std::function<void()> callback)
{
    record(this, "TutorialSuggestBuyingCastle", {castleId}, std::move(callback));
}

void KingdomScene::TutorialSuggestChangingKingdomName(std::function<void()> callback)
{
    record(this, "TutorialSuggestChangingKingdomName", {}, std::move(callback));
}

void KingdomScene::RunCaravanArrival(std::int32_t caravanId, std::function<void()> callback)
{
    // The caravan's id and the callback are recorded; no animation delays or triggers anything.
    record(this, "RunCaravanArrival", {caravanId}, std::move(callback));
}

void KingdomScene::TryToBuildNextCastle()
{
    record(this, "TryToBuildNextCastle");
}

std::string KingdomScene::PrepareSceneScreenshot()
{
    record(this, "PrepareSceneScreenshot");
    // Empty as in the village scene, since nothing is drawn to a file.
    return std::string();
}

void KingdomScene::HideUI()
{
    record(this, "HideUI");
}

void KingdomScene::ShowUI()
{
    record(this, "ShowUI");
}

// Profile

void Profile::SpeedUpDailyReward()
{
    // The profile belongs to no scene, so its calls go through recordProfile(), which takes none.
    // The reward's timing is left as it was.
    recordProfile("SpeedUpDailyReward");
}

void Profile::CollectRandomCollectionItem()
{
    // No item is chosen or added; a test can check only that the call came.
    recordProfile("CollectRandomCollectionItem");
}

void Profile::SetResourceMultiplierEnabled(bool enabled)
{
    // Only the flag is recorded, as 1 or 0; the profile's resources and multiplier don't change.
    recordProfile("SetResourceMultiplierEnabled", {enabled ? 1 : 0});
}


// Ignored, so a test can't tell from this scene whether it was made interactive.
void VillageScene::SetInteractive(bool) {}
void VillageScene::OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}

bool VillageScene::HandleBackButton()
{
    return KVScene::HandleBackButton();
}

bool VillageScene::HandleEvent(const MRWEvent& event)
{
    // The event is only borrowed here and isn't recorded, unlike one given to SendOrQueueEvent().
    return KVScene::HandleEvent(event);
}

void VillageScene::RegisterEvents()
{
    // Only the base's registrations are made; the village adds none of its own.
    KVScene::RegisterEvents();
}
