/*
 * Runs what happens when the player arrives in a village, and reacts to popups that open and close
 * there. The step before the achievement check opens puzzle discoveries, lets bonus drops fall,
 * and releases the events that were queued until the scene was ready. The step after it moves a
 * new village into its first state and offers the tutorials, special offers and royal-quest help
 * that fit the village's number and state. Discoveries and drops are tied together by
 * mbDiscoveriesHoldDrops: the entry step sets it, and OnEntryPopupHidden clears it once the last
 * discovery has been closed. Singletons are checked for null, so a step whose manager is absent is
 * passed over.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerQuestData.h"
#include "Online/SocialManager.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVPopup.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/SpecialOfferPopupData.h"
#include "UI/TopBar.h"
#include "Village/WalkerLaborOffice.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kInfluenceMask = 64;
constexpr int kButtonSound = 1;

// Royal-quest help requests made since the program started; never saved.
int sRoyalQuestHelpRequests = 0;

void playTutorial(KVScene* scene, TutorialType type)
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->TryToPlayTutorial(scene, type);
}

// Without a manager this answers false, as if the tutorial were still to come. That does no harm
// to callers that go on to playTutorial, which does nothing without a manager either.
bool wasTutorialPlayed(TutorialType type)
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials != nullptr && tutorials->WasTutorialPlayed(type);
}

void playUnlessPlayed(KVScene* scene, TutorialType type)
{
    if (!wasTutorialPlayed(type))
        playTutorial(scene, type);
}

} // namespace

// ---- Entry steps ----

void VillageScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    KVScene::onEnterTransitionDidFinishBeforeAchievementCheck();
    VillageDefinition* village = mpVillageDefinition;
    if (village != nullptr && village->GetId() != 1)
    {
        const Config* config = Config::GetInstance();
        bool openedAtOnce = false;
        // Village 1 never gets here, so its drops are spawned directly in the else branch below.
        // One popup that opens at once is enough to hold back the drops; ids that the config
        // doesn't know are passed over.
        for (int id : GetDiscoveredPuzzles())
        {
            PuzzleDefinition* puzzle = config != nullptr ? config->GetPuzzleDefinition(id) : nullptr;
            if (puzzle != nullptr && TryToAddPopup(KVPopupTypePuzzleDiscovery,
                                                   new PuzzleDiscoveryPopupData(puzzle, 0, "Village bush"), true))
                openedAtOnce = true;
        }
        // The drops wait until the last discovery has been seen.
        mbDiscoveriesHoldDrops = openedAtOnce;
        if (openedAtOnce)
            HideBuildingIndicators();
        else
            SpawnPendingBonusDrops();
    }
    else
    {
        SpawnPendingBonusDrops();
    }

    mbReady = true;
    // The list is moved into a local before it is walked. Should SendOrQueueEvent queue something
    // again, it lands in the emptied member and cannot invalidate this loop. The explicit clear is
    // needed because a moved-from vector has no guaranteed content.
    const std::vector<MRWEvent*> waiting = std::move(mvQueuedEvents);
    mvQueuedEvents.clear();
    for (MRWEvent* event : waiting)
        SendOrQueueEvent(event);

    Profile* profile = Profile::GetInstance();
    if (profile != nullptr && profile->DelayedInfluence != 0)
    {
        profile->ApplyDelayedInfluence();
        if (TopBar* top = GetTopBar())
            top->Refresh(kInfluenceMask, false);
    }
    // This also lets queued building bonuses out if banners were showing; SetNotificationsShowing
    // returns at once when the flag already has the wanted value.
    if (AreNotificationsAllowed())
        SetNotificationsShowing(false);
    if (mpBottomMenuBar != nullptr)
        mpBottomMenuBar->BoingAllButtons(false, true, true, true, true, false);
}

void VillageScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    KVScene::onEnterTransitionDidFinishAfterAchievementCheck();
    VillageDefinition* village = mpVillageDefinition;
    if (village == nullptr)
        return;
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
    {
        profile->TryShowDailyRewardPopup();
        // Whole days, rounded down: a time of 200000 seconds gives 200000 / 86400 = 2.
        const int today = static_cast<int>(TimeManager::GetCurrentTime() / kSecondsPerDay);
        if (today != profile->DayOfTheYear)
            profile->WatchedRewardAdsToday = 0;
    }
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->ResumeTutorials(this);

    const int villageId = village->GetId();
    // State 0 is left here on the first visit, so this block runs once for a village. The state
    // tests further down already see 1 rather than 0.
    if (village->meVillageState == 0)
    {
        village->SetVillageState(1);
        // A village begun is progress: the game may be closed before anything else saves it.
        if (profile != nullptr)
            profile->Save();
        if (villageId == 1)
            playTutorial(this, kTutorialFirstBonusDrops);
    }
    // In village 1 the choice depends on what can be built right now: a count of 0 picks the
    // tutorial for having nothing to build, and 1 or more picks the first purchase.
    if (villageId == 1)
        playTutorial(this, village->CountBuildableEntities(1, nullptr, true) == 0 ? kTutorialNothingToBuild
                                                                                  : kTutorialFirstPurchase);

    playUnlessPlayed(this, kTutorialActivePuzzle);
    if (village->meVillageState == 4)
        playUnlessPlayed(this, kTutorialClosedVillage);
    playUnlessPlayed(this, kTutorialToolsBooster);
    playUnlessPlayed(this, kTutorialInfluenceTooltip);

    if (!wasTutorialPlayed(kTutorialFifthVillage) && villageId == 5 && village->meVillageState != 3 &&
        village->meVillageState != 4)
    {
        // Entity 95 must already stand in the building history, so the tutorial may come on a
        // later visit to village 5, as long as the village is not yet in state 3 or 4.
        const std::vector<std::int32_t>& history = village->GetBuildingsHistory();
        if (std::find(history.begin(), history.end(), 95) != history.end())
            playTutorial(this, kTutorialFifthVillage);
    }

    // States 3 and 4 count as finished. Village 1 gets the offers, the follow-up tutorials and the
    // challenge display only in those states, while later villages get them in any state.
    const bool finished = village->meVillageState == 3 || village->meVillageState == 4;
    if (villageId > 1 || finished)
    {
        if (profile != nullptr)
            for (InAppDefinition* offer : profile->GetUnseenSpecialOffers())
                TryToAddPopup(KVPopupTypeSpecialOffer, new SpecialOfferPopupData(offer, false), true);
        // The two tutorials are chained: the leaderboards reminder is considered only on an entry
        // where the first one had already been played.
        if (!wasTutorialPlayed(kTutorialAfterFirstVillage))
            playTutorial(this, kTutorialAfterFirstVillage);
        else
            playUnlessPlayed(this, kTutorialLeaderboardsReminder);
    }

    TryPlayFirstBuildingsTutorial();
    if ((villageId != 1 || finished) && mpWalkerLaborOffice != nullptr)
        mpWalkerLaborOffice->SetDisplayingChallenge(true);
    TryRequestRoyalQuestHelp();
}

// Plays from village 2 onwards, and only while at least one entity can be built. A visit with
// nothing to build leaves the tutorial unplayed for a later one.
void VillageScene::TryPlayFirstBuildingsTutorial()
{
    if (mpVillageDefinition == nullptr || wasTutorialPlayed(kTutorialSpecialOffer) ||
        mpVillageDefinition->GetId() < 2)
        return;
    if (mpVillageDefinition->CountBuildableEntities(1, nullptr, true) > 0)
        playTutorial(this, kTutorialSpecialOffer);
}

void VillageScene::TryRequestRoyalQuestHelp()
{
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (config == nullptr || profile == nullptr || challenges == nullptr)
        return;
    if (!config->mbRoyalQuestsEnabled || !config->mbServerEnabled)
        return;
    // Only an arrival from scene types 3 to 5 with a ruleset whose kind isn't 4 goes on; entering
    // the village any other way asks for nothing.
    if (miPreviousSceneType < 3 || miPreviousSceneType > 5 || mpRuleset == nullptr || mpRuleset->GetKind() == 4)
        return;
    if (!profile->CanShowLeaderboardsIcon() || !SocialManager::isAnySocialServiceAvailable())
        return;
    const std::vector<ServerQuestData>* visible = challenges->GetVisibleQuests();
    if (visible == nullptr || visible->empty())
        return;
    // The lambda maps kinds 1, 2 and 3 to the three searches, in the order in which
    // RequestRoyalQuestHelp tries them. It is used only during this call, so capturing the
    // manager's pointer is enough.
    RequestRoyalQuestHelp(config->miFriendHelpInterval, [challenges](int kind) -> const ServerQuestData* {
        if (kind == 1)
            return challenges->GetRandomQuestAlmostFinished();
        if (kind == 2)
            return challenges->GetRandomQuestOneSpotLeft();
        return challenges->GetRandomQuestNotSeenOnTheList();
    });
}

// An interval of -1 makes every call due, and 0 only a call made while the request count is still
// 0. The first kind that yields a quest is posted and ends the search. The count rises only with a
// posted request, so a call that finds no quest returns false and doesn't use up the single turn
// of interval 0.
bool VillageScene::RequestRoyalQuestHelp(int interval, const std::function<const ServerQuestData*(int kind)>& search)
{
    const bool due = interval == -1 || (interval == 0 && sRoyalQuestHelpRequests == 0) ||
                     (interval > 0 && sRoyalQuestHelpRequests % interval == 0);
    if (!due)
        return false;
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->RefreshRoyalQuests();
    for (int kind = 1; kind <= 3; ++kind)
    {
        const ServerQuestData* quest = search ? search(kind) : nullptr;
        if (quest == nullptr)
            continue;
        postEvent("MRWEventFriendsRequiresHelpWithRoyalQuest", kMRWEventFriendsRequiresHelpWithRoyalQuest,
                  new MRWEventData<std::pair<ServerQuestData*, std::int32_t>>(
                      {const_cast<ServerQuestData*>(quest), static_cast<std::int32_t>(kind)}));
        ++sRoyalQuestHelpRequests;
        return true;
    }
    return false;
}

int VillageScene::GetRoyalQuestHelpRequestCount()
{
    return sRoyalQuestHelpRequests;
}

void VillageScene::ResetRoyalQuestHelpRequestCount()
{
    sRoyalQuestHelpRequests = 0;
}

// Returned by value, so a caller can walk the ids while closing popups remove them from the
// village's own set. Without a village the set is empty.
std::set<int> VillageScene::GetDiscoveredPuzzles()
{
    return mpVillageDefinition != nullptr ? mpVillageDefinition->GetNewlyDiscoveredPuzzles() : std::set<int>();
}

void VillageScene::OpenLeaderboardPopup()
{
    SoundPlayHook::PlaySound(kButtonSound, false, 0.0f, 1.0f);
    TryToAddPopup(KVPopupTypeLeaderboard, nullptr, true);
}

// ---- Popup hooks ----

void VillageScene::OnPopupShown(KVPopup* popup)
{
    if (popup != nullptr)
    {
        if (popup->GetPopupType() == KVPopupTypeShop)
        {
            const KVSceneHooks& hooks = KVScene::GetHooks();
            if (hooks.getShopMode && hooks.getShopMode(popup) == 4)
                playTutorial(this, kTutorialShopCastle);
        }
        else if (popup->GetPopupType() == KVPopupTypeTradeOffers)
        {
            mqTradeOffers.clear();
        }
    }
    KVScene::OnPopupShown(popup);
}

// Popups that are hidden but not marked for removal are ignored, since they are not finished with.
void VillageScene::OnEntryPopupHidden(KVPopup* popup)
{
    if (popup == nullptr || !popup->mbRemoveWhenHidden)
        return;
    if (popup->GetPopupType() == KVPopupTypeAlmanac)
    {
        RefreshAndShowBuildingIcons();
    }
    else if (popup->GetPopupType() == KVPopupTypePuzzleDiscovery && mpVillageDefinition != nullptr)
    {
        if (const PuzzleDefinition* puzzle = PuzzleDiscoveryPopup::GetDiscoveredPuzzle(popup))
            mpVillageDefinition->RemoveNewlyDiscoveredPuzzle(puzzle->miID);
        if (mpVillageDefinition->GetNewlyDiscoveredPuzzles().empty())
        {
            // With discoveries 11 and 12, closing 11 leaves one id and the hold stays; closing 12
            // empties the set. The flag must be cleared first, because SpawnPendingBonusDrops
            // returns without spawning while it is set.
            mbDiscoveriesHoldDrops = false;
            SpawnPendingBonusDrops();
        }
    }
}

void VillageScene::OnPopupClosed(int popupType)
{
    // The closing discovery may still be in the set, so a size of 1 already means that no other
    // one is waiting.
    if (popupType == KVPopupTypePuzzleDiscovery && GetDiscoveredPuzzles().size() < 2)
        SetNotificationsAllowed(true);
}
