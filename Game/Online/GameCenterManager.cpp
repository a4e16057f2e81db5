#include "Online/GameCenterManager.h"

void GameCenterManager::reportScore(const std::string& leaderboardId, std::int64_t score)
{
    ReportedScores().emplace_back(leaderboardId, score);
}

std::vector<std::pair<std::string, std::int64_t>>& GameCenterManager::ReportedScores()
{
    static std::vector<std::pair<std::string, std::int64_t>> scores;
    return scores;
}
