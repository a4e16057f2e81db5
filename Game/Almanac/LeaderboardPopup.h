#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Menu;
}

class AlmanacPage;
class PopupTab;
class ServerKingdomData;

// The leaderboard book (popup type 31): tab 0 the royal quests, tab 1 the friends' leaderboard.
// Every leaderboard popup opens on the tab the last one showed (the tutorial may set it). Once
// shown it asks the social services to authenticate with the game server and listens to their
// status, prompting a log-in once a run when the social network is not logged in. It asks the
// server for the time, and the royal quests tab for the player's and the friends' quests, which
// it shows again once they come.
class LeaderboardPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeLeaderboard;
    static constexpr int kRoyalQuestsTab = 0;
    static constexpr int kLeaderboardsTab = 1;
    static constexpr int kLoggedOutStatus = 2;

    // `questId` names a royal quest the book was opened for; `royalQuests` opens tab 0.
    static LeaderboardPopup* create(KVScene* scene, const std::string& questId, bool royalQuests);
    static void Register();
    ~LeaderboardPopup() override;

    static int GetRememberedTab() { return siRememberedTab; }
    static void SetRememberedTab(int tab);
    // Forgets that this run prompted for the log-in (tests start runs anew).
    static void ResetLoginPrompt() { sbLoginPrompted = false; }

    float GetHorizontalOffset() const { return mfHorizontalOffset; }
    // False (and a log line) for a tab that does not exist.
    bool SwitchTab(int tab);
    int GetCurrentTab() const { return miCurrentTab; }
    AlmanacPage* GetPage() const { return mpPage; }
    // The frame's menu: its first item closes the book.
    engine::Menu* GetMenu() const { return mpMenu; }
    PopupTab* GetTabButton(int tab) const;

    void SuggestOpeningFriendsAlmanac();
    void SuggestStartingRoyalQuest();
    void RemoveTutorialSuggestions();

    void SetInteractive(bool interactive) override;
    void HandleShowAnimationFinished() override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void OnSocialStatus(int status);

private:
    explicit LeaderboardPopup(KVScene* scene);
    bool init(bool royalQuests);
    void BuildFrame();
    void BuildTabs();
    void RebuildPage();
    void RebuildLater();
    void OpenFriendBook(const ServerKingdomData& record);
    void ApplySuggestions();
    void RefreshRoyalQuests();

    static int siRememberedTab;
    static bool sbLoginPrompted;

    engine::Menu* mpMenu = nullptr;
    std::array<PopupTab*, 2> mapTabs{};
    AlmanacPage* mpPage = nullptr;
    // The record a friend's book shows; kept while that book may be open over this one.
    std::unique_ptr<ServerKingdomData> mpShownFriend;
    int miCurrentTab = -1;
    float mfHorizontalOffset = 0.0f;
    bool mbInteractive = true;
    // Set once the show animation ended: from then on the player is on the popup's tabs.
    bool mbShown = false;
    bool mbSuggestFriendsAlmanac = false;
    bool mbSuggestStart = false;
    // Expires with the popup: answers coming later change nothing.
    std::shared_ptr<int> mpLifeToken = std::make_shared<int>(0);
};
