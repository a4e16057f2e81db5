#pragma once

#include "UI/KVPopup.h"

#include "math/Size.h"

#include <functional>
#include <string>

namespace engine {
class Menu;
class Node;
}

class CaravanDefinition;
class ChallengeDefinition;
class KVButton;
class KVGUIBackground;

// The caravan waiting at an obstacle (popup type 25): the journey to the next village, the
// challenge that clears the obstacle, and two ways on: play the caravan board, or pay runes to
// clear it now. It only announces the choice; the land layer acts on it.
class CaravanPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeCaravan;
    static constexpr float kMinWidth = 505.0f;
    static constexpr float kHeight = 466.0f;
    static constexpr float kJourneyWidth = 444.0f;

    // The challenge row of the band: a cell of the challenge (null when there is none) of a size.
    // The almanac provides it; unset, the band stays empty.
    using ChallengeCellFactory = std::function<engine::Node*(ChallengeDefinition* challenge, const engine::Size& size)>;
    static void SetChallengeCellFactory(ChallengeCellFactory factory);

    static CaravanPopup* create(KVScene* scene, CaravanDefinition* caravan, int obstacleIndex, int obstacleCount,
                                bool wagon);
    static void Register();

    // Runes that clear the obstacle: the full price for what the challenge still lacks, rounded up.
    // A target of 0 counts as complete and progress never passes the target, so it is never negative.
    static int ComputeSkipPrice(int progress, int target, int fullPrice);

    void SetInteractive(bool interactive) override;
    void HandleShowAnimationFinished() override;

    void EnterCaravanBoard();
    void SkipObstacle();
    void Close();

    int GetSkipPrice() const { return miSkipPrice; }
    float GetEnterButtonWidth() const { return mfEnterButtonWidth; }
    float GetSkipButtonWidth() const { return mfSkipButtonWidth; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    engine::Menu* GetButtonsMenu() const { return mpButtonsMenu; }
    engine::Menu* GetCloseMenu() const { return mpCloseMenu; }
    KVButton* GetEnterButton() const { return mpEnterButton; }
    KVButton* GetSkipButton() const { return mpSkipButton; }
    engine::Node* GetJourneyNode() const { return mpJourney; }
    ChallengeDefinition* GetChallenge() const { return mpChallenge; }

    // A row of dots of one picture over `length`, each 4 after the one before.
    static engine::Node* CreateRoadSegment(float length, float gap, const std::string& dot);

private:
    CaravanPopup(KVScene* scene, CaravanDefinition* caravan, int obstacleIndex, int obstacleCount, bool wagon);

    bool initCaravan();
    void ComputeButtonWidths();
    engine::Node* CreateJourneyNode(float width);
    void CreateChallengeInfo();
    void CreateButtons();

    int miObstacleIndex;
    int miObstacleCount;
    bool mbWagon;
    KVGUIBackground* mpBackground = nullptr;
    engine::Menu* mpCloseMenu = nullptr;
    engine::Menu* mpButtonsMenu = nullptr;
    float mfChallengeProgress = 0.0f;
    int miSkipPrice = 0;
    CaravanDefinition* mpCaravanDef;
    ChallengeDefinition* mpChallenge = nullptr;
    float mfEnterButtonWidth = 0.0f;
    float mfSkipButtonWidth = 0.0f;
    float mfButtonsRowWidth = 0.0f;
    KVButton* mpEnterButton = nullptr;
    KVButton* mpSkipButton = nullptr;
    engine::Node* mpJourney = nullptr;
};
