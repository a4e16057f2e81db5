/*
 * Runs the kingdom map scene: it builds the land layer and the two bars, reacts to time events and
 * popups, guides the player through map tutorials and hands over to the next scene. init sets up
 * the profile before the layer and bars, and the arrival hook later offers rewards, tutorials,
 * special offers and the gating dialog. The map may be missing, so methods that use mpLandLayer
 * check it for null first. The tutorial hooks work through heap-allocated event listeners that
 * unregister and delete themselves when their suggestion ends. ChangeScene runs once per scene: it
 * stops interaction and then lets the land layer, if there is one, carry out the change.
 */
#include "Kingdom/KingdomScene.h"

#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugOverlay.h"
#include "UI/FingerPointer.h"
#include "UI/KVPopup.h"
#include "UI/KingdomLabel.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/RunWhenNotificationsFinish.h"
#include "UI/SpecialOfferPopupData.h"
#include "UI/TopBar.h"

#include "Foundation/MRWParticle.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"

#include <limits>
#include <memory>
#include <utility>

namespace {

// Compared in OnTimeEvent with the low 32 bits of an event's tag, not with the whole tag.
constexpr std::uint32_t kXPBonusKind = 8;
constexpr int kContentGatingDialogId = 245;
constexpr int kTopZ = std::numeric_limits<int>::max();

Profile* profile()
{
    return Profile::GetInstance();
}

void tryToPlayTutorial(KVScene* scene, TutorialType type)
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->TryToPlayTutorial(scene, type);
}

// The event may carry either the popup itself or just its type number, so both payloads are tried.
// A popup payload holding null counts as no match and does not fall through to the number.
bool isPopupEvent(const MRWEvent& event, int popupType)
{
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    if (data != nullptr)
        return data->GetValue() != nullptr && data->GetValue()->GetPopupType() == popupType;
    const auto* type = dynamic_cast<const MRWEventData<int>*>(event.GetData());
    return type != nullptr && type->GetValue() == popupType;
}

} // namespace

// Static, so there is one spot suggestion at a time across scenes. Whoever ends the suggestion
// sets this to null before removing the listener, so that it is not removed twice.
engine::EventListenerTouchOneByOne* KingdomScene::sTouchListener = nullptr;
// Carries the result of the touch's start over to its end; a fresh touch overwrites it.
bool KingdomScene::sTouchStartedOnSpot = false;

KingdomScene::KingdomScene() : KVScene(1)
{
    if (MRWEventManager::GetInstance() != nullptr)
        KVScene::RegisterEvents();
}

KingdomScene::~KingdomScene()
{
    // The time callback captures `this`, so it has to go before the scene does. The flag is false
    // when init stopped early or had no TimeManager, and then there is nothing to remove.
    if (mbTimeCallbackAdded)
    {
        if (TimeManager* time = TimeManager::GetInstance())
            time->removeCallback(this);
    }
}

KingdomScene* KingdomScene::create()
{
    auto* scene = new KingdomScene();
    // A scene that failed to initialise was not yet handed to the autorelease pool, so it is
    // deleted directly.
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool KingdomScene::init()
{
    if (!KVScene::init())
        return false;
    const Config* config = Config::GetInstance();
    LandDefinition* land = config != nullptr ? config->GetLandDefinition(1) : nullptr;
    // The land table of the pack lacks land 1: the scene still works, without a map.
    if (land == nullptr)
        engine::log("KingdomScene::init no landDefinition for land 1 - the map stays empty");

    // The profile must name the kingdom as the player's place before the layer and the bars are
    // built, and before the Save further down writes it out.
    if (Profile* player = profile())
    {
        player->PlayerOnCaravan = false;
        player->PlayerOnKingdom = true;
        player->CurrentBoard = -1;
        if (land != nullptr)
            player->SetCurrentLand(land);
        player->InAppsUnlocked = true;
        player->SharingUnlocked = true;
    }

    if (land != nullptr)
    {
        // The pointer stays null when there is no land or the layer cannot be made. The scene
        // still counts as initialised, and the later null checks rest on this.
        mpLandLayer = LandLayer::create(this, land);
        if (mpLandLayer != nullptr)
        {
            mpLandLayer->setPosition(engine::Vec2::ZERO);
            mpLandLayer->setAnchorPoint(engine::Vec2::ZERO);
            addChild(mpLandLayer, 0);
        }
    }

    CreateTopBar(0, nullptr);
    if (TopBar* top = GetTopBar())
        top->RefreshAll(false);
    CreateBottomMenuBar(0, nullptr, land);
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->UpdateButtonStates();

    if (MRWEventManager::GetInstance() != nullptr)
    {
        // The payload is 1 while a caravan is active and -1 otherwise; an ActiveCaravan of -1
        // means none, as does a missing profile.
        const bool caravan = profile() != nullptr && profile()->ActiveCaravan != -1;
        sendEvent(new MRWEventActivateGivenChallengeManager("activate given challenge manager",
                                                            kMRWEventActivateGivenChallengeManager,
                                                            new MRWEventData<int>(caravan ? 1 : -1)));
    }
    if (Profile* player = profile())
        player->Save();

    if (config != nullptr && config->mbWinterTheme)
    {
        if (MRWParticle* snow =
                CreateCachedParticle(GetParticleTemplateCache(), "Particles/village_snow_01.plist"))
        {
            // Centred and 15 units above the top edge, so the flakes start out of view. Order 29
            // puts them over the land layer, which has order 0.
            const engine::Size size = getContentSize();
            snow->setPosition(engine::Vec2(size.width / 2, size.height + 15));
            addChild(snow, 29);
        }
    }

    if (TimeManager* time = TimeManager::GetInstance())
    {
        // OnTimeEvent's result is passed on, so the callback reports true only for the event it
        // has used up.
        time->addCallback(
            this, [this](const TimeManager::TimeEvent& event, bool) { return OnTimeEvent(event); }, false);
        mbTimeCallbackAdded = true;
    }
    DebugOverlay::AttachToScene(this);
    return true;
}

bool KingdomScene::OnTimeEvent(const TimeManager::TimeEvent& event)
{
    // Only the low half of the tag holds the kind, so a tag of 0x500000008 matches kind 8 while
    // 0x500000009 does not.
    if (static_cast<std::uint32_t>(event.tag & 0xFFFFFFFFu) != kXPBonusKind)
        return false;
    if (TimeManager* time = TimeManager::GetInstance())
    {
        // The event is removed and the removal saved before the bonus is ended, so the finished
        // event is no longer stored when the handler runs.
        time->RemoveEvent(event.tag);
        time->Save(false);
    }
    HandleXPBonusFinished();
    return true;
}

void KingdomScene::SetInteractive(bool interactive)
{
    // Repeated calls with the same value do nothing, so OnInteractionDisabled runs only on a real
    // change from on to off.
    if (interactive == mbInteractive)
        return;
    // The hook runs before the flag changes: IsInteractive() still returns true inside it.
    if (!interactive)
        OnInteractionDisabled();
    mbInteractive = interactive;
    if (mpLandLayer != nullptr)
        mpLandLayer->SetTouchEnabled(interactive);
}

void KingdomScene::OnPopupShown(KVPopup* popup)
{
    KVScene::OnPopupShown(popup);
    if (popup != nullptr && popup->GetPopupType() == KVPopupTypeShop)
        tryToPlayTutorial(this, kTutorialKingdomShopCastle);
}

bool KingdomScene::CanShowNotificationType(int bannerType)
{
    // Banners of types 1005 and 1006 are held back while this scene decides; other types pass.
    return bannerType != 1005 && bannerType != 1006;
}

std::string KingdomScene::GetActiveVillageDesc()
{
    return "Kingdom";
}

int KingdomScene::GetSceneMusicId()
{
    return 1;
}

void KingdomScene::OnKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*)
{
    if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK)
        return;
    // The base class gets the key first. Only if it did not use it does the top bar's back action
    // run.
    if (!KVScene::HandleBackButton())
        HandleBackButton();
}

bool KingdomScene::HandleBackButton()
{
    TopBar::BackCallback(GetTopBar());
    return true;
}

void KingdomScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    KVScene::onEnterTransitionDidFinishAfterAchievementCheck();
    Profile* player = profile();
    if (player != nullptr)
        player->TryShowDailyRewardPopup();
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
    {
        // Tutorials already under way are resumed before new ones are tried. The end-of-game one
        // needs all villages at status 3 or more and must not have been played before.
        tutorials->ResumeTutorials(this);
        tutorials->TryToPlayTutorial(this, kTutorialNextSpot);
        tutorials->TryToPlayTutorial(this, kTutorialRenamingKingdom);
        if (player != nullptr && player->AreAllVillagesAtLeastStatus3() &&
            !tutorials->WasTutorialPlayed(kTutorialEndOfGame))
            tutorials->TryToPlayTutorial(this, kTutorialEndOfGame);
    }
    // Offers wait until the player is past village 1; each unseen offer then gets a popup request
    // of its own.
    if (player != nullptr && player->CurrentVillage > 1)
    {
        for (InAppDefinition* offer : player->GetUnseenSpecialOffers())
            TryToAddPopup(KVPopupTypeSpecialOffer, new SpecialOfferPopupData(offer, false), true);
    }
    const Config* config = Config::GetInstance();
    DialogDefinition* gate = config != nullptr ? config->GetDialogDefinition(kContentGatingDialogId) : nullptr;
    const bool gating = mpLandLayer != nullptr && mpLandLayer->shouldShowContentGating();
    if (gating && gate != nullptr && MRWEventManager::GetInstance() != nullptr)
    {
        LandLayer* layer = mpLandLayer;
        // The highest open spot is looked up when the dialog's callback runs, not when the dialog
        // is requested, so the bubble matches the map at that moment.
        sendEvent(new MRWEventDisplayDialog(
            "Displaying dialog notification", kMRWEventDisplayingDialogNotification,
            new DisplayDialogData(
                gate, -1, [layer] { layer->showVillageSpoilerBubble(layer->getHighestOpenSpotId()); }, nullptr)));
    }
}

void KingdomScene::ChangeScene(std::function<engine::Scene*()> factory)
{
    // The stored factory doubles as the "leaving" mark behind IsChangingScene. It is not cleared
    // here, so a second request is dropped, as is an empty factory.
    if (mPendingSceneFactory || !factory)
        return;
    // Banners, popups, running actions and map touches are stopped before the change starts, so
    // that none of them acts on the scene while it is being left.
    SetNotificationsAllowed(false);
    CloseAllPopups();
    stopAllActions();
    SetInteractive(false);
    if (TopBar* top = GetTopBar())
        top->unscheduleUpdate();
    mPendingSceneFactory = std::move(factory);
    if (mpLandLayer != nullptr)
    {
        // From here the land layer is in charge of the change; this method must not also replace
        // the scene, hence the return.
        mpLandLayer->changeScene(mPendingSceneFactory);
        return;
    }
    // Without a map there is nothing to collect or save on it.
    if (Profile* player = profile())
        player->Save();
    if (engine::Scene* next = mPendingSceneFactory())
        engine::Director::getInstance()->replaceScene(next);
}

bool KingdomScene::HasLandLayer()
{
    return mpLandLayer != nullptr;
}

// ---- Tutorial hooks ----

void KingdomScene::TutorialSuggestClickingOnSpot(std::int32_t spotId, std::function<void()> done)
{
    RunWhenNotificationsFinish([this, alive = GetLifetime(), spotId, done] {
        // The scene may be gone by the time the banners are; the wait must not keep it.
        if (alive.expired())
            return;
        LandSpot* spot = nullptr;
        if (mpLandLayer != nullptr)
        {
            const auto found = mpLandLayer->mSpots.find(spotId);
            if (found != mpLandLayer->mSpots.end())
                spot = found->second;
        }
        // An unknown spot or a missing map does not hold the tutorial up: the id is logged and
        // `done` runs at once.
        if (spot == nullptr)
        {
            engine::log("KingdomScene::TutorialSuggestClickingOnSpot no spot with id %d found", spotId);
            if (done)
                done();
            return;
        }
        engine::Node* mapRoot = mpLandLayer->mpMapRoot;
        FingerPointer* pointer = FingerPointer::create(0, -50.0f);
        if (pointer != nullptr)
        {
            // The pointer hangs in the map root and so moves with the map. It starts transparent
            // and fades in over 0.3 seconds.
            pointer->setPosition(spot->getPosition());
            pointer->setOpacity(0);
            pointer->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(0.3f, 255)));
            mapRoot->addChild(pointer, kTopZ);
        }

        // A second suggestion would overwrite the static pointer and lose the first listener, so
        // the previous one must have ended.
        ENGINE_ASSERT(sTouchListener == nullptr && "sTouchListener == nullptr");
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // Shared between the touch listener and the scene-change listener: the first to finish
        // the suggestion clears it, so `done` runs once.
        auto pending = std::make_shared<std::function<void()>>(done);
        sTouchListener = engine::EventListenerTouchOneByOne::create();
        // The touches are only watched, not consumed, so the spot under the finger can still react
        // to them.
        sTouchListener->setConsumesTouches(false);
        // The bounding box is in map root coordinates, so the touch is converted first. True is
        // returned even off the spot; the flag, not the return value, remembers where the touch
        // began.
        sTouchListener->onTouchBegan = [mapRoot, spot](engine::Touch* touch, engine::Event*) {
            sTouchStartedOnSpot =
                spot->getBoundingBox().containsPoint(mapRoot->convertToNodeSpace(touch->getLocation()));
            return true;
        };
        // Both ends of the touch must lie on the spot. A touch that begins there and is dragged
        // off leaves the suggestion running, and so does a map drag that merely ends there.
        sTouchListener->onTouchEnded = [mapRoot, spot, pointer, pending](engine::Touch* touch, engine::Event*) {
            if (!sTouchStartedOnSpot ||
                !spot->getBoundingBox().containsPoint(mapRoot->convertToNodeSpace(touch->getLocation())))
                return;
            if (pointer != nullptr)
                pointer->removeFromParentAndCleanup(true);
            // Taken first: removing the listener may free this callback.
            std::function<void()> finish = std::move(*pending);
            *pending = nullptr;
            engine::EventListenerTouchOneByOne* listener = sTouchListener;
            sTouchListener = nullptr;
            engine::Director::getInstance()->getEventDispatcher()->removeListener(listener);
            if (finish)
                finish();
        };
        dispatcher->addListenerWithFixedPriority(sTouchListener, 1);

        // Stays registered after a successful touch. At the next scene change it then finds
        // `pending` empty and only cleans itself up. If the touch has not happened, it removes the
        // touch listener and runs `done` itself.
        auto* sceneChange = new MRWEventListenerFunctional([pending](MRWEventListenerFunctional* self,
                                                                      const MRWEvent&) {
            unregisterFromAllEvents(self);
            // Moved to the stack because `delete self` frees this closure and its hold on
            // `pending`; after that only locals may be used.
            std::function<void()> finish = std::move(*pending);
            *pending = nullptr;
            if (sTouchListener != nullptr)
            {
                engine::EventListenerTouchOneByOne* listener = sTouchListener;
                sTouchListener = nullptr;
                engine::Director::getInstance()->getEventDispatcher()->removeListener(listener);
            }
            delete self;
            if (finish)
                finish();
            return false;
        });
        registerForEvent(sceneChange, kMRWEventSceneChangingEvent);
    });
}

void KingdomScene::TutorialSuggestBuyingCastle(std::int32_t value, std::function<void()> done)
{
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->SuggestBuyingCastle(value);
    // One listener serves three events and lives until the rating popup opens or the scene
    // changes. The bar is fetched anew on each event rather than captured.
    auto* listener = new MRWEventListenerFunctional([this, done](MRWEventListenerFunctional* self,
                                                                 const MRWEvent& event) {
        BottomMenuBar* bottom = GetBottomMenuBar();
        switch (event.GetType())
        {
        // The end of build mode only takes the finger away. The listener stays, still waiting for
        // the popup.
        case kMRWEventBuildModeEnded:
            if (bottom != nullptr)
                bottom->RemoveFingerPointer();
            return false;
        case kMRWEventPopupOpened:
            if (!isPopupEvent(event, KVPopupTypeRateGame))
                return false;
        {
            unregisterFromAllEvents(self);
            if (bottom != nullptr)
                bottom->RemoveFingerPointer();
            // The listener owns `done`: take it before the listener goes.
            std::function<void()> finish = done;
            delete self;
            if (finish)
                finish();
            return false;
        }
        case kMRWEventSceneChangingEvent:
            // Unregistering comes before the delete, or the event manager would keep a pointer to
            // a freed listener. `done` is dropped with the closure.
            unregisterFromAllEvents(self);
            if (bottom != nullptr)
                bottom->RemoveFingerPointer();
            delete self;
            return false;
        default:
            return false;
        }
    });
    for (std::int32_t type : {kMRWEventBuildModeEnded, kMRWEventSceneChangingEvent, kMRWEventPopupOpened})
        registerForEvent(listener, type);
}

void KingdomScene::TutorialSuggestChangingKingdomName(std::function<void()> done)
{
    // Without a label or a pointer no suggestion starts and `done` is not called.
    if (mpLandLayer == nullptr || mpLandLayer->mpKingdomLabel == nullptr)
        return;
    KingdomLabel* label = mpLandLayer->mpKingdomLabel;
    FingerPointer* pointer = FingerPointer::create(0, -140.0f);
    if (pointer == nullptr)
        return;
    const engine::Size size = label->getContentSize();
    // In the label's own space: halfway across and 65% of the way up, so (100, 65) for a 200 x 100
    // label.
    pointer->setPosition(engine::Vec2(size.width / 2, size.height * 0.65f));
    label->addChild(pointer, kTopZ);
    pointer->FadeIn();

    // The listeners of one suggestion, cleared as they go so that none is deleted twice. The
    // set keeps the pointer: the label may lose its children before the suggestion ends.
    struct Listeners
    {
        FingerPointer* pointer = nullptr; // retained
        MRWEventListenerFunctional* willOpen = nullptr;
        MRWEventListenerFunctional* destroyed = nullptr;
        MRWEventListenerFunctional* renamed = nullptr;
        MRWEventListenerFunctional* sceneChange = nullptr;
        // Balances the retain below. It runs once the last closure holding the set is gone.
        ~Listeners()
        {
            if (pointer != nullptr)
                pointer->release();
        }
        // The member is cleared through the reference before the delete, since freeing the closure
        // may free the set the reference points into. Dropping an already empty member does
        // nothing.
        void drop(MRWEventListenerFunctional*& listener)
        {
            if (listener == nullptr)
                return;
            MRWEventListenerFunctional* gone = listener;
            listener = nullptr;
            unregisterFromAllEvents(gone);
            delete gone;
        }
        void dropAll()
        {
            drop(willOpen);
            drop(destroyed);
            drop(renamed);
            drop(sceneChange);
        }
    };
    // The `renamed` and `sceneChange` closures own the set while the set points at their
    // listeners, a cycle that only dropAll breaks. Both closures therefore have to call it.
    auto listeners = std::make_shared<Listeners>();
    pointer->retain();
    listeners->pointer = pointer;
    listeners->willOpen = new MRWEventListenerFunctional([pointer](MRWEventListenerFunctional*, const MRWEvent&) {
        pointer->FadeOut();
        return false;
    });
    // The finger returns only when the last popup is gone. If two were open, closing the first
    // leaves it faded out.
    listeners->destroyed =
        new MRWEventListenerFunctional([this, pointer](MRWEventListenerFunctional*, const MRWEvent&) {
            if (!HasOpenPopups())
                pointer->FadeIn();
            return false;
        });
    // Dropping the listeners frees the running closure with its captures, the set's last owner
    // among them: both are held on the stack first.
    listeners->renamed = new MRWEventListenerFunctional(
        [listeners, pointer, done](MRWEventListenerFunctional*, const MRWEvent&) {
            const std::shared_ptr<Listeners> own = listeners;
            // The suggestion's owner may pass nothing; there is nobody to tell then.
            const std::function<void()> finish = done;
            // The retained reference keeps the pointer valid here, even if the label has already
            // let go of it.
            pointer->removeFromParentAndCleanup(true);
            own->dropAll();
            if (finish)
                finish();
            return false;
        });
    listeners->sceneChange = new MRWEventListenerFunctional([listeners](MRWEventListenerFunctional*, const MRWEvent&) {
        const std::shared_ptr<Listeners> own = listeners;
        own->dropAll();
        return false;
    });
    registerForEvent(listeners->willOpen, kMRWEventPopupWillOpen);
    registerForEvent(listeners->destroyed, kMRWEventPopupDestroyed);
    registerForEvent(listeners->renamed, kMRWEventKingdomNameChanged);
    registerForEvent(listeners->sceneChange, kMRWEventSceneChangingEvent);
}

void KingdomScene::TutorialEnableCastleButton()
{
    if (mpLandLayer == nullptr || mpLandLayer->mpLandDefinition == nullptr || mpLandLayer->mpLandSave == nullptr)
        return;
    // The flag is set before the refresh, so the bar works out its buttons from the new state.
    mpLandLayer->mpLandSave->mbCastleButtonEnabled = true;
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->UpdateButtonStates();
}

void KingdomScene::TutorialMoveCaravanToObstacle(std::int32_t obstacleIndex, std::function<void()> done)
{
    if (mpLandLayer == nullptr)
        return;
    // `done` runs as soon as this call returns, not after an animation. Without a map neither
    // happens.
    mpLandLayer->onCaravanArrivedToObstacle(obstacleIndex);
    if (done)
        done();
}

void KingdomScene::RunCaravanArrival(std::int32_t obstacleIndex, std::function<void()> done)
{
    TutorialMoveCaravanToObstacle(obstacleIndex, std::move(done));
}

bool KingdomScene::HasCastle()
{
    return HasDecoration1();
}

void KingdomScene::EnableCastlePurchase()
{
    TutorialEnableCastleButton();
}

bool KingdomScene::HasDecoration1()
{
    return mpLandLayer != nullptr && mpLandLayer->hasDecoration1();
}

bool KingdomScene::IsVillageSpoilerBubbleVisible()
{
    return mpLandLayer != nullptr && mpLandLayer->isSpoilerBubbleVisible();
}

int KingdomScene::GetCastleTaxAmount()
{
    // Zero stands for "no map" here and in the interval getter, so callers need no check of their
    // own.
    return mpLandLayer != nullptr ? mpLandLayer->miCastleTaxAmount : 0;
}

int KingdomScene::GetCastleTaxInterval()
{
    return mpLandLayer != nullptr ? mpLandLayer->miCastleTaxInterval : 0;
}

// ---- Debug menu ----

void KingdomScene::HideUiForPhoto()
{
    // ShowUiAfterPhoto must undo exactly what is hidden here: both bars, the kingdom's label and
    // the map marks. A new item has to be added to both.
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->setVisible(false);
    if (TopBar* top = GetTopBar())
        top->setVisible(false);
    if (mpLandLayer != nullptr)
    {
        if (mpLandLayer->mpKingdomLabel != nullptr)
            mpLandLayer->mpKingdomLabel->setVisible(false);
        mpLandLayer->hideMapMarks();
    }
}

void KingdomScene::ShowUiAfterPhoto()
{
    // Earlier visibility is not remembered: a bar that was already hidden before the photo is
    // shown as well.
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->setVisible(true);
    if (TopBar* top = GetTopBar())
        top->setVisible(true);
    if (mpLandLayer != nullptr)
    {
        if (mpLandLayer->mpKingdomLabel != nullptr)
            mpLandLayer->mpKingdomLabel->setVisible(true);
        mpLandLayer->showMapMarks();
    }
}

void KingdomScene::HideUI()
{
    HideUiForPhoto();
}

void KingdomScene::ShowUI()
{
    ShowUiAfterPhoto();
}

void KingdomScene::TryToBuildNextCastle()
{
    DebugBuildOrderedCastleEntity();
}

void KingdomScene::DebugBuildOrderedCastleEntity()
{
    // Does nothing when the scene has no map; TryToBuildNextCastle ends up here too.
    if (mpLandLayer != nullptr)
        mpLandLayer->buildOrderedCastleEntity();
}
