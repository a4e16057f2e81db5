/*
 * Fills the callback structs of UI classes, the server data cache and the village definitions with
 * lambdas that forward to singletons such as the profile, the config and the tutorial manager.
 * Connect runs straight through: where it starts from GetHooks it sets its own members on that
 * copy and hands it back, so members bound elsewhere travel along. On the way it runs three
 * narrower wirings and registers popup types with the factory. The lambdas capture nothing; they
 * look their singleton up on each call, and the fallback chosen for a missing one decides what the
 * UI then does.
 */
#include "App/GameServicesWiring.h"

#include "App/ChallengeWiring.h"
#include "App/ProgressWiring.h"
#include "App/SocialWiring.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterManager.h"
#include "Online/ServerDataManager.h"
#include "Online/SocialManager.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/BoosterBoughtPopup.h"
#include "Popups/ChallengeSummaryPopup.h"
#include "Popups/ChestOpenedPopup.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/ChooseSexPopup.h"
#include "Popups/CoatOfArmsPopup.h"
#include "Popups/CaravanPopup.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/EndOfVillagePopup.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Popups/EnterKingdomNamePopup.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/EnterSeaResourceLoadPopup.h"
#include "Popups/EnterVillageNamePopup.h"
#include "Popups/LevelUpPopup.h"
#include "Popups/MessagePopup.h"
#include "Popups/OptionsPopup.h"
#include "Popups/PaintPopup.h"
#include "Popups/PortalPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Popups/TradeOffersPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/LoadingPopup.h"
#include "Shop/LoginToFacebookPopup.h"
#include "Shop/LoginToPlayGamesPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Shop/RateGamePopup.h"
#include "Shop/ShopPopup.h"
#include "Shop/StartEndGamePopup.h"
#include "Shop/TermsPopups.h"
#include "Shop/WhatsNewPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVPopup.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"

#include <map>
#include <utility>

void GameServicesWiring::Connect()
{
    // The bottom bar keeps the research mark of the almanac in the profile; it refreshes
    // itself, so the change posts no event.
    BottomMenuBarHooks bar = BottomMenuBar::GetHooks();
    // This hook carries the flag as an int, so a value other than zero sets the mark and zero
    // clears it: 1 and 5 both arrive as true. Without a profile the change is dropped.
    bar.setAlmanacTabState = [](int tab, int slot, int value) {
        if (Profile* profile = Profile::GetInstance())
            profile->SetAlmanacTabState(tab, slot, value != 0, false);
    };
    bar.almanacTabFlag = [](int tab, int slot) {
        // The null test has to come first in the return below, since && then skips the profile
        // call. A missing profile reads as an unmarked tab.
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->GetAlmanacTabFlag(tab, slot);
    };
    bar.anyAlmanacTabFlag = [](int slot) {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->IsAnyAlmanacTabFlagSet(slot);
    };
    BottomMenuBar::SetHooks(std::move(bar));

    // The banner queue marks a challenge waiting to be collected for everyone who shows it,
    // and keeps the mark over a restart.
    PNManagerHooks queue = PNManager::GetHooks();
    // The last argument differs from the bottom bar's version of this hook: true here, false
    // there. The two hooks are therefore not interchangeable, although they write the same marks.
    queue.setAlmanacTabState = [](std::int32_t tab, std::int32_t slot, bool value) {
        if (Profile* profile = Profile::GetInstance())
            profile->SetAlmanacTabState(tab, slot, value, true);
    };
    queue.saveProfile = [] {
        if (Profile* profile = Profile::GetInstance())
            profile->Save();
    };
    queue.findAchievement = [](std::int32_t id) -> AchievementDefinition* {
        // Null is also the answer while no achievement manager exists, so the queue can't take a
        // null as proof that the id is unknown.
        const AchievementManager* achievements = AchievementManager::GetInstance();
        return achievements != nullptr ? achievements->FindAchievement(id) : nullptr;
    };
    PNManager::SetHooks(std::move(queue));

    // Herald banners greet with the name the player gave the village.
    HeroldNotificationHooks herold = HeroldNotification::GetHooks();
    herold.getVillageName = [](std::int32_t villageKey) {
        const Profile* profile = Profile::GetInstance();
        // The explicit empty string gives the banner a valid, if blank, name when there is no
        // profile.
        return profile != nullptr ? profile->GetVillageName(villageKey) : std::string();
    };
    HeroldNotification::SetHooks(std::move(herold));

    // A collected challenge banner settles the challenge in the profile.
    ChallengeNotificationHooks challenge;
    // This struct starts empty instead of coming from GetHooks, so it carries just the two members
    // set here. InterfaceWiring binds two further members of the same struct, starting from
    // GetHooks.
    challenge.completeUnlockPuzzleChallenge = [](std::int32_t target) {
        if (Profile* profile = Profile::GetInstance())
            profile->CompleteUnlockPuzzleChallenge(target);
    };
    // The flag arrives as an int and is narrowed to a bool on the way; kind, id and village pass
    // through unchanged. Without a profile nothing is removed.
    challenge.removeNewlyUnlocked = [](std::int32_t kind, std::int32_t id, std::int32_t flag, std::int32_t village) {
        if (Profile* profile = Profile::GetInstance())
            profile->RemoveNewlyUnlocked(kind, id, flag != 0, village);
    };
    ChallengeNotification::SetHooks(std::move(challenge));
    // These three run inside this Connect, so a caller of GameServicesWiring gets them too. They
    // come before the server data hooks are read below, so that copy already holds anything they
    // may have bound there.
    ChallengeWiring::Connect();
    ProgressWiring::Connect();
    SocialWiring::Connect();

    // The server data cache reads the popup events' popup type; the friend identifiers come
    // with the game-centre and social-network services.
    ServerDataManagerHooks serverData = ServerDataManager::GetHooks();
    // A null popup gives -1 rather than 0, which keeps "no popup" apart from a popup whose type is
    // 0.
    serverData.getPopupType = [](const KVPopup* popup) { return popup != nullptr ? static_cast<int>(popup->GetPopupType()) : -1; };
    serverData.getFacebookFriendIds = [] { return marrowick::korvalle::social::FacebookManager::GetInstance()->getFriendIDs(); };
    serverData.getGameCenterFriendIds = [] { return marrowick::korvalle::social::GameCenterManager::getInstance()->getFriendIDs(); };
    ServerDataManager::SetHooks(std::move(serverData));

    // The scene base asks the profile, the tables and the tutorial; the banner queue binds its
    // own members of the same hooks.
    KVSceneHooks scene;
    // The fallbacks of the scene hooks lean towards showing nothing. Without a profile no news is
    // pending and no rating is due, while the "seen" and "played" questions below answer true for
    // the same reason.
    scene.isWhatsNewPending = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->mbGameUpdated;
    };
    // Note the turned test: a missing profile means "seen", so the || returns true before the
    // profile is touched. Answering false here would offer news whose viewing could not be
    // recorded.
    scene.wasWhatsNewSeen = [](int id) {
        const Profile* profile = Profile::GetInstance();
        return profile == nullptr || profile->IsUpdatePopupSeen(id);
    };
    scene.markWhatsNewSeen = [](int id) {
        if (Profile* profile = Profile::GetInstance())
            profile->MarkUpdatePopupSeen(id);
    };
    scene.isRateGameDue = [] {
        const Profile* profile = Profile::GetInstance();
        // Both profile fields must be set. With ShowRateGamePopup true and mbRateGameDue false the
        // answer is still no.
        return profile != nullptr && profile->ShowRateGamePopup && profile->mbRateGameDue;
    };
    scene.getWhatsNewEntries = [] {
        // The map is built afresh on each call, but an entry holds the address of its definition,
        // not a copy. A caller must not keep entries beyond the life of the definitions they point
        // to. Disabled definitions are included, with their flag beside them, so the scene has to
        // check it. Without a config the map is empty.
        std::map<int, WhatsNewEntry> entries;
        if (const Config* config = Config::GetInstance())
            for (const auto& [id, definition] : config->GetWhatsNewEntries())
                entries[id] = WhatsNewEntry{&definition, definition.mbEnabled};
        return entries;
    };
    scene.getInAppDefinition = [](int id) -> InAppDefinition* {
        const Config* config = Config::GetInstance();
        return config != nullptr ? config->GetInAppDefinition(id) : nullptr;
    };
    scene.wasTutorialPlayed = [](int tutorial) {
        // Without a tutorial manager each tutorial counts as played, which matches the next hook:
        // it could not start one anyway.
        const TutorialManager* tutorials = TutorialManager::GetInstance();
        return tutorials == nullptr || tutorials->WasTutorialPlayed(tutorial);
    };
    scene.tryToPlayTutorial = [](KVScene* on, int tutorial) {
        if (TutorialManager* tutorials = TutorialManager::GetInstance())
            tutorials->TryToPlayTutorial(on, tutorial);
    };
    scene.getCurrentTutorial = [] {
        const TutorialManager* tutorials = TutorialManager::GetInstance();
        // kTutorialNoneRunning stands in when there is no manager, so the scene needs no separate
        // case for that.
        return tutorials != nullptr ? tutorials->GetCurrentTutorial() : kTutorialNoneRunning;
    };
    // The harbour's own buttons stay usable under its cargo popup.
    scene.setSeaEntryMenuInteractive = [](KVPopup* seaEntry, bool interactive) {
        // The cast yields null for a null pointer and for a popup of another kind, so the scene
        // may pass whatever popup it has; just the sea entry reacts.
        if (auto* harbour = dynamic_cast<EnterSeaPopup*>(seaEntry))
            harbour->SetMainMenuEnabled(interactive);
    };
    KVScene::SetHooks(std::move(scene));

    // A village reaching its end is marked for the almanac, and a village that is loaded or
    // prepared takes the effects of the kingdom's buildings.
    VillageDefinition::sServices.finishVillage = [](VillageDefinition* village) {
        // The profile is looked up in the if itself and both pointers are checked, because the
        // village's id is read for the mark. These services are assigned member by member on the
        // shared struct, so its other members stay as they are.
        if (Profile* profile = Profile::GetInstance(); profile != nullptr && village != nullptr)
            profile->SetAlmanacMark(2, 0, village->GetId());
    };
    VillageDefinition::sServices.applyKingdomBuildings = [](int villageId) {
        if (Profile* profile = Profile::GetInstance())
            profile->ApplyKingdomBuildingsToVillage(villageId);
    };

    // Scenes open popups by type only through the factory's table.
    KVPopupFactory::RegisterCreators();
    // A popup class that opens by type needs its own call here or in another wiring. The in-app
    // list and the special offer, for instance, are registered by InAppWiring.
    LoadingPopup::Register();
    ChooseSexPopup::Register();
    PuzzleDiscoveryPopup::Register();
    DailyRewardPopup::Register();
    CaravanPopup::Register();
    OptionsPopup::Register();
    MessagePopup::Register();
    EnterKingdomNamePopup::Register();
    EnterVillageNamePopup::Register();
    BoardFinishedPopup::Register();
    ChallengeSummaryPopup::Register();
    ChestOpenedPopup::Register();
    EndOfVillagePopup::Register();
    LevelUpPopup::Register();
    EnterFieldPopup::Register();
    ChoosePuzzlePopup::Register();
    EnterCavePopup::Register();
    EnterMinePopup::Register();
    EnterSeaPopup::Register();
    EnterSeaResourceLoadPopup::Register();
    marrowick::korvalle::popups::MessageFromDevsPopup::Register();
    TradeOffersPopup::Register();
    PaintPopup::Register();
    CoatOfArmsPopup::Register();
    PortalPopup::Register();
    BoosterBoughtPopup::Register();
    ShopPopup::Register();
    ConfirmationPopup::Register();
    StartEndGamePopup::Register();
    RateGamePopup::Register();
    WhatsNewPopup::Register();
    LoginToFacebookPopup::Register();
    LoginToPlayGamesPopup::Register();

    // The main menu's games-service button follows the local games service.
    MainMenuSceneHooks menu = MainMenuScene::GetHooks();
    // The availability answers are fetched from SocialManager on each call and not stored, so the
    // menu sees a change the next time it asks.
    menu.isAnySocialServiceAvailable = [] { return SocialManager::IsGameCenterSupported(); };
    menu.isPlayGamesAvailable = [] { return SocialManager::IsPlayGamesSupported(); };
    menu.isLoggedInToPlayGames = [] { return false; };
    MainMenuScene::SetHooks(std::move(menu));
    marrowick::korvalle::popups::TermsPopups::RegisterCreateFunction();
}
