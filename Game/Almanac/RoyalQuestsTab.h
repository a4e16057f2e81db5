#pragma once

#include "Almanac/AlmanacPage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ChallengeDefinition;
class KVScene;
class ServerQuestData;
class ServerResponseData;

// The leaderboard book's page of royal quests: how many the player may still join today with the
// button that starts one (or buys more for the day), and the quests of the player and friends.
class RoyalQuestsTab : public AlmanacPage
{
public:
    // What the day's allowance offers.
    enum class Offer
    {
        kStart,     // quests are left today
        kBuyMore,   // none left; more can be bought with the runes the player has
        kMoreRunes, // none left; too few runes to buy more
        kNothing,   // none left and more were bought today already
    };

    // What the answers change, in the order they change it; `Default` binds the game's managers.
    struct Calls
    {
        std::function<void()> addQuestJoinedToday;
        std::function<void()> saveRoyalQuests;
        std::function<void(const std::string& userId, const ServerQuestData* quest)> onQuestStarted;
        std::function<void(const std::string& userId, const ServerQuestData* quest)> onQuestJoined;
        std::function<void(int count)> rerollQuestsToBeStarted;
        std::function<void()> pruneSeenQuests;
        std::function<void()> showNotAvailable;
        // No answer came: the server was not reached (no log-in, no connection, a server fault).
        std::function<void()> showServerUnreachable;
        // Whether the server knows the player: it refuses every quest of a player it never logged in.
        std::function<bool()> serverLoggedIn;
        std::function<void(const std::string& userId, const ServerQuestData* quest)> onQuestRewardCollected;
        // The quest's challenge rewards, when its goal was reached.
        std::function<void(const ServerQuestData* quest)> grantReward;
        std::function<void(const std::string& questId)> markQuestStillListed;
        std::function<void(const std::string& userId, const std::string& questId)> sendCollectQuestReward;
        std::function<void(const std::string& userId, const ServerQuestData* quest)> onQuestAbandoned;
        std::function<void(const std::string& userId, const std::string& questId)> sendAbandonQuest;
        // Whether the player's own record of the quest has its reward taken already: a row
        // drawn before the collection still carries the quest as it was.
        std::function<bool(const std::string& userId, const ServerQuestData& quest)> rewardAlreadyTaken;
        static Calls Default();
    };

    static RoyalQuestsTab* create(const engine::Size& size, KVScene* scene);

    // What a quest's row lets the player do.
    enum class QuestAction
    {
        kNone,
        kJoin,    // open, room left, the player not in it and quests left today
        kCollect, // ended, the player in it and the reward not taken
        kAbandon, // open and the player in it
    };

    static Offer ChooseOffer(int joinedToday, int perDay, bool boughtToday, int runes, int buyMorePrice);
    // A code-200 answer (a quest id in it) to starting quest `definitionId`; anything else shows
    // "sq_quest_not_available" and changes nothing. Answers whether the quest started.
    static bool HandleStartAnswer(const ServerResponseData* answer, const std::string& userId, std::int32_t definitionId,
                                  const Calls& calls);
    // The same for joining `quest`.
    static bool HandleJoinAnswer(const ServerResponseData* answer, const std::string& userId,
                                 const ServerQuestData& quest, const Calls& calls);
    static QuestAction ChooseQuestAction(const ServerQuestData& quest, const std::string& userId, bool canStart);
    // Takes the reward of an ended quest once; false, changing nothing, for any other quest.
    static bool CollectReward(const std::string& userId, const ServerQuestData& quest, const Calls& calls);
    // Leaves an open quest the player is in; false, changing nothing, for any other quest.
    static bool Abandon(const std::string& userId, const ServerQuestData& quest, const Calls& calls);
    // What taking the quest's reward grants: the challenge's rewards when the quest reached its
    // goal, else nothing.
    static std::vector<std::pair<std::int32_t, std::int32_t>> RewardsOf(const ServerQuestData& quest,
                                                                        const ChallengeDefinition* challenge);
    // Only a running quest the player is in has a board to play.
    static bool OffersPlay(const ServerQuestData& quest, const std::string& userId);
    // Closes the book, then asks the village for the quest's board; false, doing nothing, when
    // the quest offers no play.
    static bool Play(const std::string& userId, const ServerQuestData& quest, const std::function<void()>& closeBook);
    // Runs `then` once every queued quest step has reached the server (at once without a
    // server data manager); otherwise tells the player to wait and drops `then`.
    static void SynchroniseQueuedSteps(std::function<void()> then);
    // Pays the day's buy-more price and resets the day's count; false, changing nothing, when
    // the offer is not kBuyMore.
    static bool BuyMoreQuests();

    Offer GetOffer() const { return meOffer; }
    engine::Node* GetOfferButton() const { return mpOfferButton; }
    // The play button of the quest's row; null when the row has none.
    engine::Node* GetPlayButton(const std::string& questId) const;
    // The join, collect or abandon button of the quest's row; null when the row has none.
    engine::Node* GetActionButton(const std::string& questId) const;
    void OnOfferPressed();
    void SetStartPointer(bool shown);
    // After a purchase or an answer, for the book to show the new state.
    std::function<void()> mOnChanged;
    // Before a quest's board opens.
    std::function<void()> mCloseBook;

private:
    RoyalQuestsTab() = default;
    bool init(const engine::Size& size, KVScene* scene);
    void AddOfferRow();
    void AddQuestRows();
    void Join(const ServerQuestData& quest);
    void OnQuestPressed(engine::Ref* button, QuestAction action, const ServerQuestData& quest);

    KVScene* mpScene = nullptr;
    Offer meOffer = Offer::kNothing;
    engine::Node* mpOfferButton = nullptr; // in its row's menu
    std::map<std::string, engine::Node*> mPlayButtons;   // by quest id, in their rows' menus
    std::map<std::string, engine::Node*> mActionButtons; // the same
};
