/*
 * Runs a scene's popups as a stack on its HUD layer, together with a queue of requests that cannot
 * open yet. A request enters through TryToAddPopup, is tested by CanShowPopup, and is then built
 * by the creator bound to its type, queued, or dropped along with its payload. Opened popups
 * report back through the OnPopup callbacks, which hide or reveal the popups below and move one
 * shared shadow overlay, and a destroyed popup's event replays the front of the queue. The scene
 * also posts transition events, starts its music and sound, and puts a question before shop
 * requests when the settings restrict paying. Banners, offers and tutorials are reached through
 * one process-wide hook table whose members may be unbound, so they are tested before use.
 */
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "UI/BoardFinishedData.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/EnterSeaResourceLoadPopupData.h"
#include "UI/EnterVillageNameData.h"
#include "UI/InAppConfirmationPopupData.h"
#include "UI/InAppPopupData.h"
#include "UI/KVPopup.h"
#include "UI/PaintPopupData.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/SpecialOfferPopupData.h"
#include "UI/VillagePopupData.h"
#include "UI/VillageShopPopupData.h"
#include "UI/WhatsNewPopupData.h"

#include "Config/InAppDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Foundation/TutorialType.h"
#include "Progress/InAppConfirmationData.h"
#include "Progress/Profile.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerKeyboard.h"
#include "platform/MessageBox.h"
#include "scene/LayerColor.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr float kClosingDuration = 0.1f;
// Also used when OnPopupWillHide brings back the popups that a covering one had hidden.
constexpr float kOpeningDuration = 0.2f;

// The event types that open a popup, which HandleEvent ignores in a scene that is not running. A
// new request type has to be added here as well as to HandleEvent and RegisterEvents.
bool isPopupRequest(int type)
{
    return type == kMRWEventShowPopupForCurrency || type == kMRWEventShowInAppConfirmation ||
           type == kMRWEventShowInAppPopup || type == kMRWEventShowDailyRewardPopup;
}

// Inclusive bound: model class 2 still counts as slow and has its village animations halted under
// popups, class 3 does not.
constexpr int kSlowestModelClass = 2;
// Both modes are compared with the result of offerMode, whose fallback of 0 matches neither.
constexpr int kExperienceOfferMode = 12;
constexpr int kTutorialOfferMode = 11;

// Stored with a replacement character in place of one letter, and shown as stored.
const char kDuplicateShadowLayerText[] = "Podw\xEF\xBF\xBD" "jne dodanie ShadowLayera w KVScene";
const char kMissingShadowLayerText[] = "Pr\xEF\xBF\xBD" "ba usuni\xEF\xBF\xBD" "cia nieistniej\xEF\xBF\xBD" "cego";
const char kShadowLayerTitle[] = "Ooops!";

// One table for all scenes. Being a function-local static, it is built on first use, so binding
// hooks during another file's static initialisation does not depend on initialisation order.
KVSceneHooks& hooks()
{
    static KVSceneHooks instance;
    return instance;
}

// Built on first use like the hook table. A type with no row, or with an empty function in its
// row, passes admission but yields no popup in CreateAdmittedPopup.
std::map<KVPopupType, KVPopupCreator>& creators()
{
    static std::map<KVPopupType, KVPopupCreator> table;
    return table;
}

// Turns a z order into a child tag, so AddShadowLayer and RemoveShadowLayer find the same layer
// without a list of their own; z order 5 hashes the text "shadowlayer5". std::hash promises equal
// results only within one run, so the tag must not be stored.
std::int32_t shadowLayerTag(int zOrder)
{
    const std::size_t hash = std::hash<std::string>()("shadowlayer" + std::to_string(zOrder));
    // Going through the unsigned type keeps the low 32 bits: a 64-bit hash of 0x1FFFFFFFF becomes
    // 0xFFFFFFFF and then -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash));
}

// Without a settings object the device counts as fast, so no halt or resume events are posted.
bool isSlowDevice()
{
    const Settings* settings = Settings::GetInstance();
    return settings != nullptr && settings->miModelClass <= kSlowestModelClass;
}

// An unbound hook means no banner is showing, so popups that wait for banners are not held up.
bool isBannerShowing()
{
    return hooks().isBannerShowing && hooks().isBannerShowing();
}

// The default is the reverse of the neighbouring helpers: an unbound hook must read as idle, or
// the EnterField, EnterCave and EnterMine popups could never be admitted.
bool isBannerQueueIdle()
{
    return !hooks().isBannerQueueIdle || hooks().isBannerQueueIdle();
}

bool hasQueuedBanners()
{
    return hooks().hasQueuedBanners && hooks().hasQueuedBanners();
}

void showNextNotification()
{
    if (hooks().showNextNotification)
        hooks().showNextNotification();
}

int offerMode(const InAppDefinition* offer)
{
    return hooks().getOfferMode ? hooks().getOfferMode(offer) : 0;
}

// The fallback of 0 fails the callers' "greater than 0" tests, so without this hook no offer is
// picked by its order.
int offerOrder(const InAppDefinition* offer)
{
    return hooks().getOfferOrder ? hooks().getOfferOrder(offer) : 0;
}

// Scenes made before the start-up stages (or after their clean-up) have no hub to tell.
template <typename Event>
void post(const char* name, MRWEventType type, IMRWEventData* data = nullptr)
{
    // The data goes to the new event or, with no manager, is deleted here, so callers can pass a
    // fresh object and forget it. Events without data pass null, which delete accepts.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new Event(name, type, data));
    else
        delete data;
}

// Null for a missing payload and for one of another kind alike, so a single null test covers both.
template <typename Payload>
const Payload* payloadAs(const PopupData* payload)
{
    return dynamic_cast<const Payload*>(payload);
}

// The object a request of this type cannot open without; true for types that need none.
bool hasRequiredObject(KVPopupType type, const PopupData* payload)
{
    // Checks two levels where the popup needs them: the payload's kind, then the object it
    // carries. A VillagePopupData with a null mpVillage therefore fails for EnterCave just as a
    // null payload does.
    switch (type)
    {
    case KVPopupTypeEnterField: case KVPopupTypeEnterCave: case KVPopupTypeEnterMine: case KVPopupTypeLevelUp:
    case KVPopupTypeEnterSea: case KVPopupTypeEndOfVillage:
    {
        const auto* village = payloadAs<VillagePopupData>(payload);
        return village != nullptr && village->mpVillage != nullptr;
    }
    case KVPopupTypeBoardFinished:
    {
        const auto* finished = payloadAs<BoardFinishedData>(payload);
        return finished != nullptr && finished->mpBoardRecord != nullptr;
    }
    case KVPopupTypeEnterSeaResourceLoad:
    {
        const auto* loading = payloadAs<EnterSeaResourceLoadPopupData>(payload);
        return loading != nullptr && loading->mpObject != nullptr;
    }
    case KVPopupTypeShop: return payloadAs<VillageShopPopupData>(payload) != nullptr;
    // The one case here that accepts a payload of whatever kind, as long as there is one.
    case KVPopupTypeReserved: return payload != nullptr;
    case KVPopupTypePaint: return payloadAs<PaintPopupData>(payload) != nullptr;
    case KVPopupTypeEnterVillageName: return payloadAs<EnterVillageNameData>(payload) != nullptr;
    case KVPopupTypePuzzleDiscovery: return payloadAs<PuzzleDiscoveryPopupData>(payload) != nullptr;
    case KVPopupTypeChestOpened: return payloadAs<ChestOpenedPopupData>(payload) != nullptr;
    // IsPayloadUsable calls this only for the types in its own list, so a type given a case here
    // must be listed there too, or its check never runs.
    default: return true;
    }
}

} // namespace

// The HUD starts out as the scene itself, so popups, bars and the overlay become the scene's own
// children until mpHudLayer points elsewhere. It has to be set before init, which adds the overlay
// to it.
KVScene::KVScene(int sceneType) : mpHudLayer(this), miSceneType(sceneType) {}

// Breaks the links to popups, queue and event hub before the base class is torn down. With the
// scene as its own HUD, the children are still attached while this body runs, which is why they
// can be walked here.
KVScene::~KVScene()
{
    // Popups destroyed later (with the HUD or by whoever retains them) must not call back.
    for (KVPopup* popup : mvOpenPopups)
        popup->mbRegisteredInScene = false;
    // Popups on the HUD that were never registered go with it too.
    for (engine::Node* child : mpHudLayer->getChildren())
    {
        auto* popup = dynamic_cast<KVPopup*>(child);
        if (popup != nullptr && popup->GetScene() == this)
            popup->mbRegisteredInScene = false;
    }
    mvOpenPopups.clear();
    // Covers popups that were made for this scene but perhaps never opened. OnSceneGone must not
    // lead to ForgetPopup on this scene, as erasing from mvMadePopups would invalidate the loop.
    for (KVPopup* popup : mvMadePopups)
        popup->OnSceneGone();
    mvMadePopups.clear();
    // The queue owns the payloads of waiting requests until ShowNextQueuedPopup takes an entry
    // off, so what still waits is deleted here.
    for (QueuedPopup& entry : mdQueuedPopups)
        delete entry.payload;
    mdQueuedPopups.clear();
    // The hub was given a plain pointer to this scene, which must not stay registered after
    // destruction.
    unregisterFromAllEvents(this);
}

bool KVScene::init()
{
    if (!engine::Scene::init())
        return false;

    // Created hidden. One overlay serves all popups: OnPopupWillOpen and OnPopupWillHide move it
    // in z, and ShowShadowOverlay sets the opacity.
    mpShadowOverlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
    mpHudLayer->addChild(mpShadowOverlay, kShadowOverlayZOrder);
    mpShadowOverlay->setVisible(false);

    mpKeyboardListener = engine::EventListenerKeyboard::create();
    // The lambda holds a bare pointer to the scene, so the listener is attached to this node and
    // must not outlive it.
    mpKeyboardListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
        OnKeyReleased(keyCode, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(mpKeyboardListener, this);
    return true;
}

void KVScene::onEnter()
{
    engine::Scene::onEnter();
    // Decoded while the transition plays, not in the frame that ends it.
    AudioManager* audio = AudioManager::GetInstance();
    // A sound id of 0, the base class's answer, means there is nothing to prefetch.
    if (audio != nullptr && GetSceneSoundId() != 0)
        audio->PrefetchSound(GetSceneSoundId());
    // The zero delay moves the music start out of this call and into the action run, so an
    // overriding onEnter can finish its own setup before GetSceneMusicId is asked.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.0f),
                                       engine::CallFunc::create([this] { PlaySceneMusic(); })));
}

void KVScene::onEnterTransitionDidFinish()
{
    engine::Scene::onEnterTransitionDidFinish();
    // Comes before the look at the top popup below, so a popup opened here already counts as the
    // top one.
    ShowWhatsNewIfNeeded();

    const KVPopup* top = GetTopPopup();
    // Under a LevelUp or PuzzleDiscovery popup the flag keeps its value, so notifications that
    // were held back stay back; ClosePopupOfType or SetNotificationsAllowed can release them
    // later.
    if (top == nullptr ||
        (top->GetPopupType() != KVPopupTypeLevelUp && top->GetPopupType() != KVPopupTypePuzzleDiscovery))
        mbNotificationsAllowed = true;

    // The two subclass hooks enclose the first scene-changed event. The second event goes out only
    // after both hooks and after the request to play the scene sound, so its listeners can rely on
    // that work being done.
    onEnterTransitionDidFinishBeforeAchievementCheck();
    post<MRWEventSceneChanged>("Scene changed event", kMRWEventSceneChangedEvent, new MRWEventData<KVScene*>(this));
    onEnterTransitionDidFinishAfterAchievementCheck();
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(GetSceneSoundId(), true, 0.0f, 1.0f);
    post<MRWEventSceneChangedAfterAchievementCheck>("Scene changed event", kMRWEventSceneChangedEvent278,
                                                    new MRWEventData<KVScene*>(this));

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // The transaction is opened by the KVScene that was left, in onExitTransitionDidStart. The
    // first scene of a run has no such predecessor, hence the test.
    if (saves->isSceneTransitionTransactionInProgress())
        saves->finishSceneTransitionTransaction();
}

// The node's own hook is left out on purpose: children are not told that the scene leaves.
void KVScene::onExitTransitionDidStart()
{
    post<MRWEventSceneChanging>("Scene changing event", kMRWEventSceneChangingEvent);
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->StopSound(GetSceneSoundId());
    // Saves asked for during the change wait until the next scene has entered.
    CloudSaveManager::GetInstance()->startSceneTransitionTransaction();
}

// Opens at most one what's-new popup, for the highest-numbered entry that is enabled and unseen,
// and marks that entry and all lower ones as seen.
void KVScene::ShowWhatsNewIfNeeded()
{
    const KVSceneHooks& services = hooks();
    if (miSceneType < 1 || !services.isWhatsNewPending || !services.isWhatsNewPending())
        return;
    // Marking must be possible too: without it the same entry would come up again whenever such a
    // scene is entered.
    if (!services.getWhatsNewEntries || !services.wasWhatsNewSeen || !services.markWhatsNewSeen)
        return;

    const std::map<int, WhatsNewEntry> entries = services.getWhatsNewEntries();
    auto chosen = entries.end();
    // There is no break on purpose: the map runs in ascending key order, so the last match is the
    // highest. With entries 1, 2 and 3 enabled and 3 already seen, the loop ends with 2 chosen.
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
    {
        if (entry->second.enabled && !services.wasWhatsNewSeen(entry->first))
            chosen = entry;
    }
    if (chosen == entries.end())
        return;

    TryToAddPopup(KVPopupTypeWhatsNew, new WhatsNewPopupData(chosen->second.definition), true);
    // Marked whether the popup opened at once or was only queued. The loop below then marks the
    // lower keys, disabled ones included, so an older entry does not appear on the next visit.
    services.markWhatsNewSeen(chosen->first);
    for (auto entry = entries.begin(); entry != chosen; ++entry)
        services.markWhatsNewSeen(entry->first);
}

// A music id of 0 also skips PlayNextMusicTrack, whereas a missing audio manager does not.
void KVScene::PlaySceneMusic()
{
    const int musicId = GetSceneMusicId();
    if (musicId == 0)
        return;
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlayMusicTrack(musicId, true, true);
    PlayNextMusicTrack();
}

// Returns false for handled and ignored events alike. Event data of an unexpected kind fails its
// cast and the event is then ignored.
bool KVScene::HandleEvent(const MRWEvent& event)
{
    // A scene that has left the stage lives on until released; requests for popups are the
    // running scene's alone, or the bar of the next one counts a popup that never closes.
    if (!isRunning() && isPopupRequest(event.GetType()))
        return false;
    switch (event.GetType())
    {
    case kMRWEventPopupDestroyed:
    case kMRWEventNotificationHidden:
        // Either event may remove what blocked the queue: a closed popup changes the stack, a
        // hidden notification changes the banner tests. At most one request opens per event, and
        // that popup's own destruction brings the next one.
        ShowNextQueuedPopup();
        break;
    case kMRWEventShowPopupForCurrency:
        if (const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData()))
            ShowPopupForMoreCurrency(static_cast<CurrencyType>(data->miValue));
        break;
    case kMRWEventShowInAppConfirmation:
        if (const auto* data = dynamic_cast<const InAppConfirmationData*>(event.GetData()))
        {
            // Not queued. This type falls into the default case of IsAdmittedByType, so in the
            // valid type range only the scene's own CanSceneShowPopup can refuse it, and the
            // payload is then deleted.
            TryToAddPopup(KVPopupTypeInAppConfirmation,
                          new InAppConfirmationPopupData(data->msHeader, data->msBody, data->mbSuccess, data->mpOffer,
                                                         data->mCloseCallback, data->msButton, data->mbOneButton),
                          false);
        }
        break;
    case kMRWEventShowInAppPopup:
    {
        const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData());
        // Null when the data is missing or of another kind, when the hook is unbound, or when the
        // hook knows no such offer; one test below covers them all.
        InAppDefinition* offer = data != nullptr && hooks().getInAppDefinition
                                     ? hooks().getInAppDefinition(data->miValue)
                                     : nullptr;
        if (offer != nullptr)
            TryToAddPopup(KVPopupTypeSpecialOffer, new SpecialOfferPopupData(offer, false), false);
        break;
    }
    case kMRWEventShowDailyRewardPopup:
        // Queued if refused, because this type needs a clear stack and no banner showing, and both
        // can come about later.
        TryToAddPopup(KVPopupTypeDailyReward, nullptr, true);
        break;
    default:
        break;
    }
    return false;
}

void KVScene::RegisterEvents()
{
    // A type listed here needs a case in HandleEvent, or its events arrive and do nothing.
    for (MRWEventType type : {kMRWEventPopupDestroyed, kMRWEventShowPopupForCurrency, kMRWEventNotificationHidden,
                              kMRWEventShowInAppConfirmation, kMRWEventShowInAppPopup, kMRWEventShowDailyRewardPopup})
        registerForEvent(this, type);
}

bool KVScene::AreNotificationsAllowed()
{
    return mbNotificationsAllowed;
}

bool KVScene::CanShowNotificationType(int)
{
    return true;
}

std::string KVScene::GetActiveVillageDesc()
{
    return "Unknown village";
}

std::string KVScene::PrepareSceneScreenshot()
{
    return "";
}

// Offers the key press first to a banner, then to the top popup only. True means the press is used
// up; false means nothing is open or the top popup does not close this way.
bool KVScene::HandleBackButton()
{
    if (hooks().handleBannerBackButton && hooks().handleBannerBackButton())
        return true;
    KVPopup* top = GetTopPopup();
    if (top == nullptr)
        return false;
    if (top->GetPopupType() == KVPopupTypeInAppConfirmation)
    {
        if (hooks().runConfirmationBackButton)
            hooks().runConfirmationBackButton(top);
        // Used up even when no hook is bound, so the press never passes through an
        // InAppConfirmation to whatever handles it next.
        return true;
    }
    if (KVPopup::IsClosableByBackButton(top->GetPopupType()))
    {
        top->CloseFromBackButton(kClosingDuration);
        return true;
    }
    return false;
}

// CanShowPopup asks this before its own checks, so an override may be handed a null payload, one
// of the wrong kind, or a type out of range, and has to test before casting.
bool KVScene::CanSceneShowPopup(KVPopupType, PopupData*, bool)
{
    return true;
}

void KVScene::onEnterTransitionDidFinishBeforeAchievementCheck() {}

void KVScene::onEnterTransitionDidFinishAfterAchievementCheck() {}

int KVScene::GetSceneMusicId()
{
    return 0;
}

void KVScene::PlayNextMusicTrack() {}

int KVScene::GetSceneSoundId()
{
    return 0;
}

// Only the first successful call counts: later ones are ignored, even with another mode or
// village. If create fails, the pointer stays null and a later call may try again.
void KVScene::CreateTopBar(int mode, VillageDefinition* village)
{
    if (mpTopBar != nullptr)
        return;
    mpTopBar = TopBar::create(this, village, mode);
    if (mpTopBar == nullptr)
        return;
    mpTopBar->setPosition(engine::Vec2(0, 0));
    mpHudLayer->addChild(mpTopBar, kBarZOrder, kTopBarTag);
    // Called last, when the bar has its position and its parent.
    mpTopBar->PrepareTooltips();
}

void KVScene::CreateBottomMenuBar(int mode, VillageDefinition* village, LandDefinition* land)
{
    if (mpBottomMenuBar != nullptr)
        return;
    mpBottomMenuBar = BottomMenuBar::create(this, village, land, mode);
    if (mpBottomMenuBar == nullptr)
        return;
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    // Centres the bar by its laid-out width: a window 1024 wide and a bar 800 wide give x = 112.
    mpBottomMenuBar->setPosition(engine::Vec2((windowWidth - mpBottomMenuBar->getContentSize().width) / 2, 0));
    mpHudLayer->addChild(mpBottomMenuBar, kBarZOrder);
}

void KVScene::ShowShadowOverlay(std::uint8_t opacity)
{
    if (mpShadowOverlay == nullptr)
        return;
    // A fade still running would overwrite the opacity set below, and the end of a timed hide
    // would turn the overlay invisible again.
    mpShadowOverlay->stopAllActions();
    mpShadowOverlay->setVisible(true);
    mpShadowOverlay->setOpacity(opacity);
}

void KVScene::ShowShadowOverlay(std::uint8_t opacity, float duration)
{
    if (mpShadowOverlay == nullptr)
        return;
    // Also drops the callback of an unfinished timed hide. The new fade starts from the opacity
    // reached so far, so an overlay caught halfway out comes back without a jump.
    mpShadowOverlay->stopAllActions();
    if (!mpShadowOverlay->isVisible())
        mpShadowOverlay->setVisible(true);
    mpShadowOverlay->runAction(engine::FadeTo::create(duration, opacity));
}

void KVScene::HideShadowOverlay()
{
    if (mpShadowOverlay == nullptr || !mpShadowOverlay->isVisible())
        return;
    mpShadowOverlay->stopAllActions();
    // Leaves 0 behind so that the next timed show fades in from nothing.
    mpShadowOverlay->setOpacity(0);
    mpShadowOverlay->setVisible(false);
}

void KVScene::HideShadowOverlay(float duration)
{
    if (mpShadowOverlay == nullptr || !mpShadowOverlay->isVisible())
        return;
    mpShadowOverlay->stopAllActions();
    engine::LayerColor* overlay = mpShadowOverlay;
    // Visibility and z order are reset only at the end, so the overlay keeps its place among the
    // popups while it fades. The callback captures the overlay itself, which runs the action, and
    // not the scene.
    mpShadowOverlay->runAction(engine::Sequence::create(engine::FadeTo::create(duration, 0),
                                                        engine::CallFunc::create([overlay] {
                                                            overlay->setVisible(false);
                                                            overlay->setLocalZOrder(kShadowOverlayZOrder);
                                                        })));
}

// Acts only for a sole remaining user. With two users, both the overlay and the count stay as they
// are, since another popup still needs the shade.
void KVScene::ReleaseShadowOverlay(float duration)
{
    if (miShadowOverlayUsers != 1)
        return;
    HideShadowOverlay(duration);
    miShadowOverlayUsers = 0;
}

// During a timed hide this stays true until the opacity reaches 0, and at the start of a fade from
// 0 it is still false.
bool KVScene::IsShadowOverlayVisible() const
{
    return mpShadowOverlay != nullptr && mpShadowOverlay->isVisible() && mpShadowOverlay->getOpacity() != 0;
}

void KVScene::SetShadowOverlayVisible(bool visible)
{
    if (mpShadowOverlay != nullptr)
        mpShadowOverlay->setVisible(visible);
}

// Adds an extra shade that is separate from the popup overlay: a child of the scene, not of the
// HUD, with at most one for a given z order.
void KVScene::AddShadowLayer(std::uint8_t opacity, int zOrder, float duration)
{
    const std::int32_t tag = shadowLayerTag(zOrder);
    if (getChildByTag(tag) != nullptr)
    {
        engine::showMessageBox(kDuplicateShadowLayerText, kShadowLayerTitle);
        return;
    }
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, opacity));
    layer->setTag(tag);
    if (duration == 0.0f)
    {
        layer->setOpacity(opacity);
    }
    else
    {
        // Starts fully transparent, because the layer was created with the final opacity and the
        // fade would otherwise have nothing to do.
        layer->setOpacity(0);
        layer->runAction(engine::FadeTo::create(duration, opacity));
    }
    addChild(layer, zOrder);
}

// The two paths treat a missing layer differently: with duration 0 nothing is reported, with a
// fade a message box appears.
void KVScene::RemoveShadowLayer(int zOrder, float duration)
{
    const std::int32_t tag = shadowLayerTag(zOrder);
    if (duration == 0.0f)
    {
        removeChildByTag(tag, true);
        return;
    }
    auto* layer = dynamic_cast<engine::LayerColor*>(getChildByTag(tag));
    if (layer == nullptr)
    {
        engine::showMessageBox(kMissingShadowLayerText, kShadowLayerTitle);
        return;
    }
    // The layer keeps its tag until the fade ends, so AddShadowLayer for the same z order is still
    // turned away as a duplicate during that time.
    layer->runAction(engine::Sequence::create(engine::FadeTo::create(duration, 0), engine::RemoveSelf::create(true)));
}

// True for an empty stack, since all_of over nothing is true. Reserved popups do not count as
// obstacles: a stack of one Reserved is clear, Reserved plus Shop is not.
bool KVScene::IsClearBelow() const
{
    return std::all_of(mvOpenPopups.begin(), mvOpenPopups.end(),
                       [](const KVPopup* popup) { return popup->GetPopupType() == KVPopupTypeReserved; });
}

// Must name the types for which IsAdmittedByType returns false under all conditions. Only the
// front of the queue is tried, so such an entry would hold back the rest for good.
bool KVScene::isNeverAdmitted(KVPopupType type)
{
    return type == KVPopupTypeSharedContentConfirmation;
}

// Answers what waiting cannot change, unlike IsAdmittedByType, which depends on the moment.
// TryToAddPopup relies on the difference when it chooses between queueing and dropping.
bool KVScene::IsPayloadUsable(KVPopupType type, PopupData* payload) const
{
    switch (type)
    {
    case KVPopupTypeShop: case KVPopupTypeReserved: case KVPopupTypeEnterField: case KVPopupTypeEnterCave:
    case KVPopupTypeEnterMine: case KVPopupTypeLevelUp: case KVPopupTypeBoardFinished: case KVPopupTypeEnterSea:
    case KVPopupTypeEnterSeaResourceLoad: case KVPopupTypeEndOfVillage: case KVPopupTypePaint:
    case KVPopupTypeEnterVillageName: case KVPopupTypePuzzleDiscovery: case KVPopupTypeChestOpened:
        return payload != nullptr && hasRequiredObject(type, payload);
    default:
        return true;
    }
}

// Only asks and opens nothing, so ShowNextQueuedPopup can repeat it for a waiting entry. The
// payload check must stay ahead of IsAdmittedByType, which uses the shop payload without testing
// it.
bool KVScene::CanShowPopup(KVPopupType type, PopupData* payload, bool queueIfRefused)
{
    if (!CanSceneShowPopup(type, payload, queueIfRefused))
        return false;
    if (type < kFirstPopupType || type > kLastPopupType)
        return false;
    if (!IsPayloadUsable(type, payload))
        return false;
    return IsAdmittedByType(type, payload);
}

bool KVScene::IsAdmittedByType(KVPopupType type, PopupData* payload) const
{
    const KVPopup* top = GetTopPopup();
    // 0 stands for an empty stack. Rules of the form "top is not X" therefore pass with nothing
    // open, while "top is X" rules fail.
    const KVPopupType topType = top != nullptr ? top->GetPopupType() : 0;
    const bool clear = IsClearBelow();
    switch (type)
    {
    case KVPopupTypeShop:
    {
        if (mvOpenPopups.empty())
            return true;
        KVPopup* shop = GetPopupOfType(KVPopupTypeShop);
        // With popups open but no shop among them, the shop follows the ordinary clear-stack rule.
        if (shop == nullptr)
            return clear;
        const int openMode = hooks().getShopMode ? hooks().getShopMode(shop) : -1;
        // A second shop may open over the first only in another mode: with mode 2 open, a request
        // for 2 is refused and one for 3 passes. An unbound hook gives -1 as the open mode. The
        // cast cannot be null here because IsPayloadUsable has already accepted the payload.
        return payloadAs<VillageShopPopupData>(payload)->miShopMode != openMode;
    }
    case KVPopupTypeReserved:
        return clear || topType == KVPopupTypeShop;
    case KVPopupTypeEnterField: case KVPopupTypeEnterCave: case KVPopupTypeEnterMine:
        // Stricter than the cases that only ask whether a banner is showing: here the banner queue
        // itself must be idle.
        return clear && isBannerQueueIdle();
    case KVPopupTypeLevelUp:
        return clear && !isBannerShowing();
    case KVPopupTypeBoardFinished:
        return clear && !mbDialogNotificationShown;
    case KVPopupTypeEnterSea: case KVPopupTypeEndOfVillage:
    case KVPopupTypePaint: case KVPopupTypeEnterKingdomName: case KVPopupTypeEnterVillageName:
    case KVPopupTypeChestOpened: case KVPopupTypeTutorial1Message: case KVPopupTypeBarrierMessage:
    case KVPopupTypeTutorial2Message: case KVPopupTypePortal: case KVPopupTypeChallengeSummary:
        return clear;
    case KVPopupTypeEnterSeaResourceLoad:
        // This type and ChoosePuzzle open only directly on top of their parent popup, so an empty
        // stack refuses them.
        return topType == KVPopupTypeEnterSea;
    case KVPopupTypeChoosePuzzle:
        return topType == KVPopupTypeEnterField;
    case KVPopupTypePuzzleDiscovery:
        // Ignores what else is open: it may cover other popups, but not while a banner shows and
        // not twice at once.
        return !isBannerShowing() && GetPopupOfType(KVPopupTypePuzzleDiscovery) == nullptr;
    case KVPopupTypeAlmanac:
        return top == nullptr || topType == KVPopupTypeShop || topType == KVPopupTypeReserved ||
               topType == KVPopupTypeEnterField || topType == KVPopupTypeEnterCave || topType == KVPopupTypeEnterMine ||
               topType == KVPopupTypeEnterSea;
    case KVPopupTypeFriendAlmanac:
        return topType == KVPopupTypeLeaderboard;
    case KVPopupTypeConfirmation: case KVPopupTypeGPGCloudWarning:
        // Both types may lie over other popups, but neither may cover an open Confirmation.
        return topType != KVPopupTypeConfirmation;
    case KVPopupTypeCoatOfArms:
        return top == nullptr || topType == KVPopupTypeAlmanac;
    case KVPopupTypeLeaderboard:
        return topType != KVPopupTypeLeaderboard;
    case KVPopupTypeSpecialOffer:
        return topType != KVPopupTypeLevelUp && topType != KVPopupTypePuzzleDiscovery &&
               topType != KVPopupTypeSpecialOffer && topType != KVPopupTypeRateGame && topType != KVPopupTypeWhatsNew &&
               !isBannerShowing() && !mbDialogNotificationShown;
    case KVPopupTypeRateGame:
        return topType != KVPopupTypeSpecialOffer;
    case KVPopupTypeTutorial4Message: case KVPopupTypeTutorial3Message:
        return clear && !hasQueuedBanners();
    case KVPopupTypeSharedContentConfirmation: // see isNeverAdmitted
        return false;
    case KVPopupTypeDailyReward:
        return clear && !isBannerShowing();
    default:
        // Types without a rule of their own may open over anything.
        return true;
    }
}

// Compares addresses, not contents. Null is never counted as queued, so two requests without
// payload, such as two for RateGame, can both wait.
bool KVScene::IsPayloadQueued(const PopupData* payload) const
{
    return payload != nullptr &&
           std::any_of(mdQueuedPopups.begin(), mdQueuedPopups.end(),
                       [payload](const QueuedPopup& entry) { return entry.payload == payload; });
}

// Takes over the payload in all cases, so the caller must not use or delete it afterwards. True
// means the request was carried out; false covers both a queued and a dropped request. For
// example, RateGame requested over a SpecialOffer with queueIfRefused set is queued and gives
// false.
bool KVScene::TryToAddPopup(KVPopupType type, PopupData* payload, bool queueIfRefused)
{
    if (CanShowPopup(type, payload, queueIfRefused))
        return CreateAdmittedPopup(type, payload);

    // The queue already owns this payload: deleting it below would leave the entry dangling, and a
    // second entry would delete it twice.
    if (IsPayloadQueued(payload))
        return false;
    // A request that can never open would block every request queued behind it.
    if (queueIfRefused && type >= kFirstPopupType && type <= kLastPopupType && IsPayloadUsable(type, payload) &&
        !isNeverAdmitted(type))
    {
        mdQueuedPopups.push_back({type, payload});
        return false;
    }
    // Only refusals that waiting cannot cure are logged. One that merely came at a bad moment,
    // without leave to queue, is dropped silently.
    if (!IsPayloadUsable(type, payload))
        engine::log("KVScene::TryToAddPopup type %d refused: its payload is missing or of another kind", type);
    else if (queueIfRefused && isNeverAdmitted(type))
        engine::log("KVScene::TryToAddPopup type %d refused: no scene ever admits it", type);
    delete payload;
    return false;
}

// Builds and opens a request that CanShowPopup has passed; the admission test is not repeated
// here. The creator's answer also says who places the popup, who keeps the payload, and whether
// the scene stays interactive.
bool KVScene::CreateAdmittedPopup(KVPopupType type, PopupData* payload)
{
    KVPopupCreation made;
    const auto row = creators().find(type);
    if (row != creators().end() && row->second)
        made = row->second(*this, type, payload);
    KVPopup* popup = made.popup;
    if (popup == nullptr)
    {
        delete payload;
        // A creator can report the request as dealt with although it made no popup. The payload is
        // deleted either way, so it must not have been kept.
        return made.taken;
    }

    if (!made.placed)
    {
        // The default place is the middle of the window, (512, 384) for a window of 1024 by 768,
        // with the anchor at the popup's centre.
        const engine::Size& window = engine::Director::getInstance()->getWinSize();
        popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        popup->setPosition(engine::Vec2(window.width / 2, window.height / 2));
    }
    // Undone by RemoveOpenedPopup when the last popup leaves the stack.
    if (!made.keepsSceneInteractive)
        SetInteractive(false);
    popup->mbUsesShadowOverlay = made.usesShadowOverlay;

    // The count is taken before registration, so successive popups get offsets 0, 3 and 6. The
    // gaps leave room for the overlay one below its popup: at offset 5 it shades the popup at 3
    // but not the one at 6.
    mpHudLayer->addChild(popup, kFirstPopupZOrder + 3 * GetOpenPopupsCount(), kPopupTag);
    // Must come before ShowPopup, because OnPopupWillOpen and OnPopupShown compare the popup with
    // GetTopPopup.
    RegisterOpenedPopup(popup);
    popup->ShowPopup(kOpeningDuration);
    // Deleted only after ShowPopup, so the payload is still there while the popup opens.
    if (!made.keepsPayload)
        delete payload;
    return true;
}

// Strictly first in, first out: if the front request is still refused, those behind it wait even
// if they could open now.
bool KVScene::ShowNextQueuedPopup()
{
    if (mdQueuedPopups.empty())
        return false;
    // A copy, because pop_front below would destroy the entry a reference pointed to.
    const QueuedPopup front = mdQueuedPopups.front();
    if (!CanShowPopup(front.type, front.payload, false))
        return false;
    // Taken off first: a replay whose creation fails deletes the payload, which no entry may keep.
    mdQueuedPopups.pop_front();
    return CreateAdmittedPopup(front.type, front.payload);
}

bool KVScene::IsPopupQueued(KVPopupType type) const
{
    return std::any_of(mdQueuedPopups.begin(), mdQueuedPopups.end(),
                       [type](const QueuedPopup& entry) { return entry.type == type; });
}

std::vector<KVPopupType> KVScene::GetQueuedPopupTypes() const
{
    std::vector<KVPopupType> types;
    for (const QueuedPopup& entry : mdQueuedPopups)
        types.push_back(entry.type);
    return types;
}

// Expects the new popup not to be on the stack yet, so that GetTopPopup still gives the one it
// will cover.
void KVScene::RegisterOpenedPopup(KVPopup* popup)
{
    if (KVPopup* top = GetTopPopup())
    {
        if (popup->mbBlocksPopupsBelow)
            top->SetInteractive(false);
        // The loading popup leaves the menu of the EnterSea popup under it usable, so that menu is
        // switched on again after the step above may have disabled its popup.
        if (top->GetPopupType() == KVPopupTypeEnterSea && popup->GetPopupType() == KVPopupTypeEnterSeaResourceLoad &&
            hooks().setSeaEntryMenuInteractive)
            hooks().setSeaEntryMenuInteractive(top, true);
    }
    // Only the first popup on the stack halts the animations; RemoveOpenedPopup posts the matching
    // resume when the last one goes.
    if (mvOpenPopups.empty() && isSlowDevice())
        post<MRWEventHaltAnimations>("Halt village animations", kMRWEventHaltVillageAnimations);
    mvOpenPopups.push_back(popup);
}

// Records a popup as made for this scene, whether or not it ever opens, so the destructor can tell
// it that the scene is gone. The list does not own the popup, so ForgetPopup has to run before the
// popup dies.
void KVScene::TrackPopup(KVPopup* popup)
{
    mvMadePopups.push_back(popup);
}

void KVScene::ForgetPopup(KVPopup* popup)
{
    const auto found = std::find(mvMadePopups.begin(), mvMadePopups.end(), popup);
    if (found != mvMadePopups.end())
        mvMadePopups.erase(found);
}

void KVScene::RemoveOpenedPopup(KVPopup* popup)
{
    // Read before the erase, since afterwards the back of the stack is already the next popup.
    KVPopup* top = GetTopPopup();
    const auto found = std::find(mvOpenPopups.begin(), mvOpenPopups.end(), popup);
    // A popup that is not on the stack, or was removed before, changes nothing, so no second
    // resume event is posted.
    if (found == mvOpenPopups.end())
        return;
    mvOpenPopups.erase(found);
    // Only the loss of the top popup hands interaction to the next. With A, B and C open, removing
    // C switches B on, while removing A leaves C as it was.
    if (popup == top && !mvOpenPopups.empty())
        mvOpenPopups.back()->SetInteractive(true);
    if (!mvOpenPopups.empty())
        return;
    if (isSlowDevice())
        post<MRWEventResumeAnimations>("Resume village animations", kMRWEventResumeVillageAnimations);
    SetInteractive(true);
}

void KVScene::OnPopupWillOpen(KVPopup* popup)
{
    post<MRWEventPopupWillOpen>("MRWEventType::kMRWEventPopupWillOpen", kMRWEventPopupWillOpen,
                                new MRWEventData<KVPopup*>(popup));
    if (popup->mbHidesOtherPopups && popup == GetTopPopup())
    {
        // A copy, because HidePopup calls out to popups that may change mvOpenPopups during the
        // loop.
        const std::vector<KVPopup*> open = mvOpenPopups;
        for (KVPopup* other : open)
        {
            // Passes false where the closing methods pass true: these popups stay open and are
            // shown again by OnPopupWillHide.
            if (other != popup)
                other->HidePopup(false, kClosingDuration);
        }
    }
    if (popup->mbUsesShadowOverlay)
    {
        if (popup->mfShadowFadeDuration != 0.0f)
            ShowShadowOverlay(popup->mcShadowOpacity, popup->mfShadowFadeDuration);
        else
            ShowShadowOverlay(popup->mcShadowOpacity);
        // Puts the one overlay directly under the newest popup that uses it, so the popups further
        // down are shaded too.
        if (mpShadowOverlay != nullptr)
            mpShadowOverlay->setLocalZOrder(popup->getLocalZOrder() - 1);
        // Counts popups that use the overlay; OnPopupWillHide takes one off and hides the overlay
        // when none is left.
        ++miShadowOverlayUsers;
    }
}

void KVScene::OnPopupShown(KVPopup* popup)
{
    // The popup was told to close while still opening, so it must not become interactive again.
    if (popup->mbRemoveWhenHidden)
        return;
    // Another popup may have opened on top in the meantime, in which case this one stays switched
    // off.
    popup->SetInteractive(popup == GetTopPopup());
    if (popup->GetPopupType() != KVPopupTypeEnterSeaResourceLoad || !hooks().setSeaEntryMenuInteractive)
        return;
    const auto isType = [](KVPopupType type) {
        return [type](const KVPopup* open) { return open->GetPopupType() == type; };
    };
    const auto seaEntry = std::find_if(mvOpenPopups.begin(), mvOpenPopups.end(), isType(KVPopupTypeEnterSea));
    const auto seaLoading =
        std::find_if(mvOpenPopups.begin(), mvOpenPopups.end(), isType(KVPopupTypeEnterSeaResourceLoad));
    // True only if the EnterSea popup lies below the loading one. If no EnterSea popup is open,
    // find_if gives end(), which is not less than the other iterator, so it is never dereferenced.
    if (seaEntry < seaLoading)
        hooks().setSeaEntryMenuInteractive(*seaEntry, true);
}

void KVScene::OnPopupWillHide(KVPopup* popup)
{
    post<MRWEventPopupWillHide>("MRWEventType::kMRWEventPopupWillHide", kMRWEventPopupWillHide,
                                new MRWEventData<KVPopup*>(popup));
    // While CloseAllPopups is at work the popups below are closing as well, so they must not be
    // shown again. One pending hide is used up per call.
    if (miPendingHides > 0)
    {
        --miPendingHides;
    }
    else if (popup->mbHidesOtherPopups && popup == GetTopPopup())
    {
        const std::vector<KVPopup*> open = mvOpenPopups;
        for (KVPopup* other : open)
        {
            if (other != popup)
                other->ShowPopup(kOpeningDuration);
        }
    }

    if (popup->mbUsesShadowOverlay)
    {
        --miShadowOverlayUsers;
        if (miShadowOverlayUsers > 0)
        {
            // Searches downward from just below the top for the next popup that uses the overlay
            // and puts the overlay under it. If B at offset 3 closes above A at offset 0 and both
            // use it, the count falls from 2 to 1 and the overlay moves to one below A.
            for (auto below = mvOpenPopups.rbegin() + (mvOpenPopups.size() > 1 ? 1 : 0); below != mvOpenPopups.rend();
                 ++below)
            {
                if (*below != popup && (*below)->mbUsesShadowOverlay)
                {
                    if (mpShadowOverlay != nullptr)
                        mpShadowOverlay->setLocalZOrder((*below)->getLocalZOrder() - 1);
                    break;
                }
            }
        }
        else
        {
            // The count can arrive here as -1 when ReleaseShadowOverlay has already zeroed it;
            // resetting keeps the next popup's count right.
            miShadowOverlayUsers = 0;
            HideShadowOverlay();
        }
    }

    if (popup->GetPopupType() == KVPopupTypeLevelUp && hooks().isRateGameDue && hooks().isRateGameDue())
    {
        // Asked for while the LevelUp popup may still be on the stack, which RateGame's rule
        // allows. If something else refuses it, it waits in the queue.
        TryToAddPopup(KVPopupTypeRateGame, nullptr, true);
        return;
    }
    if (popup->GetPopupType() == KVPopupTypeSpecialOffer)
        TryToPlaySpecialOfferTutorial(popup);
}

void KVScene::TryToPlaySpecialOfferTutorial(KVPopup* closingOffer)
{
    const KVSceneHooks& services = hooks();
    // If the hook that tells whether the tutorial was played is unbound, the tutorial is not
    // attempted.
    if (!services.wasTutorialPlayed || services.wasTutorialPlayed(kTutorialAfterSpecialOffer))
        return;
    if (!services.getSpecialOffers || !services.getSpecialOfferOfPopup || !services.tryToPlayTutorial)
        return;
    for (InAppDefinition* offer : services.getSpecialOffers())
    {
        if (offerMode(offer) != kTutorialOfferMode || offerOrder(offer) <= 0)
            continue;
        if (offer == services.getSpecialOfferOfPopup(closingOffer))
            services.tryToPlayTutorial(this, kTutorialAfterSpecialOffer);
        // Ends the search at the first tutorial offer with a positive order, whether or not it is
        // the one closing. With tutorial offers of order 0, 2 and 3 in that sequence, only the
        // second can start the tutorial.
        return;
    }
}

void KVScene::OnPopupHidden(KVPopup* popup)
{
    // The popup's destruction unregisters it and replays the queue.
    if (popup->mbRemoveWhenHidden)
        popup->removeFromParent();
}

// The notification and animation steps come before the null test, so they take place even if no
// popup of this type is open. The result says whether one was found and told to close.
bool KVScene::ClosePopupOfType(KVPopupType type)
{
    KVPopup* popup = GetPopupOfType(type);
    if (type == KVPopupTypeLevelUp || (type == KVPopupTypePuzzleDiscovery && miSceneType != 2))
    {
        // Set before the next notification is requested, so code that asks AreNotificationsAllowed
        // during that call gets the new answer.
        mbNotificationsAllowed = true;
        showNextNotification();
    }
    else if (isSlowDevice())
    {
        post<MRWEventResumeAnimations>("Resume village animations", kMRWEventResumeVillageAnimations);
    }
    if (popup == nullptr)
        return false;
    popup->HidePopup(true, kClosingDuration);
    return true;
}

// Closes like ClosePopupOfType, but leaves notifications and animations alone.
bool KVScene::HidePopupOfType(KVPopupType type)
{
    KVPopup* popup = GetPopupOfType(type);
    if (popup == nullptr)
        return false;
    popup->HidePopup(true, kClosingDuration);
    return true;
}

bool KVScene::ClosePopup(KVPopup* popup)
{
    if (popup == nullptr)
        return false;
    popup->HidePopup(true, kClosingDuration);
    return true;
}

void KVScene::CloseAllPopups()
{
    if (mvOpenPopups.empty())
        return;
    // Must be set before the first HidePopup: with three popups open, the next three calls of
    // OnPopupWillHide skip showing the others again.
    miPendingHides = GetOpenPopupsCount();
    // Works on a copy, since closing may remove entries from mvOpenPopups, and goes from the top
    // popup down.
    const std::vector<KVPopup*> open = mvOpenPopups;
    for (auto popup = open.rbegin(); popup != open.rend(); ++popup)
        (*popup)->HidePopup(true, kClosingDuration);
}

KVPopup* KVScene::GetTopPopup() const
{
    return mvOpenPopups.empty() ? nullptr : mvOpenPopups.back();
}

// Searches from the bottom of the stack, so of two popups of one type the lower is returned.
KVPopup* KVScene::GetPopupOfType(KVPopupType type) const
{
    const auto found = std::find_if(mvOpenPopups.begin(), mvOpenPopups.end(),
                                    [type](const KVPopup* popup) { return popup->GetPopupType() == type; });
    return found == mvOpenPopups.end() ? nullptr : *found;
}

KVPopup* KVScene::GetPopupOfTypeInRunningScene(KVPopupType type)
{
    engine::Director* director = engine::Director::getInstance();
    auto* scene = director != nullptr ? dynamic_cast<KVScene*>(director->getRunningScene()) : nullptr;
    return scene != nullptr ? scene->GetPopupOfType(type) : nullptr;
}

// The popup is compared by address and never dereferenced. Null, or a running scene that is not a
// KVScene, gives false.
bool KVScene::IsPopupOpen(KVPopup* popup)
{
    engine::Director* director = engine::Director::getInstance();
    auto* scene = director != nullptr ? dynamic_cast<KVScene*>(director->getRunningScene()) : nullptr;
    return scene != nullptr &&
           std::find(scene->mvOpenPopups.begin(), scene->mvOpenPopups.end(), popup) != scene->mvOpenPopups.end();
}

namespace {

KVScene* runningKVScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? dynamic_cast<KVScene*>(director->getRunningScene()) : nullptr;
}

std::string localised(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    // Without a localisation manager the key itself becomes the text, for example "ok_button".
    return strings != nullptr ? strings->GetString(key) : std::string(key);
}

// Looks up the running scene at the moment of the click, so this function can serve as a popup
// action without holding a scene pointer.
void closeRunningConfirmation()
{
    if (KVScene* scene = runningKVScene())
        scene->ClosePopupOfType(KVPopupTypeConfirmation);
}

// The guarded request's payload: handed on by the yes action, deleted with the last copy of the
// confirmation's actions otherwise.
struct HeldPayload
{
    explicit HeldPayload(PopupData* held) : payload(held) {}
    // Copying is ruled out because two holders would delete the same payload.
    HeldPayload(const HeldPayload&) = delete;
    HeldPayload& operator=(const HeldPayload&) = delete;
    ~HeldPayload() { delete payload; }

    // Gives up ownership: the destructor then deletes null, and a second call returns null.
    PopupData* release()
    {
        PopupData* held = payload;
        payload = nullptr;
        return held;
    }

    PopupData* payload;
};

} // namespace

void KVScene::ShowPopupForMoreCurrency(CurrencyType currency)
{
    // Switches on the raw number, so values without a case of their own end in the default, which
    // opens InApps with 1.
    switch (static_cast<int>(currency))
    {
    case 1:
        ShowConfirmationPopupForShop(KVPopupTypeInApps, new InAppPopupData(2));
        return;
    case 2:
    {
        // This case works on the running scene, which need not be the object the method was called
        // on, and does nothing without one.
        KVScene* scene = runningKVScene();
        if (scene == nullptr)
            return;
        scene->ClosePopupOfType(KVPopupTypeConfirmation);
        // With the InApps popup already open, an event switches its tab and no second popup is
        // stacked on it.
        if (scene->GetPopupOfType(KVPopupTypeInApps) != nullptr)
        {
            // One frame later, once the closing confirmation no longer covers the shop.
            scene->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.0f), engine::CallFunc::create([] {
                    post<MRWEventChangeInAppTab>("MRWEventchangeInAppTab", kMRWEventchangeInAppTab,
                                                 new MRWEventData<int>(1));
                })));
            return;
        }
        scene->ShowConfirmationPopupForShop(KVPopupTypeInApps, new InAppPopupData(1));
        return;
    }
    case 3:
        // No shop is offered for this currency, only a notice with a single button that closes it.
        ShowConfirmationPopupForShop(
            KVPopupTypeConfirmation,
            new ConfirmationPopupData(localised("no_influence_h"), localised("no_influence_t"),
                                      closeRunningConfirmation, nullptr, localised("ok_button"), true, ""));
        return;
    case 4:
        ShowConfirmationPopupForShop(KVPopupTypeInApps, new InAppPopupData(4));
        return;
    default:
        ShowConfirmationPopupForShop(KVPopupTypeInApps, new InAppPopupData(1));
        return;
    }
}

// Without settings there is no restriction, so purchases go ahead unasked.
bool KVScene::AsksBeforePaying()
{
    const Settings* settings = Settings::GetInstance();
    return settings != nullptr && settings->IsCoppaRestricted();
}

void KVScene::AskBeforePaying(std::function<void()> yes, std::function<void()> no)
{
    // Both actions first tell the confirmation to close and then run the caller's function; an
    // empty function is skipped.
    auto onYes = [yes = std::move(yes)] {
        closeRunningConfirmation();
        if (yes)
            yes();
    };
    auto onNo = [no = std::move(no)] {
        closeRunningConfirmation();
        if (no)
            no();
    };
    // Queued if another Confirmation is on top. The caller's actions wait inside the payload and
    // are destroyed with it if the question never opens.
    TryToAddPopup(KVPopupTypeConfirmation,
                  new ConfirmationPopupData("", localised("underage_iap_message"), onYes, onNo, localised("t_yes"),
                                            false, localised("t_no")),
                  true);
}

void KVScene::ShowConfirmationPopupForShop(KVPopupType type, PopupData* payload)
{
    if (!AsksBeforePaying())
    {
        TryToAddPopup(type, payload, true);
        return;
    }
    // Shared ownership is needed because std::function copies the actions, while the payload must
    // have a single owner.
    auto held = std::make_shared<HeldPayload>(payload);
    // A "no" has nothing to do beyond closing the question, so null is passed. After "yes" the
    // request gets one attempt and is not queued.
    AskBeforePaying([this, type, held] { TryToAddPopup(type, held->release(), false); }, nullptr);
}

// True means the caller may go on at once, and neither callback will run. False means the question
// was asked and the answer comes later through afterYes or declined. A null offer or one that is
// not a store product needs no question.
bool KVScene::ConfirmPurchase(const InAppDefinition* offer, std::function<void()> afterYes, std::function<void()> declined)
{
    if (offer == nullptr || !offer->IsStoreProduct() || !AsksBeforePaying())
        return true;
    AskBeforePaying(std::move(afterYes), std::move(declined));
    return false;
}

// Follows an expired XP bonus with a special offer, if a fitting one is found, then clears the
// bonus and announces its end.
void KVScene::HandleXPBonusFinished()
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    InAppDefinition* offer =
        hooks().getInAppDefinition ? hooks().getInAppDefinition(profile->CurrentXPBonusBoost) : nullptr;
    if (offer != nullptr)
    {
        InAppDefinition* shown = nullptr;
        const std::vector<InAppDefinition*> offers =
            hooks().getSpecialOffers ? hooks().getSpecialOffers() : std::vector<InAppDefinition*>();
        // Three ways to choose: an experience offer leads to the first tutorial offer with a
        // positive order, another offer with a positive order is shown itself, and the rest lead
        // to the tutorial offer linked to their id.
        if (offerMode(offer) == kExperienceOfferMode)
        {
            for (InAppDefinition* candidate : offers)
                if (offerMode(candidate) == kTutorialOfferMode && offerOrder(candidate) > 0)
                {
                    shown = candidate;
                    break;
                }
        }
        else if (offerOrder(offer) > 0)
            shown = offer;
        else
        {
            for (InAppDefinition* candidate : offers)
                if (offerMode(candidate) == kTutorialOfferMode && candidate->GetLinkedOfferId() == offer->GetId())
                {
                    shown = candidate;
                    break;
                }
        }
        if (shown != nullptr)
            TryToAddPopup(KVPopupTypeSpecialOffer, new SpecialOfferPopupData(shown, false), true);
    }
    // Cleared only after the lookup above has read it, even if no offer was found, and before the
    // event, so listeners already see -1.
    profile->CurrentXPBonusBoost = -1;
    post<MRWEventXPBonusFinished>("XPBonusFinished", kMRWEventXPBonusFinished);
}

void KVScene::SetNotificationsAllowed(bool allowed)
{
    // Set first, so that the notification asked for next does not meet the old answer.
    mbNotificationsAllowed = allowed;
    if (allowed)
        showNextNotification();
}

void KVScene::SetHooks(KVSceneHooks services)
{
    // Each part of the game binds its own members; one binding never drops another's.
    KVSceneHooks& bound = hooks();
    // An empty member leaves the bound one in place, so SetHooks can replace a hook but not remove
    // it; ResetHooks clears them all.
    const auto merge = [](auto& target, auto& given) {
        if (given)
            target = std::move(given);
    };
    merge(bound.isBannerShowing, services.isBannerShowing);
    merge(bound.isBannerQueueIdle, services.isBannerQueueIdle);
    merge(bound.hasQueuedBanners, services.hasQueuedBanners);
    merge(bound.showNextNotification, services.showNextNotification);
    merge(bound.handleBannerBackButton, services.handleBannerBackButton);
    merge(bound.isWhatsNewPending, services.isWhatsNewPending);
    merge(bound.wasWhatsNewSeen, services.wasWhatsNewSeen);
    merge(bound.markWhatsNewSeen, services.markWhatsNewSeen);
    merge(bound.isRateGameDue, services.isRateGameDue);
    merge(bound.getWhatsNewEntries, services.getWhatsNewEntries);
    merge(bound.getInAppDefinition, services.getInAppDefinition);
    merge(bound.getSpecialOffers, services.getSpecialOffers);
    merge(bound.getOfferMode, services.getOfferMode);
    merge(bound.getOfferOrder, services.getOfferOrder);
    merge(bound.getSpecialOfferOfPopup, services.getSpecialOfferOfPopup);
    merge(bound.runConfirmationBackButton, services.runConfirmationBackButton);
    merge(bound.setSeaEntryMenuInteractive, services.setSeaEntryMenuInteractive);
    merge(bound.getShopMode, services.getShopMode);
    merge(bound.wasTutorialPlayed, services.wasTutorialPlayed);
    merge(bound.tryToPlayTutorial, services.tryToPlayTutorial);
    merge(bound.getCurrentTutorial, services.getCurrentTutorial);
    // Counts the members by size, so adding one to KVSceneHooks stops the build until it gets a
    // merge line and the 21 is raised.
    static_assert(sizeof(KVSceneHooks) == 21 * sizeof(std::function<void()>), "merge every member of KVSceneHooks");
}

void KVScene::ResetHooks()
{
    // Puts the helpers back on their fallbacks: no banner showing, banner queue idle, offer mode
    // and order 0.
    hooks() = KVSceneHooks();
}

const KVSceneHooks& KVScene::GetHooks()
{
    // Refers to the live table, not a snapshot, so later calls of SetHooks or ResetHooks show
    // through it.
    return hooks();
}

void KVScene::SetPopupCreator(KVPopupType type, KVPopupCreator creator)
{
    // Replaces an earlier creator for the type. An empty function counts as none, because
    // CreateAdmittedPopup tests it before the call.
    creators()[type] = std::move(creator);
}

void KVScene::ClearPopupCreators()
{
    // Until creators are set again, admitted requests open nothing and have their payloads
    // deleted.
    creators().clear();
}
