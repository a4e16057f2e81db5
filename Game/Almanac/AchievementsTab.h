#pragma once

#include "Almanac/AlmanacPage.h"

#include <cstdint>

class AchievementDescriptionTab;

// The book's page of achievements: every achievement of categories 1 to 6, those whose reward
// waits first, each described with its reward button once done.
class AchievementsTab : public AlmanacPage
{
public:
    static AchievementsTab* create(const engine::Size& size);

    // Highlights the achievement's record alone; false (and a log line) for an id not listed.
    bool Highlight(std::int32_t achievementId);
    void ClearHighlights();
    AchievementDescriptionTab* FindRecord(std::int32_t achievementId) const;

private:
    AchievementsTab() = default;
    bool init(const engine::Size& size);
};
