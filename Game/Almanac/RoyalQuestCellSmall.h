#pragma once

#include "scene/Node.h"

#include <string>

namespace engine {
class Label;
class Menu;
}

class KVButton;
class KVScale9Node;
class RoyalQuestDefinition;

// One royal quest that may be started: the board it is played on, its price, and the button
// that starts it on the game server. The start is paid only once the server has accepted it.
class RoyalQuestCellSmall : public engine::Node
{
public:
    static constexpr float kHeight = 100.0f;
    static constexpr float kMinWidth = 360.0f;

    // Null for a null definition.
    static RoyalQuestCellSmall* create(RoyalQuestDefinition* quest);

    // Widens the panel to `width` (never below its content) and places the parts again.
    void SetCellWidth(float width);
    void SetMenuEnabled(bool enabled);
    // Sends the start; the answer runs the quest-started sequence and takes the price.
    void StartQuest();
    // False (and the way to more of the currency) when the player cannot pay the price.
    static bool CanPay(const RoyalQuestDefinition* quest);
    // The quest's name, after the board it is played on.
    static std::string QuestName(const RoyalQuestDefinition* quest);
    // What the quest asks for, with `progress` of it when that is not negative; empty without a
    // challenge.
    static std::string QuestGoal(const RoyalQuestDefinition* quest, int progress = -1);

    RoyalQuestDefinition* GetQuest() const { return mpQuest; }
    engine::Label* GetTitle() const { return mpTitle; }
    engine::Label* GetGoal() const { return mpGoal; }
    KVButton* GetStartButton() const { return mpStartButton; }
    engine::Menu* GetMenu() const { return mpMenu; }

private:
    RoyalQuestCellSmall() = default;
    bool init(RoyalQuestDefinition* quest);
    void LayOut();

    RoyalQuestDefinition* mpQuest = nullptr; // the configuration's
    KVScale9Node* mpPanel = nullptr;         // children
    engine::Node* mpIcon = nullptr;
    engine::Label* mpTitle = nullptr;
    engine::Label* mpGoal = nullptr;
    engine::Node* mpPrice = nullptr;
    engine::Menu* mpMenu = nullptr;
    KVButton* mpStartButton = nullptr;       // in the menu
    float mfWidth = kMinWidth;
};
