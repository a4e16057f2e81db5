#include "Foundation/GameServicesWiring.h"

#include "Foundation/ChallengeWiring.h"
#include "Foundation/ProgressWiring.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVPopupFactory.h"
#include "UI/PNManager.h"

#include <utility>

void GameServicesWiring::Connect()
{
    // The bottom bar keeps the research mark of the almanac in the profile; it refreshes
    // itself, so the change posts no event.
    BottomMenuBarHooks bar = BottomMenuBar::GetHooks();
    bar.setAlmanacTabState = [](int tab, int slot, int value) {
        if (Profile* profile = Profile::GetInstance())
            profile->SetAlmanacTabState(tab, slot, value != 0, false);
    };
    bar.almanacTabFlag = [](int tab, int slot) {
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
    queue.setAlmanacTabState = [](std::int32_t tab, std::int32_t slot, bool value) {
        if (Profile* profile = Profile::GetInstance())
            profile->SetAlmanacTabState(tab, slot, value, true);
    };
    queue.saveProfile = [] {
        if (Profile* profile = Profile::GetInstance())
            profile->Save();
    };
    queue.findAchievement = [](std::int32_t id) -> AchievementDefinition* {
        const AchievementManager* achievements = AchievementManager::GetInstance();
        return achievements != nullptr ? achievements->FindAchievement(id) : nullptr;
    };
    PNManager::SetHooks(std::move(queue));

    // Herald banners greet with the name the player gave the village.
    HeroldNotificationHooks herold = HeroldNotification::GetHooks();
    herold.getVillageName = [](std::int32_t villageKey) {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->GetVillageName(villageKey) : std::string();
    };
    HeroldNotification::SetHooks(std::move(herold));

    // A collected challenge banner settles the challenge in the profile.
    ChallengeNotificationHooks challenge;
    challenge.completeUnlockPuzzleChallenge = [](std::int32_t target) {
        if (Profile* profile = Profile::GetInstance())
            profile->CompleteUnlockPuzzleChallenge(target);
    };
    challenge.removeNewlyUnlocked = [](std::int32_t kind, std::int32_t id, std::int32_t flag, std::int32_t village) {
        if (Profile* profile = Profile::GetInstance())
            profile->RemoveNewlyUnlocked(kind, id, flag != 0, village);
    };
    ChallengeNotification::SetHooks(std::move(challenge));
    ChallengeWiring::Connect();
    ProgressWiring::Connect();

    // Scenes open popups by type only through the factory's table.
    KVPopupFactory::RegisterCreators();
}
