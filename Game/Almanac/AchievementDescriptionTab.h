#pragma once

#include "scene/Node.h"

#include <functional>

namespace engine {
class Menu;
}

struct AchievementDefinition;
class KVButton;

// One achievement or badge as the book describes it: its trophy, name, description and progress,
// and, once it is done, the button that collects its reward.
class AchievementDescriptionTab : public engine::Node
{
public:
    static constexpr float kHeight = 100.0f;

    // Null for a null definition.
    static AchievementDescriptionTab* create(AchievementDefinition* achievement, float width);

    // Marks the reward taken, saves with `saveProfile` and posts 175 (an achievement) or 176 with
    // the badge. Nothing for a definition that is not done or whose reward was taken already.
    static bool CollectReward(AchievementDefinition* achievement, const std::function<void()>& saveProfile);
    // The profile's save, which writes the achievements with it.
    static void SaveProfile();

    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mbHighlighted; }
    AchievementDefinition* GetAchievement() const { return mpAchievement; }
    // Null while there is no reward to collect.
    KVButton* GetRewardButton() const { return mpRewardButton; }
    engine::Menu* GetMenu() const { return mpMenu; }
    // The press of the reward button after the reward was granted; tests replace the save.
    void OnRewardCollected();
    std::function<void()> mSaveProfile = &AchievementDescriptionTab::SaveProfile;

private:
    AchievementDescriptionTab() = default;
    bool init(AchievementDefinition* achievement, float width);
    void AddTexts(float width);
    void AddRewardOrState(float width);
    void DisableReward();

    AchievementDefinition* mpAchievement = nullptr; // the achievement manager's
    engine::Menu* mpMenu = nullptr;                  // a child
    KVButton* mpRewardButton = nullptr;              // in the menu
    engine::Node* mpHighlight = nullptr;             // a child
    bool mbHighlighted = false;
};
