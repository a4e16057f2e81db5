/*
 * Points the player at a building, button or icon of the village and reports when the suggestion
 * was followed. Each TutorialSuggest method puts up a finger, or asks the bottom bar for one, and
 * leaves listeners that wait for the answering events or a scene change. The hooks that draw their
 * own finger first wait for the banners to finish. The closures of a hook share a HookState, which
 * keeps its finger reachable after the map has dropped it. Some waits are owned by the scene and
 * end through EndTutorialHookWait or FreeTutorialHookWaits; the swipe and icon listeners delete
 * themselves through finish.
 */
#include "Village/VillageScene.h"

#include "Config/BaseEntity.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Rules/ToolBoughtData.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/FingerPointer.h"
#include "UI/KVPopup.h"
#include "UI/PNManager.h"
#include "UI/RunWhenNotificationsFinish.h"
#include "UI/VillagePopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/ScrollLayer.h"
#include "Village/VillageIconTags.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

using namespace villageicons;
constexpr int kFingerTag = 310;
// The largest order there is, so that nothing beside the finger under the same parent can be
// ordered above it.
constexpr int kTopZ = INT_MAX;
constexpr float kFingerAngle = -40.0f;
constexpr int kSoundButton = 1;
// The mine building: without it the mine icon opens the cave's entry instead of the mine's.
constexpr int kMineEntity = 4;
// The shop mode that answers the market hook; changes to other modes leave it waiting.
constexpr int kResourcesShopMode = 4;

// What a waiting hook holds on to: the finger (retained, so that the hook can ask whether it is
// still on the map after the map let it go) and the hook's own flag.
struct HookState
{
    // While this isn't null the state owns one reference to the finger, which Forget gives back.
    FingerPointer* finger = nullptr;
    // Used by the fields hook alone, to keep its finger away between a purchase and the end of the
    // notifications that follow.
    bool mayShow = true;

    explicit HookState(FingerPointer* pointer) : finger(pointer)
    {
        if (finger != nullptr)
            finger->retain();
    }
    // The closures of a hook share the state, so the reference is given back when the last of them
    // is destroyed.
    ~HookState() { Forget(); }
    // A copy would hold the same pointer without a reference of its own, and the finger would be
    // released twice; hooks share the state through a shared pointer instead.
    HookState(const HookState&) = delete;
    HookState& operator=(const HookState&) = delete;

    // A finger without a parent counts as gone even though the object still lives. The fades check
    // this first, so they do nothing for a finger that was removed elsewhere.
    bool HasFinger() const { return finger != nullptr && finger->getParent() != nullptr; }
    void FadeIn()
    {
        if (HasFinger())
            finger->FadeIn();
    }
    void FadeOut()
    {
        if (HasFinger())
            finger->FadeOut();
    }
    // The state's own reference keeps the finger alive while it leaves its parent. Afterwards the
    // pointer is null, so later fades do nothing and the finger can't come back.
    void RemoveFinger()
    {
        if (finger != nullptr)
            finger->removeFromParentAndCleanup(true);
        Forget();
    }
    // Setting the pointer to null makes a second call harmless, as when the destructor runs after
    // RemoveFinger.
    void Forget()
    {
        if (finger != nullptr)
            finger->release();
        finger = nullptr;
    }
};

// Unregisters first, so that no event can reach a deleted listener. The delete also destroys the
// listener's closure with all it captured: a handler that ends itself must copy what it still
// needs before calling this.
void finish(MRWEventListenerFunctional* listener)
{
    unregisterFromAllEvents(listener);
    delete listener;
}

void registerFor(MRWEventListenerFunctional* listener, std::initializer_list<int> types)
{
    for (const int type : types)
        registerForEvent(listener, type);
}

// Null when the event carries another kind of payload and also when it carries a null popup.
KVPopup* popupOf(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    return data != nullptr ? data->GetValue() : nullptr;
}

// Purchases and build-mode ends name their entity in one of several payloads.
const EntityDefinition* entityOf(const MRWEvent& event)
{
    // An event without a payload fails every cast below and ends at null, as does a payload of
    // another kind.
    const IMRWEventData* data = event.GetData();
    if (const auto* entity = dynamic_cast<const MRWEventData<EntityDefinition*>*>(data))
        return entity->GetValue();
    // The base pointer may belong to something other than an EntityDefinition; the cast then gives
    // null instead of a wrong match.
    if (const auto* base = dynamic_cast<const MRWEventData<BaseEntity*>*>(data))
        return dynamic_cast<const EntityDefinition*>(base->GetValue());
    if (const auto* bought = dynamic_cast<const ToolBoughtData*>(data))
        return bought->mpTool;
    if (const auto* pair = dynamic_cast<const MRWEventData<std::pair<EntityDefinition*, bool>>*>(data))
        return pair->GetValue().first;
    return nullptr;
}

// The scene whose clicking hook made the touch listener: the listener reads that scene's slots.
const VillageScene* spTouchListenerScene = nullptr;

// May be called when there is no listener. The statics are cleared before the removal, so the next
// hook finds them free, and the local copy is what is handed to the dispatcher.
void removeTouchListener()
{
    spTouchListenerScene = nullptr;
    if (VillageScene::sTouchListener == nullptr)
        return;
    engine::EventListenerTouchOneByOne* listener = VillageScene::sTouchListener;
    VillageScene::sTouchListener = nullptr;
    engine::Director::getInstance()->getEventDispatcher()->removeListener(listener);
}

} // namespace

// One listener serves all village scenes, so a second clicking hook can't start while it is set;
// the assertion in TutorialSuggestClickingOnEntity guards this.
engine::EventListenerTouchOneByOne* VillageScene::sTouchListener = nullptr;
// Carries the result of the touch's start over to its end, where both are needed for a tap.
bool VillageScene::sbTouchBeganOnBuilding = false;

// Makes the scene the owner of the wait. From here on it must be ended through EndTutorialHookWait
// or FreeTutorialHookWaits; calling finish alone would leave a dead pointer in the list.
void VillageScene::AdoptTutorialHookWait(MRWEventListenerFunctional* wait)
{
    mvTutorialHookWaits.push_back(wait);
}

// The wait leaves the list before it is deleted, so that FreeTutorialHookWaits can't delete it a
// second time.
void VillageScene::EndTutorialHookWait(MRWEventListenerFunctional* wait)
{
    auto found = std::find(mvTutorialHookWaits.begin(), mvTutorialHookWaits.end(), wait);
    if (found != mvTutorialHookWaits.end())
        mvTutorialHookWaits.erase(found);
    finish(wait);
}

// A scene that goes before its hooks' events came (the game ends, a test drops it, a scene is
// replaced without its change event) takes their waits and its touch listener with it, unanswered.
void VillageScene::FreeTutorialHookWaits()
{
    // The list is emptied before the waits are destroyed, so anything that changes it meanwhile
    // can't disturb the loop.
    std::vector<MRWEventListenerFunctional*> waits;
    waits.swap(mvTutorialHookWaits);
    for (MRWEventListenerFunctional* wait : waits)
        finish(wait);
    // The listener is shared by all scenes, and another scene may have made the present one, which
    // must then stay.
    if (spTouchListenerScene == this)
        removeTouchListener();
}

namespace {

// Runs `work` once the banners are gone, and only while `scene` is still the banner queue's
// scene: a hook asked for by a scene that was left meanwhile does nothing at all. The wait may
// outlast the village, which it must not keep.
void runWhenBannersFinish(VillageScene* scene, std::function<void()> work)
{
    // The scene pointer is only a copy of the address and may dangle by the time the banners are
    // gone. The lifetime token is therefore tested before the scene is used or the work is run.
    RunWhenNotificationsFinish([scene, alive = scene->GetLifetime(), work = std::move(work)] {
        if (alive.expired())
            return;
        const PNManager* banners = PNManager::GetInstance();
        // Without a banner manager there is no scene to compare with, and the work runs.
        if (banners != nullptr && banners->GetScene() != scene)
            return;
        work();
    });
}

// A tap finger of the village's hooks, faded out, on the map.
FingerPointer* addMapFinger(engine::Node* map, const engine::Vec2& position)
{
    FingerPointer* finger = FingerPointer::create(0, kFingerAngle);
    // Null is a valid answer: HookState takes it, and all its calls then do nothing.
    if (finger == nullptr || map == nullptr)
        return nullptr;
    finger->setPosition(position);
    // The finger starts invisible; the hook decides when it fades in.
    finger->setOpacity(0);
    finger->setTag(kFingerTag);
    map->addChild(finger, kTopZ);
    return finger;
}

} // namespace

bool VillageScene::HasIconWithTag(int tag)
{
    return mpBuildingIconsMenu != nullptr && mpBuildingIconsMenu->getChildByTag(tag) != nullptr;
}

bool VillageScene::HasMineButton()
{
    // A mine entrance without the mine shows the icon too, but it opens the cave's entry, where
    // the mine's lessons would wait for a popup that never comes.
    return HasIconWithTag(kMineIconTag) && mpVillageDefinition != nullptr &&
           mpVillageDefinition->GetEntityCount(kMineEntity) > 0;
}

bool VillageScene::HasLeaderboardsButton()
{
    return HasIconWithTag(kLeaderboardsIconTag);
}

// Forbidding only stores the flag, and a caravan that is already there isn't touched here.
// Allowing it also tries to create one at once.
void VillageScene::SetCaravanAllowed(bool allowed)
{
    mbCaravanAllowed = allowed;
    if (allowed)
        CreateCaravan();
}

// ---- Pointing at a building ----

void VillageScene::TutorialSuggestClickingOnEntity(std::int32_t entityId, std::function<void(bool)> callback)
{
    // The callback gets true for a completed tap on the building, and false when the building
    // isn't on the map or the scene changes.
    runWhenBannersFinish(this, [this, entityId, callback] {
        MapSlotDefinition* slot = FindSlotWithBuilding(entityId);
        if (slot == nullptr || slot->mpBuildingGraphic == nullptr)
        {
            engine::log("VillageScene::TutorialSuggestClickingOnEntity no building of entity %d", entityId);
            if (callback)
                callback(false);
            return;
        }
        EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
        const engine::Vec2 anchor = graphic->getAnchorPoint();
        const engine::Size size = graphic->getContentSize();
        // The position refers to the graphic's anchor, so it is shifted to the middle of the
        // picture. An anchor of (0.5, 0), a size of 100 by 80 and a position of (200, 300) give
        // (200, 340).
        const engine::Vec2 centre =
            graphic->getPosition() - engine::Vec2((anchor.x - 0.5f) * size.width, (anchor.y - 0.5f) * size.height);
        FingerPointer* finger = addMapFinger(mpMapNode, centre);
        if (finger != nullptr)
            finger->FadeIn();

        ENGINE_ASSERT(sTouchListener == nullptr && "sTouchListener == nullptr");
        spTouchListenerScene = this;
        // Shared by the touch and the scene-change listeners; the finger goes with the scene.
        auto pending = std::make_shared<std::function<void(bool)>>(callback);
        auto state = std::make_shared<HookState>(finger);
        engine::Node* map = mpMapNode;
        sTouchListener = engine::EventListenerTouchOneByOne::create();
        // The touches must still reach the map and the building, so that the tap being taught does
        // its normal work while this listener only watches.
        sTouchListener->setConsumesTouches(false);
        sTouchListener->onTouchBegan = [this, slot, map](engine::Touch* touch, engine::Event*) {
            const engine::Vec2 point = map->convertTouchToNodeSpace(touch);
            // The box is in the map's coordinates, which is why the touch is converted to them.
            // The cheap box test comes first, and IsTouchOnBuilding has the final word. The
            // graphic is read from the spot at each touch, since it can be null by then.
            sbTouchBeganOnBuilding = slot->mpBuildingGraphic != nullptr &&
                                     slot->mpBuildingGraphic->getBoundingBox().containsPoint(point) &&
                                     IsTouchOnBuilding(slot, touch);
            // True even for a touch beside the building, because the end of a touch is reported
            // only to a listener that claimed its start. The flag set above tells the two cases
            // apart.
            return true;
        };
        sTouchListener->onTouchEnded = [this, slot, map, pending, state](engine::Touch* touch, engine::Event*) {
            // A tap has to begin and end on the building. A drag that only ends there is ignored,
            // and the listener stays for the next try.
            if (!sbTouchBeganOnBuilding || slot->mpBuildingGraphic == nullptr)
                return;
            const engine::Vec2 point = map->convertTouchToNodeSpace(touch);
            if (!slot->mpBuildingGraphic->getBoundingBox().containsPoint(point) || !IsTouchOnBuilding(slot, touch))
                return;
            // A touch that finds the map in any state but idle belongs to a scroll and doesn't
            // count as a tap.
            if (mpScrollLayer != nullptr && mpScrollLayer->GetState() != ScrollLayer::kStateIdle)
                return;
            state->RemoveFinger();
            // Taken first: removing the listener frees this closure.
            std::function<void(bool)> done = *pending;
            removeTouchListener();
            if (done)
                done(true);
        };
        // The listener isn't tied to a node here, so it stays until removeTouchListener takes it
        // away.
        engine::Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(sTouchListener, 1);

        // Stays after a success: the scene change answers false once more.
        auto* sceneChange = new MRWEventListenerFunctional([this, pending](MRWEventListenerFunctional* self, const MRWEvent&) {
            // Copied before the wait is ended, since that deletes this closure and what it
            // captured; only locals are used afterwards. The touch listener may already be gone
            // after a successful tap, which removeTouchListener accepts.
            std::function<void(bool)> done = *pending;
            removeTouchListener();
            EndTutorialHookWait(self);
            if (done)
                done(false);
            return false;
        });
        AdoptTutorialHookWait(sceneChange);
        registerForEvent(sceneChange, kMRWEventSceneChangingEvent);
    });
}

// ---- Bottom bar buttons ----

void VillageScene::TutorialSuggestBuyingEntity(std::int32_t entityId, std::function<void()> callback)
{
    // Without a bottom bar no finger is shown, but the wait below is still set up.
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->SuggestBuyingEntity(entityId);
    auto* listener = new MRWEventListenerFunctional([this, entityId, callback](MRWEventListenerFunctional* self,
                                                                                const MRWEvent& event) {
        // A purchase counts only when its payload names the suggested entity; another one, or
        // none, leaves the hook waiting. A scene change skips this test and ends the hook too,
        // with the same callback, so the caller can't tell the two apart.
        if (event.GetType() != kMRWEventSceneChangingEvent)
        {
            const EntityDefinition* entity = entityOf(event);
            if (entity == nullptr || entity->GetId() != entityId)
                return false;
        }
        // The closure goes with the listener: what follows must not read it.
        std::function<void()> done = callback;
        if (BottomMenuBar* bar = GetBottomMenuBar())
            bar->RemoveFingerPointer();
        EndTutorialHookWait(self);
        if (done)
            done();
        return false;
    });
    AdoptTutorialHookWait(listener);
    registerFor(listener, {kMRWEventWorkerBoughtResources, kMRWEventToolBought, kMRWEventWorkerBoughtGold,
                           kMRWEventToolBoughtGold, kMRWEventBuildModeEnded, kMRWEventSceneChangingEvent});
}

// The callback runs only when the shop reaches the resources mode. Leaving the scene before that
// drops the hook without calling it.
void VillageScene::TutorialSuggestOpeningMarket(std::function<void()> callback)
{
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->SuggestVisitingMarket();
    // Cleared by whichever of the two waits ends first.
    auto shopWait = std::make_shared<MRWEventListenerFunctional*>(nullptr);
    *shopWait = runOnEvent(kMRWEventChangedShopMode, [this, callback, shopWait](const MRWEvent& event) {
        if (!callback)
            return false;
        const auto* mode = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        if (mode == nullptr || mode->GetValue() != kResourcesShopMode)
            return false;
        *shopWait = nullptr;
        if (BottomMenuBar* bar = GetBottomMenuBar())
            bar->RemoveFingerPointer();
        std::function<void()> done = callback;
        done();
        // True ends this wait. The shared pointer was cleared above, so the scene-change wait
        // won't delete it again.
        return true;
    });
    runOnEvent(kMRWEventSceneChangingEvent, [this, shopWait](const MRWEvent&) {
        // Still set means that the market was never opened: the finger and the shop wait are then
        // cleared away together.
        if (*shopWait != nullptr)
        {
            if (BottomMenuBar* bar = GetBottomMenuBar())
                bar->RemoveFingerPointer();
            delete *shopWait;
            *shopWait = nullptr;
        }
        return true;
    });
}

// ---- The swipe across the map ----

void VillageScene::TutorialSuggestSwipe(std::function<void()> callback)
{
    runWhenBannersFinish(this, [this, callback] {
        FingerPointer* finger = FingerPointer::create(2, kFingerAngle);
        if (finger == nullptr)
            return;
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        // Placed at the middle of the window and added to the scene instead of the map, so it
        // stays in view while the map moves beneath it.
        finger->setPosition(engine::Vec2(window.width / 2, window.height / 2));
        finger->setOpacity(0);
        addChild(finger, kTopZ);
        finger->FadeIn();
        auto state = std::make_shared<HookState>(finger);
        auto* listener =
            new MRWEventListenerFunctional([state, callback](MRWEventListenerFunctional* self, const MRWEvent&) {
                // Once the finger has left its parent, the hook has nothing to answer and ignores
                // further events.
                if (!state->HasFinger())
                    return false;
                FingerPointer* pointer = state->finger;
                // Ending the listener destroys its closure and with it possibly the last share of
                // the state, which releases the finger. This extra reference keeps it alive
                // through the callback and the start of the fade.
                pointer->retain();
                std::function<void()> done = callback;
                finish(self);
                if (done)
                    done();
                pointer->FadeOutAndRemove();
                pointer->release();
                return false;
            });
        // Any of these events ends the hook and runs the callback: a started scroll, but also a
        // chosen building spot, a cancelled build mode or a scene change.
        registerFor(listener, {kMRWEventSelectedBuildingSlot, kMRWEventSceneChangingEvent,
                               kMRWEventVillageScrollStarted, kMRWEventBuildModeCancelled});
    });
}

// ---- Building icons ----

namespace {

// The icon with the tag, its activation replaced by `action`, and a tap finger over it.
std::shared_ptr<HookState> pointAtIcon(engine::Node* map, engine::Menu* icons, int tag, std::function<void()> action,
                                       const char* hook)
{
    auto* icon = icons != nullptr ? dynamic_cast<engine::MenuItem*>(icons->getChildByTag(tag)) : nullptr;
    if (icon == nullptr)
    {
        // Said to the log only: the tutorial goes on waiting for the player's other answers.
        engine::log("VillageScene::%s no icon with tag %d", hook, tag);
        // A state without a finger spares the callers a check: they fade it and register their
        // listeners as usual, and nothing appears.
        return std::make_shared<HookState>(nullptr);
    }
    // The icon keeps this action after the finger is gone, so the action has to do all that the
    // icon should do for the player.
    icon->setCallback([action](engine::Ref*) { action(); });
    // The icon's position is relative to the menu, so it goes through world coordinates to the
    // map's. As a child of the map the finger then moves along with it.
    const engine::Vec2 position = map->convertToNodeSpace(icons->convertToWorldSpace(icon->getPosition()));
    return std::make_shared<HookState>(addMapFinger(map, position));
}

// The pointer fades out while a popup opens, back in once none is left, and its listener goes with
// the scene. `own` sees each event first and answers true when it took it.
using OwnEvents = std::function<bool(MRWEventListenerFunctional* self, const MRWEvent& event)>;
// The extra types are only of use together with `own`: the handling here has no branch for them
// and would ignore them.
void followPopups(const KVScene* scene, const std::shared_ptr<HookState>& state, std::initializer_list<int> moreTypes,
                  OwnEvents own = {})
{
    auto* listener = new MRWEventListenerFunctional(
        [scene, state, own](MRWEventListenerFunctional* self, const MRWEvent& event) {
            // When `own` has finished the listener it must answer true, because the code below
            // would otherwise go on using a deleted closure.
            if (own && own(self, event))
                return false;
            // Closing one of two open popups isn't enough; the finger comes back only when no
            // popup is left on top.
            if (event.GetType() == kMRWEventPopupDestroyed && scene->GetTopPopup() == nullptr)
                state->FadeIn();
            else if (event.GetType() == kMRWEventPopupWillOpen)
                state->FadeOut();
            else if (event.GetType() == kMRWEventSceneChangingEvent)
                finish(self);
            return false;
        });
    registerFor(listener, {kMRWEventPopupDestroyed, kMRWEventPopupWillOpen, kMRWEventSceneChangingEvent});
    registerFor(listener, moreTypes);
}

} // namespace

void VillageScene::TutorialSuggestEnteringFields(std::function<void()> callback)
{
    // The finger shows the way to the fields mainly when the village has nothing left to build,
    // and the callback runs when the scene changes.
    runWhenBannersFinish(this, [this, callback] {
        VillageDefinition* village = mpVillageDefinition;
        auto state = pointAtIcon(
            mpMapNode, mpBuildingIconsMenu, kFieldsIconTag,
            [this, village] {
                SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
                TryToAddPopup(KVPopupTypeEnterField, new VillagePopupData(village, true), false);
            },
            "TutorialSuggestEnteringFields");
        // Counted anew at each call, because purchases and level-ups change the answer. Without a
        // village definition it is true.
        const auto nothingToBuild = [village] { return village == nullptr || village->CountAllBuildableEntities() == 0; };
        if (nothingToBuild())
            state->FadeIn();
        auto* listener = new MRWEventListenerFunctional(
            [this, state, village, nothingToBuild, callback](MRWEventListenerFunctional* self, const MRWEvent& event) {
                switch (event.GetType())
                {
                case kMRWEventPopupDestroyed:
                    // All three must hold: no popup is open, no purchase is waiting for its
                    // notifications to end, and there is nothing to build.
                    if (GetTopPopup() == nullptr && state->mayShow && nothingToBuild())
                        state->FadeIn();
                    break;
                case kMRWEventPopupWillOpen:
                    state->FadeOut();
                    break;
                case kMRWEventWorkerBoughtResources:
                case kMRWEventWorkerBoughtGold:
                    // Keeps the finger hidden when the popup closes after a purchase, until the
                    // notification queue reports that it is empty.
                    state->mayShow = false;
                    break;
                case kMRWEventPlayerLeveledUp:
                    // A level-up can bring something new to build, so the finger may go as well as
                    // come. This case uses its own count and doesn't look at mayShow.
                    if (village == nullptr || village->CountBuildableEntities(1, nullptr, true) < 1)
                        state->FadeIn();
                    else
                        state->FadeOut();
                    break;
                case kMRWEventNoMoreNotificationsInTheQueue:
                    state->mayShow = true;
                    if (nothingToBuild())
                        state->FadeIn();
                    break;
                case kMRWEventSceneChangingEvent:
                {
                    // The finger is faded while the state is sure to exist; ending the listener
                    // below drops its share of it. The callback is copied first for the same
                    // reason.
                    state->FadeOut();
                    std::function<void()> done = callback;
                    finish(self);
                    if (done)
                        done();
                    break;
                }
                default:
                    break;
                }
                return false;
            });
        registerFor(listener, {kMRWEventPopupDestroyed, kMRWEventPopupWillOpen, kMRWEventSceneChangingEvent,
                               kMRWEventPlayerLeveledUp, kMRWEventNoMoreNotificationsInTheQueue,
                               kMRWEventWorkerBoughtGold, kMRWEventWorkerBoughtResources});
    });
}

void VillageScene::TutorialSuggestOpeningEnterSeaPopup()
{
    // This hook has no callback: it only points at the icon and leaves judging the result to
    // others.
    runWhenBannersFinish(this, [this] {
        VillageDefinition* village = mpVillageDefinition;
        auto state = pointAtIcon(
            mpMapNode, mpBuildingIconsMenu, kSeaIconTag,
            [this, village] {
                SoundPlayHook::PlaySound(kSoundButton, false, 0.0f, 1.0f);
                TryToAddPopup(KVPopupTypeEnterSea, new VillagePopupData(village, true), false);
            },
            "TutorialSuggestOpeningEnterSeaPopup");
        state->FadeIn();
        // With no events of its own, the hook lets the finger come and go with the popups until
        // the scene changes.
        followPopups(this, state, {});
    });
}

void VillageScene::TutorialSuggestOpeningEnterMinePopup(bool removeWhenClosed)
{
    runWhenBannersFinish(this, [this, removeWhenClosed] {
        // Without the icon the hook ends here, with no listener and no log line.
        if (!HasIconWithTag(kMineIconTag))
            return;
        // The mine's entry asks as the scene's own icon does.
        auto state = pointAtIcon(
            mpMapNode, mpBuildingIconsMenu, kMineIconTag, [this] { OpenEnterMinePopup(); },
            "TutorialSuggestOpeningEnterMinePopup");
        state->FadeIn();
        followPopups(this, state, {kMRWEventPopupClosed},
                     [this, state, removeWhenClosed](MRWEventListenerFunctional*, const MRWEvent& event) {
                         // Only the closing of a popup is handled here; the other events go back
                         // to followPopups.
                         if (event.GetType() != kMRWEventPopupClosed)
                             return false;
                         if (const KVPopup* popup = popupOf(event))
                         {
                             // When asked to, closing the mine's popup removes the finger for
                             // good. The listener stays until the scene changes, but its fades do
                             // nothing by then. Any other popup brings the finger back once none
                             // is left.
                             if (removeWhenClosed && popup->GetPopupType() == KVPopupTypeEnterMine)
                                 state->RemoveFinger();
                             else if (GetTopPopup() == nullptr)
                                 state->FadeIn();
                         }
                         return true;
                     });
    });
}

void VillageScene::TutorialSuggestOpeningPortalPopup()
{
    runWhenBannersFinish(this, [this] {
        auto state = pointAtIcon(
            mpMapNode, mpBuildingIconsMenu, kPortalIconTag, [this] { OpenPortalPopup(); },
            "TutorialSuggestOpeningPortalPopup");
        state->FadeIn();
        // Buying a booster fulfils the suggestion and ends the hook before the scene changes.
        // Until then the finger follows the popups as usual.
        followPopups(this, state, {kMRWEventToolsBoosterBought}, [state](MRWEventListenerFunctional* self, const MRWEvent& event) {
            if (event.GetType() != kMRWEventToolsBoosterBought)
                return false;
            // The finger is checked for null alone, so a running fade is stopped even if it has
            // already left the map.
            if (state->finger != nullptr)
                state->finger->stopAllActions();
            state->RemoveFinger();
            // This destroys the listener together with this closure, so only the constant answer
            // may follow. It is true, which stops followPopups from touching the deleted listener.
            finish(self);
            return true;
        });
    });
}

void VillageScene::TutorialSuggestOpeningLeaderboardsPopup()
{
    runWhenBannersFinish(this, [this] {
        auto state = pointAtIcon(
            mpMapNode, mpBuildingIconsMenu, kLeaderboardsIconTag, [this] { OpenLeaderboardPopup(); },
            "TutorialSuggestOpeningLeaderboardsPopup");
        state->FadeIn();
        // Takes the destroyed-popup event away from followPopups. Its normal answer would fade the
        // finger in again, while here the end of the leaderboard popup removes it for good; after
        // any other popup it returns once none is left.
        followPopups(this, state, {}, [this, state](MRWEventListenerFunctional*, const MRWEvent& event) {
            if (event.GetType() != kMRWEventPopupDestroyed)
                return false;
            if (const KVPopup* popup = popupOf(event))
            {
                if (popup->GetPopupType() == KVPopupTypeLeaderboard)
                    state->RemoveFinger();
                else if (GetTopPopup() == nullptr)
                    state->FadeIn();
            }
            // Also true when the event names no popup, in which case the finger stays as it is.
            return true;
        });
    });
}
