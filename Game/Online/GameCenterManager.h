#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The game service's leaderboards. Scores are only kept in order until the online services
// are connected.
class GameCenterManager
{
public:
    static bool isSupported() { return true; }
    static void reportScore(const std::string& leaderboardId, std::int64_t score);
    static std::vector<std::pair<std::string, std::int64_t>>& ReportedScores();
};
