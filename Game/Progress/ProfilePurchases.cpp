/*
 * Turns the outcome of an in-app transaction into grants on the profile, a save and the news sent
 * to the rest of the game. HandleInAppTransaction grants by the offer's mode and collects events
 * instead of sending them; once the profile is saved, the events go out when the confirmation
 * closes or, without one, from an action on the running scene. Mode 3 bundles go through
 * ApplyBundleContents, which sets lasting effects and records the offer as purchased.
 * ReapplyNonConsumables later sets those effects again from the recorded ids.
 */
#include "Progress/Profile.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MoveSaveHold.h"
#include "Foundation/PurchaseRecord.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Foundation/TimeManager.h"
#include "Online/InApp.h"
#include "Progress/InAppConfirmationData.h"
#include "Progress/ProfileEvents.h"
#include "Foundation/KVPopupType.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

using profile_detail::post;

#ifndef KV2_RATE_PAGE_URL
#error "The pages of the free offers are settings of the build"
#endif

const char* const Profile::kSocialAppUrl = KV2_SOCIAL_APP_URL;
const char* const Profile::kSocialPageUrl = KV2_SOCIAL_PAGE_URL;
const char* const Profile::kMicroblogPageUrl = KV2_MICROBLOG_PAGE_URL;
const char* const Profile::kRatePageUrl = KV2_RATE_PAGE_URL;
const char* const Profile::kOtherGamePageUrl = KV2_OTHER_GAME_PAGE_URL;

namespace {

using Events = std::vector<std::unique_ptr<MRWEvent>>;
using Content = InAppDefinition::Content;

constexpr int kFreeWorkersResourceId = 31;
constexpr std::uint64_t kRescheduleBuildingBonusDropsTag = 5;

// Queues an event instead of sending it, so listeners hear of a grant after it has been saved. The
// data may be null for events that carry none.
void collect(Events& events, const char* name, MRWEventType type, IMRWEventData* data = nullptr)
{
    events.push_back(std::make_unique<MRWEvent>(name, type, data));
}

// In the grants below, mask 1 goes with gold, 32 with runes and 8 with free workers.
void collectTopBar(Events& events, int mask)
{
    collect(events, "UpdateTopBar", kMRWEventUpdateTopBar, new ActionIntBoolData(mask, true));
}

void collectTab(Events& events, int tab)
{
    collect(events, "MRWEventchangeInAppTab", kMRWEventchangeInAppTab, new MRWEventData<int>(tab));
}

// HandleInAppTransaction also searches the queue for this event to record the purchase and reads
// the id through MRWEventData<int>, so the payload type has to match there.
void collectBought(Events& events, const InAppDefinition* offer)
{
    collect(events, "InAppBought", kMRWEventInAppBought, new MRWEventData<int>(offer->GetId()));
}

// The hub takes each event over; without a hub they are dropped.
void sendAll(Events& events)
{
    for (std::unique_ptr<MRWEvent>& event : events)
    {
        // Ownership is released only when there is a hub to take it; otherwise the event stays in
        // the vector and is destroyed by the clear below.
        if (MRWEventManager::GetInstance() != nullptr)
            sendEvent(event.release());
    }
    // Emptying the queue makes a second sendAll harmless, which matters because finishDelivery
    // sends the same queue again after its callers have done so.
    events.clear();
}

engine::Scene* runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

void hidePopup(int type)
{
    if (Profile::GetHooks().hidePopup)
        Profile::GetHooks().hidePopup(runningScene(), type);
}

// Without a localisation manager the key itself is returned, so the popup still has some text.
std::string localised(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : std::string(key);
}

// An installed hook replaces the platform call entirely. The result matters to mode 5, which tries
// a second address when the first does not open.
bool openURL(const std::string& url)
{
    if (Profile::OpenURLHook())
        return Profile::OpenURLHook()(url);
    engine::Application* application = engine::Application::getInstance();
    return application != nullptr && application->openURL(url);
}

// The result points into the offer's own contents and is null when there are none, so callers have
// to check it.
const Content* firstContent(const InAppDefinition* offer)
{
    return offer->GetContents().empty() ? nullptr : &offer->GetContents().front();
}

int firstAmount(const InAppDefinition* offer)
{
    const Content* first = firstContent(offer);
    return first != nullptr ? first->miAmount : 0;
}

// Closing the confirmation, or the next frame, delivers what the purchase collected.
void finishDelivery(Events& events)
{
    sendAll(events);
    // The profile is fetched again here because this runs from a later callback, when the instance
    // may be gone.
    if (Profile* profile = Profile::GetInstance())
        profile->InAppsUnlocked = true;
    post("LockInAppsButton", kMRWEventLockInAppsButton, new MRWEventData<bool>(true));
}

} // namespace

// Returns a reference so that a caller can install a hook by assignment. It starts out empty,
// which leaves openURL with the platform's application.
std::function<bool(const std::string&)>& Profile::OpenURLHook()
{
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// Runs in a fixed order: grant, save, hide the loading popup, then announce. A null offer reports
// on a restore as a whole or on a purchase without a known offer. Restored and replayed
// transactions still grant in most modes but mostly stay silent. A rune price that is not covered
// turns success to false along the way, so the later steps treat it as nothing granted.
void Profile::HandleInAppTransaction(bool success, bool restored, bool replayed, InAppDefinition* offer,
                                     const std::string&)
{
    // Shared, because the close callback and the scene action outlive this call, and a callback
    // that is copied cannot own a vector of unique pointers directly.
    auto events = std::make_shared<Events>();
    bool confirm = false;
    if (offer == nullptr)
    {
        // The answer to a restore the player asked for. Clearing the flag means a second report of
        // the same restore shows no further confirmation.
        if (mbRestoreRequested && restored)
        {
            mbRestoreRequested = false;
            if (success)
                collect(*events, "RefreshInAppTab", kMRWEventRefreshInAppTab);
            confirm = true;
        }
        else
        {
            // Without an offer, a plain purchase result is confirmed, but not while a requested
            // restore is still awaiting its answer.
            confirm = !mbRestoreRequested && !restored;
        }
    }
    else if (!success)
    {
        confirm = true;
    }
    else
    {
        const bool quiet = restored || replayed;
        const Content* first = firstContent(offer);
        // Grants just the first content, and only when it is kind 1 with a type from 1 to 4.
        // Anything else is logged and skipped; crests are handled after the switch.
        const auto grantFirst = [this, first, offer] {
            if (first == nullptr)
                return;
            if (first->miKind == 1 && first->miType >= 1 && first->miType <= 4)
                IncreaseCurrencyBy(first->miType, first->miAmount);
            else
                engine::log("Profile::HandleInAppTransaction offer %d: content %d;%d;%d is not a currency", offer->GetId(),
                            first->miKind, first->miType, first->miAmount);
        };
        // False when the runes do not cover the price: the rune shop opens instead.
        const auto payRunes = [this](const InAppDefinition* paid) {
            // This only checks the price; the runes are taken by AddRunes after the grant. With a
            // price of 50 and 50 runes the check passes, with 49 it opens the shop.
            const int price = std::atoi(paid->GetPriceText().c_str());
            // A negative price would pay the player for buying.
            if (price < 0)
            {
                engine::log("Profile::HandleInAppTransaction offer %d: rune price %d refused", paid->GetId(), price);
                return false;
            }
            if (price > GetCurrencyAmount(2))
            {
                if (GetHooks().showMoreCurrency)
                    GetHooks().showMoreCurrency(runningScene(), 2);
                return false;
            }
            return true;
        };
        // Keeps the stronger boost, judged by the amount of the first content: 20 replaces 10,
        // while 10 does not replace another 10. A current id without a definition is replaced at
        // once.
        const auto applyBoostRule = [this](const InAppDefinition* boost) {
            if (boost->GetId() == CurrentXPBonusBoost)
                return;
            const Config* config = Config::GetInstance();
            const InAppDefinition* current = config != nullptr ? config->GetInAppDefinition(CurrentXPBonusBoost) : nullptr;
            if (current == nullptr || firstAmount(current) < firstAmount(boost))
                CurrentXPBonusBoost = boost->GetId();
        };

        // A break leaves just the switch. The crests, the save and the popup handling below still
        // follow, whichever mode was chosen.
        switch (offer->GetMode())
        {
        case 1:
            grantFirst();
            // A board's replay grants the currency again (the board put the balance back), but
            // the money was spent once.
            if (!replayed)
                InappsValueSum += std::atof(offer->GetPriceText().c_str());
            if (!quiet)
            {
                collectBought(*events, offer);
                collectTopBar(*events, 32);
                // Content of kind 5 is a crest, unlocked after the switch for this mode too.
                if (offer->HasContentOfKind(5))
                    collectTab(*events, 1);
                confirm = true;
            }
            break;
        case 2:
            if (!payRunes(offer))
            {
                // With success false the crests are skipped, and confirm is still false, so no
                // failure popup covers the rune shop. The scene action at the end gives the popups
                // their buttons back.
                success = false;
                break;
            }
            grantFirst();
            // Taken after the grant, but the price was checked before it, so the grant cannot help
            // to pay for itself.
            AddRunes(-std::atoi(offer->GetPriceText().c_str()));
            if (!quiet)
            {
                collectBought(*events, offer);
                collectTopBar(*events, 1);
                collectTopBar(*events, 32);
                if (offer->HasContentOfKind(5))
                    collectTab(*events, 2);
                confirm = true;
            }
            break;
        case 3:
            // A replay applies no bundle effects. A restore does apply them, but without the
            // bought event and the confirmation.
            if (replayed)
                break;
            // The bundle's own events join the queue ahead of the bought event and wait for the
            // save like the others.
            for (std::unique_ptr<MRWEvent>& event : ApplyBundleContents(offer))
                events->push_back(std::move(event));
            if (!restored)
            {
                collectBought(*events, offer);
                collectTab(*events, 3);
                confirm = true;
            }
            break;
        case 4:
        case 10:
        {
            const Config* config = Config::GetInstance();
            // Mode 4 bundles can share a product, so the reported offer may not be the one the
            // player saw. When CurrentInApp has the same mode it takes over, and the contents, the
            // used mark, the crests and the confirmation below all follow it.
            if (offer->GetId() != CurrentInApp && config != nullptr)
            {
                InAppDefinition* shown = config->GetInAppDefinition(CurrentInApp);
                if (shown != nullptr && shown->GetMode() == offer->GetMode())
                    offer = shown;
            }
            // Remembered as flags so that two gold contents, say, cause one event and not two.
            bool gold = false, runes = false, tools = false;
            for (const Content& content : offer->GetContents())
            {
                if (content.miKind == 1)
                {
                    IncreaseCurrencyBy(content.miType, content.miAmount);
                    gold = gold || content.miType == 1;
                    runes = runes || content.miType == 2;
                }
                else if (content.miKind == 3 && config != nullptr && config->GetEntityDefinition(content.miType) != nullptr)
                {
                    UnlockTool(content.miType);
                    AddTools(content.miType, content.miAmount);
                    tools = true;
                }
            }
            if (gold)
                post("MoneyCollectedFromBonus", kMRWEventMoneyCollectedFromBonus);
            if (runes)
                post("RunesCollectedFromBonus", kMRWEventRunesCollectedFromBonus);
            if (tools)
                post("ToolCollectedFromBonus", kMRWEventToolCollectedFromBonus);
            if (gold)
                collectTopBar(*events, 1);
            if (runes)
                collectTopBar(*events, 32);
            // Mode 10 is announced and confirmed even when restored or replayed, unlike mode 4.
            if (offer->GetMode() == 10)
            {
                collectBought(*events, offer);
                confirm = true;
            }
            else if (!quiet)
            {
                // Marks the bundle actually granted and lets UpdateDailyBundle choose the next one
                // straight away. A restored or replayed bundle does not use up its place in the
                // round.
                MarkBundleUsed(offer->GetId(), true);
                collectTab(*events, 3);
                collectBought(*events, offer);
                collectTab(*events, 3);
                confirm = true;
            }
            break;
        }
        case 5:
        case 6:
            if (!quiet)
            {
                if (offer->GetMode() == 5)
                {
                    // InAppOneTimeOffers has one slot per free offer: modes 5, 6, 7 and 8 set
                    // slots 0, 1, 2 and 3.
                    InAppOneTimeOffers[0] = true;
                    // The page is tried only when the app address could not be opened.
                    if (!openURL(Profile::kSocialAppUrl))
                        openURL(Profile::kSocialPageUrl);
                }
                else
                {
                    InAppOneTimeOffers[1] = true;
                    openURL(Profile::kMicroblogPageUrl);
                }
            }
            grantFirst();
            if (!quiet)
            {
                collectTab(*events, 3);
                collectBought(*events, offer);
                collectTopBar(*events, 32);
                confirm = true;
            }
            break;
        case 7:
        case 8:
            if (!quiet)
            {
                // These two modes open a page and grant no currency. They ask for no confirmation,
                // so the tab event goes out through the scene action.
                const bool rating = offer->GetMode() == 7;
                InAppOneTimeOffers[rating ? 2 : 3] = true;
                openURL(rating ? Profile::kRatePageUrl : Profile::kOtherGamePageUrl);
                collectTab(*events, 3);
            }
            break;
        case 9:
            if (replayed)
                break;
            if (InApp* store = InApp::GetInstance(); InApp::IsStoreSupported() && store != nullptr && store->IsRestoreSupported())
            {
                // Set first: a store may report the restore before RestorePurchases returns.
                mbRestoreRequested = true;
                // The outcome comes back to HandleInAppTransaction with a null offer and restored
                // set, and that call clears the flag.
                store->RestorePurchases();
            }
            break;
        case 11:
            if (!payRunes(offer))
            {
                success = false;
                break;
            }
            grantFirst();
            AddRunes(-std::atoi(offer->GetPriceText().c_str()));
            // The boost is compared with the current one after payment, so a weaker boost still
            // costs its runes and gives its currency but leaves CurrentXPBonusBoost alone.
            applyBoostRule(offer);
            if (!quiet)
            {
                collectBought(*events, offer);
                collectTopBar(*events, 32);
                collect(*events, "XPBonusAdded", kMRWEventXPBonusAdded);
                confirm = true;
            }
            break;
        case 12:
            grantFirst();
            applyBoostRule(offer);
            if (!quiet)
            {
                collectBought(*events, offer);
                collect(*events, "XPBonusAdded", kMRWEventXPBonusAdded);
                confirm = true;
            }
            break;
        case 13:
        {
            bool workersChanged = false;
            for (const Content& content : offer->GetContents())
            {
                // Free workers are counted on the profile; other resources go to the active
                // village.
                if (content.miKind == 2 && content.miType == kFreeWorkersResourceId)
                {
                    const int previous = FreeWorkers;
                    FreeWorkers += content.miAmount;
                    if (FreeWorkers < 0)
                        engine::detail::assertionFailed(__func__, __FILE__, __LINE__, "miFreeWorkersCount >= 0");
                    // Carries the new count and then the old one: 2 workers plus 3 gives 5 and 2.
                    collect(*events, "ResourceCountChanged", kMRWEventResourceCountChanged,
                            new ResourceCountChangedData(kFreeWorkersResourceId, FreeWorkers, previous));
                    workersChanged = true;
                }
                else if (content.miKind == 2)
                {
                    if (mpActiveVillage != nullptr)
                        mpActiveVillage->ChangeResourceQuantity(content.miType, content.miAmount, true);
                }
                else
                {
                    engine::showMessageBox("Resource in apps do not support anything else than resources!",
                                           "Too many rewards!");
                }
            }
            if (workersChanged)
                collectTopBar(*events, 8);
            // Set for restored and replayed transactions too, so mode 13 is confirmed each time.
            confirm = true;
            break;
        }
        // Other modes grant nothing in the switch, though their crests are still unlocked below.
        default:
            break;
        }

        // A refused rune payment grants nothing, its crests neither.
        if (success)
            for (const Content& content : offer->GetContents())
                if (content.miKind == 5)
                    UnlockedCrests.insert(content.miType);
    }

    {
        // What was paid for never waits on a board's move, and the board's snapshot learns of it
        // in the same write: a close before the confirmation closes keeps it either way.
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        // Opened before the purchase is recorded and closed after Save, so both fall within one
        // save transaction.
        if (saves != nullptr)
            saves->startSaveTransaction();
        {
            // Lives exactly as long as the inner block, so the hold is lifted for the record and
            // the save and ends before the transaction finishes.
            MoveSaveHold::Released released;
            // The queue doubles as the list of what to record: an offer without a bought event is
            // not recorded. A replay is left out because its purchase was granted before.
            if (!replayed)
                for (const std::unique_ptr<MRWEvent>& event : *events)
                    if (event->GetType() == kMRWEventInAppBought)
                        if (const auto* bought = dynamic_cast<const MRWEventData<int>*>(event->GetData()))
                            PurchaseRecord::Granted(bought->GetValue());
            Save();
        }
        if (saves != nullptr)
            saves->finishSaveTransaction();
    }
    hidePopup(KVPopupTypeLoading);

    if (confirm)
    {
        // Starts from failure and is replaced on success. Mode 5 gets the rate heading, mode 1 the
        // purchase heading, and a successful restore without an offer the purchase heading as
        // well.
        const char* header = "inapp_purchase_failed_h";
        if (success && offer != nullptr)
            header = offer->GetMode() >= 5 && offer->GetMode() <= 9 ? "inapp_rate_ok_h" : "inapp_purchase_ok_h";
        else if (success && restored)
            header = "inapp_purchase_ok_h";
        const char* body = restored ? (success ? "restore_success" : "restore_fail") : "inapp_purchase_failed_t";
        // The callback holds the queue and nothing of this profile, so it can run after this call
        // has returned. The events go out before the popup is hidden and the shop button is
        // unlocked.
        auto close = [events] {
            sendAll(*events);
            hidePopup(KVPopupTypeInAppConfirmation);
            finishDelivery(*events);
        };
        post("ShowInAppConfirmation", kMRWEventShowInAppConfirmation,
             new InAppConfirmationData(success, true, localised(header), localised(body), localised("ok_button"), close,
                                       offer));
        if (success)
            post("HideSpecialOffer", kMRWEventHideSpecialOffer, new MRWEventData<InAppDefinition*>(offer));
        return;
    }

    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    // Without a scene there is nothing to run the action. The queued events are dropped, but the
    // grants are already saved.
    if (running == nullptr)
        return;
    // The scene runs the delivery, so it lives as long as the action does.
    running->runAction(engine::Sequence::create(engine::DelayTime::create(0.0f), engine::CallFunc::create([events, running] {
        sendAll(*events);
        // A refused rune price came from the shop or from an offer: whichever the player is back
        // on takes its buttons again.
        if (GetHooks().setPopupInteractive)
            for (int type : {KVPopupTypeInApps, KVPopupTypeSpecialOffer})
                GetHooks().setPopupInteractive(running, type, true);
        finishDelivery(*events);
    })));
}

// Sets the effects of the offer's kind 4 contents and records the offer. Values are assigned, not
// added, so applying a bundle twice leaves a factor of 3 at 3. The events are returned so that the
// caller decides whether they are sent.
std::vector<std::unique_ptr<MRWEvent>> Profile::ApplyBundleContents(const InAppDefinition* offer)
{
    Events events;
    if (offer == nullptr)
        return events;
    Config* config = Config::GetInstance();
    for (const Content& content : offer->GetContents())
    {
        if (content.miKind != 4)
            continue;
        switch (content.miType)
        {
        case 1:
            if (config != nullptr)
            {
                // Here miAmount is a key that selects colours, not a quantity.
                config->UnlockColorsWithKey(content.miAmount);
                config->UnlockCoatColorsWithKey(content.miAmount);
            }
            break;
        case 2:
            miBonusDropSpeedFactor = content.miAmount;
            // Only the first time: the village then reschedules its bonus drops at once.
            if (!IsNonConsumablePurchased(offer->GetId()))
                if (TimeManager* time = TimeManager::GetInstance())
                {
                    time->AddEventAt(0, kRescheduleBuildingBonusDropsTag);
                    time->Save(false);
                }
            break;
        case 3:
            miToolAvailabilityMultiplier = content.miAmount;
            break;
        case 4:
            miExtraGenericChallengeSlots = content.miAmount;
            collect(events, "ValidateGenericChallenges", kMRWEventValidateGenericChallenges, new MRWEventData<bool>(true));
            break;
        default:
            break;
        }
    }
    MarkNonConsumablePurchased(offer->GetId());
    return events;
}

void Profile::MarkNonConsumablePurchased(int offerId)
{
    // An id already in the set ends the call, since its equivalents were looked for when it was
    // first added.
    if (!PurchasedNonConsumableIAPs.insert(offerId).second)
        return;
    const Config* config = Config::GetInstance();
    const InAppDefinition* bought = nullptr;
    if (config != nullptr)
    {
        // The search covers all definitions and not just the active ones, so an offer that is no
        // longer sold can still be matched.
        const auto& offers = config->GetAllInAppDefinitions();
        const auto found = offers.find(offerId);
        bought = found != offers.end() ? found->second.get() : nullptr;
    }
    if (bought == nullptr)
        return;
    for (const auto& entry : config->GetAllInAppDefinitions())
    {
        const InAppDefinition* other = entry.second.get();
        // Mode 3 offers with equal contents count as one purchase: if 40 and 41 hold the same
        // contents, buying 40 marks 41, and GetSpecialOffers then leaves out both.
        if (other != bought && other->GetMode() == 3 && other->GetContents() == bought->GetContents())
            PurchasedNonConsumableIAPs.insert(other->GetId());
    }
}

void Profile::MarkBundleUsed(int offerId, bool refresh)
{
    if (std::find(UsedBundleIndeces.begin(), UsedBundleIndeces.end(), offerId) != UsedBundleIndeces.end())
        return;
    UsedBundleIndeces.push_back(offerId);
    // Kept sorted because UpdateDailyBundle compares this list with the sorted current round to
    // see whether all of it is used. The early return above keeps repeats out, which would break
    // that comparison.
    std::sort(UsedBundleIndeces.begin(), UsedBundleIndeces.end());
    // May change mpCurrentBundle, so it runs before the button is told to refresh.
    if (refresh)
        UpdateDailyBundle(false);
    post("RefreshInAppButton", kMRWEventRefreshInAppButton);
}

// Sets the effects of recorded bundles again from their ids. An id without a definition is skipped
// but stays recorded.
void Profile::ReapplyNonConsumables()
{
    profile_detail::recordStep("ReapplyNonConsumables");
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    // Marking may add equivalents to the set while it is walked.
    const std::set<int> purchased = PurchasedNonConsumableIAPs;
    for (int offerId : purchased)
    {
        const auto found = config->GetAllInAppDefinitions().find(offerId);
        // The returned events are dropped, so this happens without any news from the bundles.
        // Since the ids are already recorded, mode 3 effects of type 2 do not reschedule the drops
        // again.
        if (found != config->GetAllInAppDefinitions().end())
            ApplyBundleContents(found->second.get());
    }
}
