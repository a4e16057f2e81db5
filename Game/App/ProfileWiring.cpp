/*
 * Fills the hook tables through which the profile reaches the screens and the lower layers reach
 * the profile. Popup requests go from the profile to the scene passed with them, and are dropped
 * if that scene is not a `KVScene`. In the other direction the ruleset, the ads, the store and the
 * village names query or update the profile, while the server quests ask the challenge manager. A
 * query made while the instance is missing gets a fallback value, and an update is ignored.
 */
#include "App/ProfileWiring.h"

#include "BoardScene/BoardScene.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Online/Ads.h"
#include "Online/InApp.h"
#include "Online/ServerQuestData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/TopBar.h"

#include "director/Director.h"

#include <utility>

namespace {

void connectScreens()
{
    // Keeps the profile hooks set elsewhere and replaces only the ones assigned here. The tables
    // in the functions below are built new instead, without reading what was set before.
    ProfileHooks screens = Profile::GetHooks();
    screens.refreshTopBar = [](int mask, bool animated) { TopBar::RefreshCurrent(mask, animated); };
    // The scene is checked before the popup data is allocated, so a false result means that
    // nothing was shown and nothing is left to free.
    screens.showPieceDiscovery = [](engine::Scene* scene, PuzzleDefinition* piece) {
        auto* game = dynamic_cast<KVScene*>(scene);
        if (game == nullptr)
            return false;
        game->TryToAddPopup(KVPopupTypePuzzleDiscovery, new PuzzleDiscoveryPopupData(piece, 1, "Challenge"), true);
        return true;
    };
    screens.showMoreCurrency = [](engine::Scene* scene, int currency) {
        if (auto* game = dynamic_cast<KVScene*>(scene))
            game->ShowPopupForMoreCurrency(static_cast<CurrencyType>(currency));
    };
    screens.hidePopup = [](engine::Scene* scene, int type) {
        if (auto* game = dynamic_cast<KVScene*>(scene))
            game->HidePopupOfType(type);
    };
    screens.setPopupInteractive = [](engine::Scene* scene, int type, bool interactive) {
        if (auto* game = dynamic_cast<KVScene*>(scene))
        {
            // A popup under another stays without input: the scene gives it back once it is on top.
            KVPopup* popup = game->GetPopupOfType(type);
            // Taking input away works at any depth, giving it back only on top. With popup A under
            // popup B, a request to disable A is applied, while a request to enable A is ignored.
            if (popup != nullptr && (!interactive || popup == game->GetTopPopup()))
                popup->SetInteractive(interactive);
        }
    };
    screens.isBoardSceneRunning = [] {
        engine::Director* director = engine::Director::getInstance();
        return director != nullptr && dynamic_cast<BoardScene*>(director->getRunningScene()) != nullptr;
    };
    Profile::SetHooks(std::move(screens));
}

void connectRuleset()
{
    // Without a profile an entity's availability is 0 and a tool counts as locked, while the
    // multiplier falls back to 1, which leaves a multiplied amount unchanged.
    GameRulesetHooks ruleset;
    ruleset.getEntityAvailability = [](int entityId) {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->GetEntityAvailability(entityId) : 0;
    };
    ruleset.getToolAvailabilityMultiplier = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->miToolAvailabilityMultiplier : 1;
    };
    ruleset.isToolUnlocked = [](int toolId) {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->IsToolUnlocked(toolId);
    };
    GameRuleset::SetHooks(std::move(ruleset));
}

void connectServices()
{
    namespace ads = marrowick::korvalle::ads;
    ads::AdsHooks rewards;
    // Three answers are possible: no value when there is no profile to ask, true while the count
    // is 0 or less, and false from 1 on. A caller must not read the missing value as false.
    rewards.isFirstRewardAd = []() -> std::optional<bool> {
        const Profile* profile = Profile::GetInstance();
        if (profile == nullptr)
            return std::nullopt;
        return profile->WatchedRewardAds <= 0;
    };
    rewards.countRewardAdWatched = [] {
        if (Profile* profile = Profile::GetInstance())
        {
            // The total rises before `CountRewardAdWatched` runs, so that call already sees the
            // new number. The first ad takes it from 0 to 1, after which `isFirstRewardAd` answers
            // false.
            profile->WatchedRewardAds += 1;
            profile->CountRewardAdWatched();
        }
    };
    ads::SetHooks(std::move(rewards));

    InAppHooks store;
    store.handleTransaction = [](bool success, bool restored, bool outsidePurchase, InAppDefinition* offer,
                                 const std::string& error) {
        if (Profile* profile = Profile::GetInstance())
            profile->HandleInAppTransaction(success, restored, outsidePurchase, offer, error);
    };
    store.getStoreProducts = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->GetStoreProducts() : std::vector<InAppDefinition*>{};
    };
    store.setCurrentOffer = [](int offerId) {
        if (Profile* profile = Profile::GetInstance())
            profile->CurrentInApp = offerId;
    };
    InApp::SetHooks(std::move(store));

    ServerQuestDataHooks quests;
    quests.getRoyalQuestsUserId = [] {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        return challenges != nullptr ? challenges->GetRoyalQuestsUserID() : std::string();
    };
    ServerQuestData::SetHooks(std::move(quests));
}

void connectVillageNames()
{
    LocalisationManagerHooks names;
    // Without a profile the set is empty, so no name id counts as used, and ids reported through
    // `addUsedVillageNameId` are not kept for later.
    names.getUsedVillageNameIds = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->GetUsedVillageNameIds() : std::set<int>();
    };
    names.clearUsedVillageNameIds = [] {
        if (Profile* profile = Profile::GetInstance())
            profile->ClearUsedVillageNameIds();
    };
    names.addUsedVillageNameId = [](int id) {
        if (Profile* profile = Profile::GetInstance())
            profile->AddUsedVillageNameId(id);
    };
    LocalisationManager::SetHooks(std::move(names));
}

} // namespace

void ProfileWiring::Connect()
{
    // Each step fills the hooks of different classes, so none of them overwrites what another has
    // set.
    connectScreens();
    connectRuleset();
    connectServices();
    connectVillageNames();
}
