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

    // Null for a null definition. A record made `deferred` only takes its size: its parts are
    // made when it first comes into view or is first asked about them, so that a long list
    // opens at the cost of the records in view.
    static AchievementDescriptionTab* create(AchievementDefinition* achievement, float width, bool deferred = false);

    // Marks the reward taken, saves with `saveProfile` and posts 175 (an achievement) or 176 with
    // the badge. Nothing for a definition that is not done or whose reward was taken already.
    static bool CollectReward(AchievementDefinition* achievement, const std::function<void()>& saveProfile);
    // The profile's save, which writes the achievements with it.
    static void SaveProfile();

    // Makes the record's parts if they are not made yet; true when it made them now.
    bool Build();
    bool IsBuilt() const { return mbBuilt; }
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mbHighlighted; }
    AchievementDefinition* GetAchievement() const { return mpAchievement; }
    // Whether the record has a reward button to press now, without making its parts.
    bool IsRewardWaiting() const;
    // Null while there is no reward to collect.
    KVButton* GetRewardButton() const;
    engine::Menu* GetMenu() const;
    // The press of the reward button after the reward was granted; tests replace the save.
    void OnRewardCollected();
    std::function<void()> mSaveProfile = &AchievementDescriptionTab::SaveProfile;

private:
    AchievementDescriptionTab() = default;
    bool init(AchievementDefinition* achievement, float width);
    void AddTexts(float width);
    void AddRewardOrState(float width);
    void DisableReward();
    // A sibling record's reward is on its way: the list is about to be relisted.
    bool IsSiblingCollecting() const;

    AchievementDefinition* mpAchievement = nullptr; // the achievement manager's
    engine::Menu* mpMenu = nullptr;                  // a child
    KVButton* mpRewardButton = nullptr;              // in the menu
    engine::Node* mpHighlight = nullptr;             // a child
    float mfWidth = 0.0f;
    bool mbHighlighted = false;
    bool mbBuilt = false;
    bool mbCollecting = false;
};
