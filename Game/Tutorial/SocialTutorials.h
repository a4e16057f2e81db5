#pragma once

#include "Tutorial/TutorialScripts.h"

#include <functional>
#include <string>

class KVPopup;

// What the leaderboard, almanac, coat-of-arms and top-bar lessons ask of the online services,
// the village scene and the book and crest popups, which the start-up binds. Unset answers: no
// social service, no leaderboards, not authenticated, no royal-quest user, no new version's
// start, and popups that are none of those classes.
struct SocialTutorialHooks
{
    std::function<bool()> isAnySocialServiceAvailable;
    std::function<bool()> hasCachedLeaderboards; // without refreshing them
    std::function<bool()> isServerAuthenticated;
    std::function<std::string()> getRoyalQuestsUserId;
    std::function<bool()> isNewVersionStart;
    std::function<bool()> canShowLeaderboardsIcon;

    std::function<bool(VillageScene* scene)> hasLeaderboardsButton;
    std::function<void(VillageScene* scene)> suggestOpeningLeaderboardsPopup;
    std::function<void(VillageScene* scene)> showChallengeAtLaborOffice;

    // The leaderboard book's tab, or -1 when the popup is not a leaderboard book.
    std::function<int(KVPopup* popup)> getLeaderboardTab;
    std::function<void(KVPopup* leaderboards)> suggestOpeningFriendsAlmanac;
    std::function<void(KVPopup* leaderboards)> suggestStartingRoyalQuest;
    std::function<void(KVPopup* leaderboards)> removeLeaderboardSuggestions;
    std::function<void(int tab)> setRememberedLeaderboardTab;

    std::function<bool(KVPopup* popup)> isAlmanac;
    std::function<void(KVPopup* almanac)> suggestOpeningBadgesTab;
    std::function<void(KVPopup* almanac)> suggestOpeningChallengesTab;
    std::function<void(KVPopup* almanac)> removeAlmanacSuggestions;

    std::function<bool(KVPopup* popup)> isCoatOfArmsPopup;
    std::function<void(KVPopup* coatOfArms)> showCoatOfArmsPointer;
    std::function<void(KVPopup* coatOfArms)> hideCoatOfArmsPointer;
};

// The lessons of the leaderboards button and book (37, 38, 39, 56), the almanac's challenges
// tab (42), the coat of arms (45) and the top bar's influence tooltip (46).
class SocialTutorials
{
public:
    static void Add(std::map<TutorialType, TutorialScriptStart>& scripts);
    static void SetHooks(SocialTutorialHooks hooks);
    static const SocialTutorialHooks& GetHooks();
};
