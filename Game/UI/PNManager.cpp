/*
 * Queues the game's banners and shows them on the current scene, one regular banner and one
 * achievement banner at a time. HandleEvent turns game events into queue entries with a payload.
 * AddNotification puts them in a heap ordered by priority and age, and ShowNextNotification takes
 * the front entry once the scene permits it and has BuildBanner make the node. When a banner
 * reports that it is hidden, OnNotificationHidden moves the queue on. Achievements wait in a
 * separate first-in, first-out queue. Nothing is shown between a scene-changing event and the
 * scene-changed event that supplies the next scene.
 */
#include "UI/PNManager.h"

#include "Config/DialogDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/AchievementDoneNotification.h"
#include "UI/ChallengeNotification.h"
#include "UI/ChallengeNotificationData.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayAdRewardDialogNotificationData.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/IntData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/LocalNotificationBanner.h"
#include "UI/ResearchCompleteNotification.h"
#include "UI/RoyalQuestFinishedNotification.h"
#include "UI/SocialNotification.h"
#include "UI/SocialNotificationData.h"
#include "UI/StringData.h"
#include "UI/TaxesNotification.h"
#include "UI/WorkerBoughtNotifData.h"
#include "UI/WorkerBoughtNotification.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <utility>

// Null before Create and after Destroy, so the lambdas given to the scene base test it on each
// call.
PNManager* PNManager::spInstance = nullptr;

namespace {

constexpr std::int32_t kChallengeFinishedState = 3;

// A function-local static is built on first use, so hooks can be set from other static
// initialisers without depending on their order.
PNManagerHooks& hooks()
{
    static PNManagerHooks value;
    return value;
}

// The queue's state outlives no instance in practice, but it is file-level so that the order
// counter keeps running across a re-created queue.
std::vector<PNManager::Entry> svNotificationQueue;
std::int64_t siNextSequenceNumber = 0;
// Holds pointers it does not own. An achievement is in here at most once, and the front one is
// shown first.
std::deque<AchievementDefinition*> sdAchievementQueue;

// Both tags mark banners among a scene's children, which is how the queue finds out whether one is
// still on screen. The hash is cut to 32 bits and its value depends on the standard library, so a
// tag must not be saved or compared across builds.
const std::int32_t siNotificationTag = static_cast<std::int32_t>(std::hash<std::string>()("Notification"));
const std::int32_t siAchievementTag = static_cast<std::int32_t>(std::hash<std::string>()("Achievement"));

// Heap order: higher priority first, then the older entry.
bool ranksBelow(const PNManager::Entry& a, const PNManager::Entry& b)
{
    // The standard heap functions keep the largest element at the front, so "below" has to mean
    // "shown later". With priorities 40 and 150 the 150 entry comes to the front. With two entries
    // of 40 numbered 5 and 9, number 9 ranks below and number 5 is shown first. Sequence numbers
    // differ, so no two queued entries tie.
    const std::int32_t pa = PNManager::GetPriority(a.type);
    const std::int32_t pb = PNManager::GetPriority(b.type);
    if (pa != pb)
        return pa < pb;
    return a.data->miSequenceNumber > b.data->miSequenceNumber;
}

// A heap fixes only its front element, so code that counts or lists entries needs this sorted
// copy. The arguments are swapped in the comparison to put the next entry to show at index 0. The
// copies share their data pointers with the queue.
std::vector<PNManager::Entry> inShowOrder()
{
    std::vector<PNManager::Entry> sorted = svNotificationQueue;
    std::sort(sorted.begin(), sorted.end(), [](const PNManager::Entry& a, const PNManager::Entry& b) { return ranksBelow(b, a); });
    return sorted;
}

// Gives null when the event has no data or its data has another type; T must be exactly the type
// the sender used. The result points into the event's data, so it is good only while the event is.
template <typename T>
const T* payloadOf(const MRWEvent& event)
{
    auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data == nullptr ? nullptr : &data->GetValue();
}

// A hook that was not set counts as "no", so a feature without its hook stays off.
bool hookSays(const std::function<bool()>& hook)
{
    return hook && hook();
}

bool isVillageChallenge(const ChallengeDefinition* challenge)
{
    return hooks().isVillageChallenge && hooks().isVillageChallenge(challenge);
}

// Popups that hold back the whole queue. All five count while open, but only the daily reward also
// counts while it is still waiting in the popup queue.
bool isBlockingPopupOpen(const KVScene& scene)
{
    for (KVPopupType type : {KVPopupTypeRateGame, KVPopupTypeWhatsNew, KVPopupTypeSpecialOffer, KVPopupTypeDailyReward,
                             KVPopupTypeBoosterBought})
    {
        if (scene.GetPopupOfType(type) != nullptr)
            return true;
    }
    return scene.IsPopupQueued(KVPopupTypeDailyReward);
}

// Looks at the top popup only: one of these types lying under another popup does not block.
bool blocksRoyalAndTaxBanners(const KVScene& scene)
{
    const KVPopup* top = scene.GetTopPopup();
    if (top == nullptr)
        return false;
    switch (top->GetPopupType())
    {
    case KVPopupTypeShop: case KVPopupTypeEnterField: case KVPopupTypeEnterCave: case KVPopupTypeEnterMine:
    case KVPopupTypeEnterSea: case KVPopupTypeInApps: case KVPopupTypeAlmanac: case KVPopupTypeFriendAlmanac:
    case KVPopupTypeLeaderboard:
        return true;
    default: return false;
    }
}

// Dialogs with one of these two ids may be shown on a scene that does not allow notifications; see
// ShowNextNotification.
bool isForcedDialog(const PNManager::Entry& entry)
{
    if (entry.type != PNManager::kNotificationDialog)
        return false;
    const auto* dialog = dynamic_cast<const DisplayDialogNotifData*>(entry.data);
    if (dialog == nullptr || dialog->mpDialogDefinition == nullptr)
        return false;
    const std::int32_t id = dialog->mpDialogDefinition->miId;
    return id == 243 || id == 127;
}

void post(const char* name, std::int32_t type)
{
    sendEvent(new MRWEvent(name, type, nullptr));
}

// BuildBanner lets only kinds 0 to 2 through, so the default branch is reached for kind 2. The
// callback is attached here for all kinds alike.
Notification* buildWorkerBanner(const WorkerBoughtNotifData& data)
{
    WorkerBoughtNotification* banner = nullptr;
    switch (data.miKind)
    {
    case 0:
        banner = WorkerBoughtNotification::createWithResourceBonus(data.miWorkerId, data.miFirstParameter,
                                                                   data.miSecondParameter, data.miThirdParameter);
        break;
    case 1:
        banner = WorkerBoughtNotification::createWithPieceBonus(data.miWorkerId, data.miFirstParameter,
                                                                data.miSecondParameter, data.miThirdParameter);
        break;
    default: banner = WorkerBoughtNotification::createHired(data.miWorkerId); break;
    }
    if (banner != nullptr)
        banner->SetCallback(data.mCallback);
    return banner;
}

// A royal quest carries StringData and the other types carry IntData. A payload of the wrong class
// gives null, which makes the caller drop the entry. The all-taxes banner does not use the number,
// yet its entry still needs an IntData to pass the check.
Notification* buildHeraldBanner(const PNManager::Entry& entry)
{
    if (entry.type == PNManager::kNotificationRoyalQuestFinished)
    {
        const auto* quest = dynamic_cast<const StringData*>(entry.data);
        return quest == nullptr ? nullptr : RoyalQuestFinishedNotification::create(quest->msText);
    }
    const auto* value = dynamic_cast<const IntData*>(entry.data);
    if (value == nullptr)
        return nullptr;
    switch (entry.type)
    {
    case PNManager::kNotificationResearchComplete: return ResearchCompleteNotification::create(value->miValue);
    case PNManager::kNotificationAllTaxes: return TaxesNotification::create(entry.type);
    default: return TaxesNotification::create(entry.type, value->miValue);
    }
}

// The scene base asks the queue through its hooks; they follow the instance.
void connectScenes(bool connect)
{
    // Starts from a copy of the hooks now in place, because SetHooks takes the whole set and the
    // ones that do not concern banners must be handed back unchanged.
    KVSceneHooks sceneHooks = KVScene::GetHooks();
    if (connect)
    {
        // The scene base keeps hooks it is not given anew, so these outlive the instance: each asks for it.
        sceneHooks.isBannerShowing = [] {
            const PNManager* banners = PNManager::GetInstance();
            return banners != nullptr && banners->GetCurrentNotification() != nullptr;
        };
        // Without an instance the queue counts as idle, while the other questions are answered
        // with false, so a scene that waits for the banners to finish is not held up.
        sceneHooks.isBannerQueueIdle = [] {
            const PNManager* banners = PNManager::GetInstance();
            return banners == nullptr || banners->IsIdle();
        };
        sceneHooks.hasQueuedBanners = [] {
            const PNManager* banners = PNManager::GetInstance();
            return banners != nullptr && banners->HasQueuedNotifications();
        };
        sceneHooks.showNextNotification = [] {
            if (PNManager* banners = PNManager::GetInstance())
                banners->ShowNextNotification();
        };
        sceneHooks.handleBannerBackButton = [] {
            PNManager* banners = PNManager::GetInstance();
            return banners != nullptr && banners->HandleBackButton();
        };
    }
    else
    {
        sceneHooks.isBannerShowing = nullptr;
        sceneHooks.isBannerQueueIdle = nullptr;
        sceneHooks.hasQueuedBanners = nullptr;
        sceneHooks.showNextNotification = nullptr;
        sceneHooks.handleBannerBackButton = nullptr;
    }
    KVScene::SetHooks(std::move(sceneHooks));
}

} // namespace

// Replaces the whole set, so a hook left empty in the new value is lost. The constructor reads the
// achievement hooks once, so these must be set before Create to take effect.
void PNManager::SetHooks(PNManagerHooks value)
{
    hooks() = std::move(value);
}

const PNManagerHooks& PNManager::GetHooks()
{
    return hooks();
}

// The table is indexed by type minus 1000: type 1003 reads entry 3 and gets 150, type 1001 gets 0.
// Types outside 1000 to 1007 get -1, the same as the lowest table entries, and rank last. A new
// type needs both a table entry and a wider range check.
std::int32_t PNManager::GetPriority(NotificationType type)
{
    static const std::int32_t priorities[] = {2147483647, 0, 40, 150, 50, -1, -1, 100};
    return type >= 1000 && type <= 1007 ? priorities[type - 1000] : -1;
}

std::int32_t PNManager::GetNotificationNodeTag()
{
    return siNotificationTag;
}

std::int32_t PNManager::GetAchievementNodeTag()
{
    return siAchievementTag;
}

// Achievements still to be announced are queued again here. Both hooks are required, and an id
// that findAchievement does not know gives null, which QueueAchievementNotification ignores.
PNManager::PNManager()
{
    RegisterForEvents();
    if (hooks().getAchievementsToAnnounce && hooks().findAchievement)
    {
        for (std::int32_t id : hooks().getAchievementsToAnnounce())
            QueueAchievementNotification(hooks().findAchievement(id));
    }
}

// The queue owns its payloads, so each is deleted here. The containers are file-level and outlive
// the instance, so they must be emptied by hand, or the next instance would find dangling entries.
// The dialog on screen has its own payload and reference, which ReleaseShownDialog gives up.
PNManager::~PNManager()
{
    ReleaseShownDialog();
    for (const Entry& entry : svNotificationQueue)
        delete entry.data;
    svNotificationQueue.clear();
    svNotificationQueue.shrink_to_fit();
    // The definitions belong to the configuration, which goes with the game that queued them.
    sdAchievementQueue.clear();
    unregisterFromAllEvents(this);
}

void PNManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new PNManager();
    connectScenes(true);
}

void PNManager::Destroy()
{
    // The hooks are taken out while the instance still exists, so no scene asks a queue that is
    // being destroyed.
    if (spInstance != nullptr)
        connectScenes(false);
    delete spInstance;
    spInstance = nullptr;
}

// Each type listed has a case in HandleEvent. A new event has to be added in both places.
void PNManager::RegisterEvents()
{
    for (std::int32_t type : {kMRWEventPuzzleSelected151, kMRWEventSceneChangedEvent, kMRWEventSceneChangingEvent,
                              kMRWEventNotificationHidden, kMRWEventAchievementEventObstacleActivated159,
                              kMRWEventPuzzleResearchCompleted, kMRWEventAutocollectinRewardForAChallenge,
                              kMRWEventChallengeUnlocked, kMRWEventNewEndlessChallenge,
                              kMRWEventCreatingWorkerBoughtNotification, kMRWEventPopupDestroyed,
                              kMRWEventDisplayAdRewardDialog, kMRWEventTaxesReady, kMRWEventCastleTaxesReady,
                              kMRWEventNewPresentReceived, kMRWEventFriendFinishedRoyalQuest,
                              kMRWEventNotificationHidden280, kMRWEventFriendsRequiresHelpWithRoyalQuest})
        registerForEvent(this, type);
}

// Takes ownership of data, which must come from new and not be null. The entry may be shown, or
// dropped and its payload deleted, before this returns, so the caller must not touch data
// afterwards.
void PNManager::AddNotification(NotificationType type, PopupData* data)
{
    ENGINE_ASSERT(data != nullptr);
    // Numbered before the push, since the heap comparison reads the number.
    data->miSequenceNumber = siNextSequenceNumber++;
    svNotificationQueue.push_back({type, data});
    std::push_heap(svNotificationQueue.begin(), svNotificationQueue.end(), ranksBelow);
    ShowNextNotification();
}

// Shows at most one banner per call and may be called at any time: if something stands in the way,
// the entry stays queued for a later call. All checks come before the pop, so an entry leaves the
// queue only when its banner is about to be built.
void PNManager::ShowNextNotification()
{
    if (mpScene == nullptr)
        return;
    KVScene& scene = *mpScene;
    // A tutorial message, open or waiting, goes before all banners, so the turn is passed to the
    // popup queue.
    if (scene.IsPopupQueued(KVPopupTypeTutorial4Message) ||
        scene.GetPopupOfType(KVPopupTypeTutorial4Message) != nullptr)
    {
        scene.ShowNextQueuedPopup();
        return;
    }
    if (isBlockingPopupOpen(scene))
        return;

    const bool allowed = scene.AreNotificationsAllowed();
    const bool hasBanner = scene.getChildByTag(siNotificationTag) != nullptr;
    // Only the front entry is considered, so a forced dialog behind a higher-ranked entry does not
    // get through. The type check further down applies to forced dialogs too.
    const bool forced = !allowed && !svNotificationQueue.empty() && !hasBanner && isForcedDialog(svNotificationQueue.front());
    const NotificationType topType = svNotificationQueue.empty() ? -1 : svNotificationQueue.front().type;
    // The test is on the front entry alone. While a tax or royal quest entry is held back here,
    // the lower-ranked entries behind it wait as well.
    if ((topType == kNotificationAllTaxes || topType == kNotificationRoyalQuestFinished) && blocksRoyalAndTaxBanners(scene))
        return;
    if (!allowed && !forced)
        return;
    if (!scene.CanShowNotificationType(topType))
        return;
    if (svNotificationQueue.empty() || hasBanner)
        return;

    // pop_heap moves the front entry to the back of the vector, from where it is read and removed.
    // From here on the queue no longer owns the payload.
    std::pop_heap(svNotificationQueue.begin(), svNotificationQueue.end(), ranksBelow);
    const Entry entry = svNotificationQueue.back();
    svNotificationQueue.pop_back();
    // Frees the payload on every way out, including when no banner is built; such an entry is
    // dropped and not tried again. Only a dialog's payload survives the call, because release()
    // below hands it to mShownDialogEntry.
    std::unique_ptr<PopupData> payload(entry.data);

    Notification* banner = BuildBanner(entry);
    if (banner == nullptr)
        return;
    banner->setTag(siNotificationTag);
    scene.addChild(banner, banner->getLocalZOrder());
    if (entry.type == kNotificationDialog || entry.type == kNotificationAdRewardDialog)
    {
        // Gives up the previous dialog before its fields are overwritten, which would otherwise
        // leak its payload and its reference. The new dialog is retained and its payload kept so
        // that RequeueShownDialog can put it back if the scene changes while it is up.
        ReleaseShownDialog();
        banner->retain();
        mpShownDialog = banner;
        mShownDialogEntry = {entry.type, payload.release()};
    }
    banner->Show(&scene);
    // The back button acts on this banner. Achievement banners are not recorded here.
    mpCurrentNotification = banner;
    post("Notifications being shown atm", kMRWEventNotificationsBeingShownAtm);
}

// Needs mpScene to be set. Returns null when the payload has the wrong class, the scene does not
// suit the type or creation fails, and the caller then drops the entry. The buildBanner hook, when
// set, replaces the built-in creation, but the checks before it and the placement after it still
// apply.
Notification* PNManager::BuildBanner(const Entry& entry)
{
    KVScene& scene = *mpScene;
    const bool inVillage = scene.GetSceneType() == 2;
    const auto& build = hooks().buildBanner;

    switch (entry.type)
    {
    case kNotificationWorkerBought:
    {
        const auto* worker = dynamic_cast<const WorkerBoughtNotifData*>(entry.data);
        if (worker == nullptr || worker->miKind < 0 || worker->miKind > 2)
            return nullptr;
        Notification* banner = build ? build(entry.type, entry.data) : buildWorkerBanner(*worker);
        if (banner != nullptr)
            banner->SetTouchEnabled(true);
        return banner;
    }
    case kNotificationResearchComplete:
    case kNotificationRoyalQuestFinished:
    case kNotificationVillageTaxes:
    case kNotificationCastleRunes:
    case kNotificationHelp:
    case kNotificationAllTaxes:
    {
        // A royal quest is shown only in a scene of type 2 with no leaderboard open. Of the other
        // types in this group, only research results may appear outside such a scene.
        if (entry.type == kNotificationRoyalQuestFinished &&
            (scene.GetPopupOfType(KVPopupTypeLeaderboard) != nullptr || !inVillage))
            return nullptr;
        if (entry.type != kNotificationResearchComplete && entry.type != kNotificationRoyalQuestFinished && !inVillage)
            return nullptr;
        Notification* banner = build ? build(entry.type, entry.data) : buildHeraldBanner(entry);
        if (banner != nullptr)
        {
            banner->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            banner->setPosition(0.0f, 0.0f);
        }
        return banner;
    }
    case kNotificationChallenge:
    case kNotificationChallengeSilent:
    {
        const auto* data = dynamic_cast<const ChallengeNotificationData*>(entry.data);
        if (data == nullptr)
            return nullptr;
        Notification* banner = build ? build(entry.type, entry.data)
                                     : ChallengeNotification::create(entry.type == kNotificationChallenge ? 1 : 2,
                                                                     data->mpChallenge, data->miMode);
        if (banner == nullptr)
            return nullptr;
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        banner->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // The cast drops the fraction to keep the banner on a whole coordinate: a width of 1137
        // gives 568.5 and so 568. The anchor at y 0 places the banner just outside the window
        // edge.
        banner->setPosition(static_cast<float>(static_cast<std::int32_t>(window.width * 0.5f)), 0.0f);
        banner->SetTouchEnabled(true);
        if (entry.type == kNotificationChallenge)
        {
            // True only for a village challenge whose state is finished. Without the state hook it
            // is false. The tab state and the profile are touched only after the banner exists, so
            // a failed build leaves them as they were.
            const bool toCollect = data->mpChallenge != nullptr && isVillageChallenge(data->mpChallenge) &&
                                   hooks().getChallengeState &&
                                   hooks().getChallengeState(data->mpChallenge) == kChallengeFinishedState;
            if (hooks().setAlmanacTabState)
                hooks().setAlmanacTabState(2, 2, toCollect);
            if (hooks().saveProfile)
                hooks().saveProfile();
        }
        else
        {
            post("RefreshBottomMenuBar", kMRWEventRefreshBottomMenuBar);
        }
        return banner;
    }
    case kNotificationDialog:
    {
        const auto* data = dynamic_cast<const DisplayDialogNotifData*>(entry.data);
        if (data == nullptr)
            return nullptr;
        Notification* banner = build ? build(entry.type, entry.data)
                                     : DialogNotification::create(data->mpDialogDefinition, data->miDialogIndex,
                                                                  data->mCallback);
        if (banner == nullptr)
            return nullptr;
        banner->SetTouchEnabled(true);
        // Set only once the banner exists. HandleEvent clears it on
        // kMRWEventNotificationHidden280.
        scene.mbDialogNotificationShown = true;
        return banner;
    }
    case kNotificationAdRewardDialog:
    {
        const auto* data = dynamic_cast<const DisplayAdRewardDialogNotificationData*>(entry.data);
        if (data == nullptr)
            return nullptr;
        Notification* banner = build ? build(entry.type, entry.data)
                                     : DialogNotification::createForAdReward(data->miCurrencyType, data->miDialogSlot,
                                                                             data->miAmount, data->mCallback);
        if (banner == nullptr)
            return nullptr;
        banner->SetTouchEnabled(true);
        scene.mbDialogNotificationShown = true;
        return banner;
    }
    case kNotificationLocal:
    {
        const auto* text = dynamic_cast<const StringData*>(entry.data);
        if (text == nullptr)
            return nullptr;
        Notification* banner = build ? build(entry.type, entry.data) : LocalNotificationBanner::create(text->msText);
        if (banner != nullptr)
        {
            banner->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            banner->setPosition(0.0f, 0.0f);
        }
        return banner;
    }
    case kNotificationSocial:
    {
        const auto* data = dynamic_cast<const SocialNotificationData*>(entry.data);
        if (!inVillage || data == nullptr)
            return nullptr;
        return build ? build(entry.type, entry.data)
                     : SocialNotification::create(data->miKind, data->mpQuest, data->mvNames);
    }
    default:
        engine::log("PNManager::ShowNextNotification no banner for type %i", entry.type);
        engine::showMessageBox("Notification not yet implemented!", "Oops");
        return nullptr;
    }
}

// Does nothing for the scene already in use. A scene-changing event sets mpScene to null first, so
// after one even the same scene counts as new and the queues start again. An autocollect run does
// not carry over: its callback is dropped without being called.
void PNManager::ChangeScene(KVScene* newScene)
{
    ENGINE_ASSERT(newScene != nullptr);
    if (newScene == mpScene)
        return;
    mpScene = newScene;
    StopAutocollecting();
    mAutocollectCallback = nullptr;
    miAutocollectTarget = 0;
    miAutocollectCount = 0;
    ShowNextAchievementNotification();
    ShowNextNotification();
}

// Can be called again without harm, since both pointers are cleared. RequeueShownDialog clears
// them too, so a dialog put back in the queue is not freed here.
void PNManager::ReleaseShownDialog()
{
    delete mShownDialogEntry.data;
    mShownDialogEntry.data = nullptr;
    if (mpShownDialog != nullptr)
        mpShownDialog->release();
    mpShownDialog = nullptr;
}

// Puts a dialog cut short by a scene change back in the queue. The reference taken in
// ShowNextNotification keeps the banner alive through removeFromParent, so it is released only
// after that.
void PNManager::RequeueShownDialog()
{
    if (mpShownDialog == nullptr)
        return;
    // Cleaned up with its actions, so a hide still running cannot end it twice.
    mpShownDialog->removeFromParent();
    mpShownDialog->release();
    mpShownDialog = nullptr;
    // It keeps its place in the order: it was queued before anything queued since.
    svNotificationQueue.push_back(mShownDialogEntry);
    std::push_heap(svNotificationQueue.begin(), svNotificationQueue.end(), ranksBelow);
    // The queue owns the payload again; leaving the pointer here would have it deleted twice.
    mShownDialogEntry.data = nullptr;
}

// A null banner gives type -1 and is treated like an ordinary banner, which is how a destroyed
// popup moves the queue on.
void PNManager::OnNotificationHidden(Notification* banner)
{
    const NotificationType type = banner == nullptr ? -1 : banner->GetNotificationType();
    if (type == kNotificationChallenge && mbAutocollecting)
    {
        ++miAutocollectCount;
        // With a target of 3, the first two hidden challenge banners each bring up the next one
        // and the third calls the callback instead. The run does not end by itself:
        // StopAutocollecting or a scene change ends it.
        if (miAutocollectCount >= miAutocollectTarget && mAutocollectCallback)
        {
            // The callback may end the run and clear itself.
            std::function<void()> callback = mAutocollectCallback;
            callback();
            return;
        }
        ShowNextNotification();
        return;
    }
    // Achievement banners have their own queue and tag, so hiding one does not touch the regular
    // queue.
    if (type == kNotificationAchievement)
    {
        if (!sdAchievementQueue.empty())
            ShowNextAchievementNotification();
        return;
    }
    if (svNotificationQueue.empty())
    {
        ShowNextAchievementNotification();
        post("No more notifications in the queue", kMRWEventNoMoreNotificationsInTheQueue);
    }
    else
    {
        ShowNextNotification();
    }
}

// Ignores null and an achievement that is already waiting. One that has been taken out to be shown
// is no longer found by this check.
void PNManager::QueueAchievementNotification(AchievementDefinition* achievement)
{
    if (achievement == nullptr ||
        std::find(sdAchievementQueue.begin(), sdAchievementQueue.end(), achievement) != sdAchievementQueue.end())
        return;
    sdAchievementQueue.push_back(achievement);
    ShowNextAchievementNotification();
}

void PNManager::ShowNextAchievementNotification()
{
    // The tag check allows one achievement banner on the scene at a time, whether or not a regular
    // banner is up. When it stops here the achievement stays queued.
    if (mpScene == nullptr || !mpScene->AreNotificationsAllowed() || sdAchievementQueue.empty() ||
        mpScene->getChildByTag(siAchievementTag) != nullptr)
        return;
    AchievementDefinition* achievement = sdAchievementQueue.front();
    // Taken out before the banner is built, so an achievement whose banner cannot be made is
    // dropped rather than blocking those behind it.
    sdAchievementQueue.pop_front();
    Notification* banner = hooks().buildAchievementBanner ? hooks().buildAchievementBanner(achievement)
                                                          : AchievementDoneNotification::create(achievement);
    if (banner == nullptr)
        return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    banner->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    banner->setPosition(window.width * 0.5f, window.height);
    banner->setTag(siAchievementTag);
    mpScene->addChild(banner, banner->getLocalZOrder());
    banner->Show(mpScene);
}

// An index below 1 removes all waiting entries of the type; otherwise only the one at that
// position, counted from 1 in show order among entries of that type. With index 2 and waiting
// entries X, T1, T2, T3, only T2 goes. An index past the last one removes nothing. A banner
// already on screen is not affected.
void PNManager::RemoveNotifications(NotificationType type, std::int32_t index)
{
    std::vector<Entry> kept;
    std::int32_t seen = 0;
    for (const Entry& entry : inShowOrder())
    {
        // The counter advances only for a matching type and a positive index, because the
        // conditions stop at the first that decides.
        if (entry.type == type && (index < 1 || ++seen == index))
            delete entry.data;
        else
            kept.push_back(entry);
    }
    svNotificationQueue = std::move(kept);
    std::make_heap(svNotificationQueue.begin(), svNotificationQueue.end(), ranksBelow);
}

// Gives the position from 1 among the waiting village-tax entries, in the same counting as
// RemoveNotifications. For waiting values 7, 9 and 12, asking for 9 gives 2. Test for -1 before
// passing the result on, since RemoveNotifications reads it as "remove all of the type".
std::int32_t PNManager::GetQueuePositionOfIntNotification(std::int32_t value) const
{
    std::int32_t count = 0;
    for (const Entry& entry : inShowOrder())
    {
        if (entry.type != kNotificationVillageTaxes)
            continue;
        ++count;
        const auto* data = dynamic_cast<const IntData*>(entry.data);
        if (data != nullptr && data->miValue == value)
            return count;
    }
    return -1;
}

// Concerns regular banners only; achievements, waiting or on screen, do not count. The banner is
// looked up by tag, so it counts for as long as it is a child of the scene.
bool PNManager::IsIdle() const
{
    return svNotificationQueue.empty() && (mpScene == nullptr || mpScene->getChildByTag(siNotificationTag) == nullptr);
}

bool PNManager::HasQueuedNotifications() const
{
    return !svNotificationQueue.empty();
}

// The queue still owns the payloads in this copy. They are valid only until their entries are
// removed or shown, so the result should not be kept.
std::vector<PNManager::Entry> PNManager::GetQueuedEntries() const
{
    return inShowOrder();
}

// The press counts as handled whenever a regular banner is current, whatever HideIfNotBusy does
// with it.
bool PNManager::HandleBackButton()
{
    if (mpCurrentNotification == nullptr)
        return false;
    mpCurrentNotification->HideIfNotBusy();
    return true;
}

// If there is no scene or it allows no notifications, the request is ignored and the callback is
// not called. With nothing to collect it is called at once.
void PNManager::AutocollectAllVillageChallenges(std::function<void()> callback)
{
    if (mpScene == nullptr || !mpScene->AreNotificationsAllowed())
        return;
    mAutocollectCallback = std::move(callback);
    // The run's state is complete before the event is posted, so a handler that queues challenges
    // at once finds the flag and the target set.
    mbAutocollecting = true;
    miAutocollectCount = 0;
    miAutocollectTarget = hooks().getCompletedVillageChallengeCount ? hooks().getCompletedVillageChallengeCount() : 0;
    if (miAutocollectTarget >= 1)
        post("AutocollectAllVillageChallenges", kMRWEventAutocollectAllVillageChallenges);
    else if (mAutocollectCallback)
        mAutocollectCallback();
}

void PNManager::StopAutocollecting()
{
    mbAutocollecting = false;
}

// Asks the director for the running scene rather than using mpScene. The answer is no only while
// the almanac is open with left tab 2; without a scene of this kind, or without the tab hook, it
// is yes.
bool PNManager::CanQueueChallengeNotification() const
{
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr)
        return true;
    KVPopup* almanac = scene->GetPopupOfType(KVPopupTypeAlmanac);
    return almanac == nullptr || !hooks().getAlmanacLeftTab || hooks().getAlmanacLeftTab(almanac) != 2;
}

// A finished challenge gets the full banner, and so does an unlocked village challenge, with mode
// 1 instead of 2 during an autocollect run. Endless challenges and other unlocked ones go in as
// the silent type. A missing lookup hook has the same result as an unknown id: a log line and a
// message box.
void PNManager::QueueChallengeEvent(std::int32_t challengeId, bool endless, bool unlocked)
{
    if (!CanQueueChallengeNotification())
        return;
    const auto& find = endless ? hooks().findEndlessChallenge : hooks().findChallenge;
    ChallengeDefinition* challenge = find ? find(challengeId) : nullptr;
    if (challenge == nullptr)
    {
        char text[96];
        std::snprintf(text, sizeof text,
                      endless ? "Endless challenge ID - %i was not found!" : "Challenge ID - %i was not found!",
                      challengeId);
        engine::log("PNManager::HandleEvent %s", text);
        engine::showMessageBox(text, "Hola, hola");
        return;
    }
    if (endless)
        AddNotification(kNotificationChallengeSilent, new ChallengeNotificationData(2, challenge));
    else if (!unlocked)
        AddNotification(kNotificationChallenge, new ChallengeNotificationData(2, challenge));
    else if (isVillageChallenge(challenge))
        AddNotification(kNotificationChallenge, new ChallengeNotificationData(mbAutocollecting ? 1 : 2, challenge));
    else
        AddNotification(kNotificationChallengeSilent, new ChallengeNotificationData(2, challenge));
}

// Returns false for every event, handled or not. An event whose payload is missing or of another
// type is ignored.
bool PNManager::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPopupDestroyed:
        mpCurrentNotification = nullptr;
        OnNotificationHidden(nullptr);
        break;
    case kMRWEventNotificationHidden:
        if (const auto* banner = payloadOf<Notification*>(event))
        {
            // An achievement banner hides beside the regular one, which stays current.
            if (*banner == mpCurrentNotification || (*banner)->GetNotificationType() != kNotificationAchievement)
                mpCurrentNotification = nullptr;
            // The dialog has run its course, so its payload is freed and not queued again at the
            // next scene change.
            if (*banner == mpShownDialog)
                ReleaseShownDialog();
            OnNotificationHidden(*banner);
        }
        break;
    case kMRWEventPuzzleSelected151:
        if (const auto* achievement = payloadOf<AchievementDefinition*>(event))
            QueueAchievementNotification(*achievement);
        break;
    case kMRWEventAchievementEventObstacleActivated159:
        if (const auto* id = payloadOf<std::int32_t>(event))
            QueueChallengeEvent(*id, false, false);
        break;
    case kMRWEventChallengeUnlocked:
        if (const auto* id = payloadOf<std::int32_t>(event))
            QueueChallengeEvent(*id, false, true);
        break;
    case kMRWEventNewEndlessChallenge:
        if (const auto* id = payloadOf<std::int32_t>(event))
            QueueChallengeEvent(*id, true, false);
        break;
    case kMRWEventPuzzleResearchCompleted:
        if (const auto* id = payloadOf<std::int32_t>(event))
            AddNotification(kNotificationResearchComplete, new IntData(*id));
        break;
    case kMRWEventSceneChangedEvent:
        if (const auto* scene = payloadOf<KVScene*>(event))
            ChangeScene(*scene);
        break;
    case kMRWEventSceneChangingEvent:
        // Cleared first, so entries added from now on only wait until the next scene arrives.
        mpScene = nullptr;
        mpCurrentNotification = nullptr;
        RequeueShownDialog();
        break;
    case kMRWEventAutocollectinRewardForAChallenge:
        // These events skip the almanac check in QueueChallengeEvent and queue village challenges
        // only, with mode 1.
        if (const auto* id = payloadOf<std::int32_t>(event))
        {
            ChallengeDefinition* challenge = hooks().findChallenge ? hooks().findChallenge(*id) : nullptr;
            if (challenge != nullptr && isVillageChallenge(challenge))
                AddNotification(kNotificationChallenge, new ChallengeNotificationData(1, challenge));
        }
        break;
    case kMRWEventCreatingWorkerBoughtNotification:
        if (const auto* data = payloadOf<const WorkerBoughtNotifData*>(event); data != nullptr && *data != nullptr)
        {
            // The event's object stays with its sender. The queue deletes what it is given, so it
            // gets a new object.
            const WorkerBoughtNotifData& from = **data;
            AddNotification(kNotificationWorkerBought,
                            new WorkerBoughtNotifData(from.miKind, from.miWorkerId, from.miFirstParameter,
                                                      from.miSecondParameter, from.miThirdParameter, from.mCallback));
        }
        break;
    case kMRWEventDisplayAdRewardDialog:
        if (const auto* data = payloadOf<const DisplayAdRewardDialogNotificationData*>(event);
            data != nullptr && *data != nullptr)
        {
            const DisplayAdRewardDialogNotificationData& from = **data;
            // The order here is currency, amount, slot, while
            // DialogNotification::createForAdReward takes currency, slot, amount.
            AddNotification(kNotificationAdRewardDialog,
                            new DisplayAdRewardDialogNotificationData(from.miCurrencyType, from.miAmount,
                                                                      from.miDialogSlot, from.mCallback));
        }
        break;
    case kMRWEventTaxesReady:
    case kMRWEventCastleTaxesReady:
        if (const auto* value = payloadOf<std::int32_t>(event))
        {
            // The newer tax event replaces the one waiting, so repeated events do not pile up
            // banners.
            RemoveNotifications(kNotificationAllTaxes, 1);
            AddNotification(kNotificationAllTaxes, new IntData(*value));
        }
        break;
    case kMRWEventNewPresentReceived:
        if (hookSays(hooks().canShowLeaderboardsIcon) && hookSays(hooks().presentsEnabled) &&
            hookSays(hooks().serverEnabled) && hooks().getNewPresentSenders)
        {
            std::vector<std::string> senders = hooks().getNewPresentSenders();
            // Sorting must come first, because unique removes only neighbouring duplicates: b, a,
            // b becomes a, b, b and then a, b.
            std::sort(senders.begin(), senders.end());
            senders.erase(std::unique(senders.begin(), senders.end()), senders.end());
            if (!senders.empty())
                AddNotification(kNotificationSocial, new SocialNotificationData(0, nullptr, std::move(senders)));
        }
        break;
    case kMRWEventFriendFinishedRoyalQuest:
        if (const auto* questId = payloadOf<std::string>(event);
            questId != nullptr && hookSays(hooks().canShowLeaderboardsIcon) && hookSays(hooks().royalQuestsEnabled) &&
            hookSays(hooks().serverEnabled))
        {
            // Keeps repeated events from piling up: the waiting entry is removed first, and a new
            // one is added only if no royal quest banner is current.
            RemoveNotifications(kNotificationRoyalQuestFinished, 1);
            if (mpCurrentNotification == nullptr ||
                mpCurrentNotification->GetNotificationType() != kNotificationRoyalQuestFinished)
                AddNotification(kNotificationRoyalQuestFinished, new StringData(*questId));
        }
        break;
    case kMRWEventNotificationHidden280:
        if (mpScene != nullptr)
        {
            mpScene->ShowNextQueuedPopup();
            mpScene->mbDialogNotificationShown = false;
        }
        break;
    case kMRWEventFriendsRequiresHelpWithRoyalQuest:
        if (const auto* request = payloadOf<std::pair<ServerQuestData*, std::int32_t>>(event);
            request != nullptr && hookSays(hooks().canShowLeaderboardsIcon) && hookSays(hooks().royalQuestsEnabled) &&
            hookSays(hooks().serverEnabled))
            AddNotification(kNotificationSocial, new SocialNotificationData(request->second, request->first, {}));
        // The pair holds the quest first and the kind second, the reverse of the constructor's
        // order. No names are passed for this kind of request.
        break;
    default:
        break;
    }
    return false;
}
