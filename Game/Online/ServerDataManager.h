#pragma once

#include "Online/ServerKingdomData.h"

#include <utility>
#include <vector>

// The data kept in step with the game server. Stands in with its lifetime and the friends'
// kingdom records it holds; nothing fetches them yet. Its coming and going is recorded in the
// lifecycle log.
class ServerDataManager
{
public:
    static void Create();
    static ServerDataManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

    // The friends' kingdom records of the last fetch, in the server's order. `refresh` asks for
    // a new fetch, which the server client will answer with events 243 and 244.
    const std::vector<ServerKingdomData>& getLeaderboards(bool refresh);
    void SetLeaderboards(std::vector<ServerKingdomData> records) { mvLeaderboards = std::move(records); }

private:
    ServerDataManager() = default;

    static ServerDataManager* spInstance;
    std::vector<ServerKingdomData> mvLeaderboards;
};
