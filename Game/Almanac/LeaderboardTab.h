#pragma once

#include "Almanac/AlmanacPage.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class GiftMessengerManager;
class KVButton;
class ServerKingdomData;

// The leaderboard book's page of friends: each valid kingdom record of the server's list with
// its score, the button to that friend's book, and the present to send or to open.
class LeaderboardTab : public AlmanacPage
{
public:
    static LeaderboardTab* create(const engine::Size& size);

    // Sending is offered only with a free present slot and no present to the friend pending.
    static bool OffersSending(int freeSlots, bool pending) { return freeSlots > 0 && !pending; }
    static bool CanSendPresentTo(const GiftMessengerManager* presents, const std::string& friendId);

    // The records the page lists, valid ones only, in the server's order.
    const std::vector<ServerKingdomData>& GetRecords() const { return mvRecords; }
    // The friends-almanac buttons, one per listed record.
    const std::vector<KVButton*>& GetAlmanacButtons() const { return mvAlmanacButtons; }
    // The record's present button, sending or opening, or null when it offers none.
    KVButton* GetPresentButton(const std::string& friendId) const;
    bool OffersReceiving(const std::string& friendId) const { return msReceivingFrom.count(friendId) != 0; }
    // A present opened: the tool it holds is the player's, once.
    static void GrantPresent(int toolId);
    void SetAlmanacPointers(bool shown);
    // Opens a friend's book (type 18) over the leaderboard.
    std::function<void(const ServerKingdomData& record)> mOpenFriendBook;

private:
    LeaderboardTab() = default;
    bool init(const engine::Size& size);
    void AddRecordRow(const ServerKingdomData& record, std::size_t index, bool own);
    void SendPresent(const std::string& friendId);
    void ReceivePresent(const std::string& friendId);

    std::vector<ServerKingdomData> mvRecords;
    std::vector<KVButton*> mvAlmanacButtons; // in the rows' menus
    std::map<std::string, KVButton*> mmPresentButtons; // by friend, in the rows' menus
    std::set<std::string> msReceivingFrom;
};
