#pragma once

#include "Almanac/AlmanacPage.h"

class ServerKingdomData;

// Another player's badges as their record on the game server lists them: the badge's name and
// the progress reached, in the record's order.
class FriendBadgesTab : public AlmanacPage
{
public:
    // `record` is read during the call only.
    static FriendBadgesTab* create(const engine::Size& size, const ServerKingdomData& record);

private:
    FriendBadgesTab() = default;
    bool init(const engine::Size& size, const ServerKingdomData& record);
};
