#pragma once

#include "Almanac/AlmanacPage.h"

#include <cstdint>

class AchievementDescriptionTab;
class KVButton;

// The book's page of achievements: every achievement of categories 1 to 6, those whose reward
// waits first, each described with its reward button once done. Where the platform has a games
// service, a button above them opens the service's own view of the achievements.
class AchievementsTab : public AlmanacPage
{
public:
    static AchievementsTab* create(const engine::Size& size);

    // Highlights the achievement's record alone; false (and a log line) for an id not listed.
    bool Highlight(std::int32_t achievementId);
    void ClearHighlights();
    AchievementDescriptionTab* FindRecord(std::int32_t achievementId) const;
    // Null where the platform has no games service.
    KVButton* GetGamesServiceButton() const { return mpGamesServiceButton; }
    // Opens the games service's view of the achievements; false where there is none.
    static bool ShowInGamesService();

private:
    AchievementsTab() = default;
    bool init(const engine::Size& size);
    void AddGamesServiceButton();
    bool BuildRow(engine::Node* row) override;

    KVButton* mpGamesServiceButton = nullptr; // in its row's menu
};
