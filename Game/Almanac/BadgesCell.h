#pragma once

#include "scene/Node.h"

#include <cstdint>

class AchievementDescriptionTab;
struct AchievementDefinition;

// One badge group in the book: the badge the player works on (the one whose reward waits, else
// the next to earn, else the highest) with how many of the group's badges are earned.
class BadgesCell : public engine::Node
{
public:
    // Null for a group without badges.
    static BadgesCell* create(std::int32_t group, float width);

    // The group's badge the cell shows.
    static AchievementDefinition* ShownBadge(std::int32_t group);

    std::int32_t GetGroup() const { return miGroup; }
    AchievementDescriptionTab* GetRecord() const { return mpRecord; }
    void SetHighlighted(bool highlighted);

private:
    BadgesCell() = default;
    bool init(std::int32_t group, float width);

    std::int32_t miGroup = -1;
    AchievementDescriptionTab* mpRecord = nullptr; // a child
};
