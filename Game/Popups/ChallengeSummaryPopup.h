#pragma once

#include "UI/KVPopup.h"

namespace engine {
class Label;
class Menu;
class Node;
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

class ChallengeDefinition;
class KVGUIBackground;
class KVScale9Node;

// The end of a caravan challenge or royal-quest board (popup type 36): the challenge's icon with
// its progress over its goal, a grade with its ribbon text and, for a full result, endless
// bursts. OK closes it; the board scene leaves the board when it has been hidden.
class ChallengeSummaryPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeChallengeSummary;
    static constexpr int kShowSound = 43;

    // Null without a challenge.
    static ChallengeSummaryPopup* create(KVScene* scene, ChallengeDefinition* challenge, bool royalQuest);
    static void Register();

    // The grade of a result: 0, 10, 20 or 100. A goal of 0 or less counts as reached.
    static int ComputeResult(bool royalQuest, int progress, int goal);
    static const char* GetResultTextKey(int result);
    static int GetResultSound(int result);

    void SetInteractive(bool interactive) override;
    // Its own opening: the panel springs up; no kMRWEventPopupOpened.
    void ShowPopup(float duration) override;

    int GetResult() const { return miResult; }
    int GetProgress() const { return miProgress; }
    int GetGoal() const { return miGoal; }
    bool IsRoyalQuest() const { return mbIsRoyalQuest; }
    engine::Menu* GetMenu() const { return mpMenu; }
    KVScale9Node* GetPanel() const { return mpPanel; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    engine::Sprite* GetRibbon() const { return mpRibbon; }
    engine::Node* GetIcon() const { return mpIcon; }
    engine::Node* GetProgressGroup() const { return mpProgressGroup; }
    engine::Node* GetInfluencePlate() const { return mpInfluencePlate; }
    engine::Label* GetResultLabel() const { return mpResultLabel; }
    SamAnim::SamAnimNode* GetLeftRibbonAnim() const { return mpLeftRibbonAnim; }
    SamAnim::SamAnimNode* GetRightRibbonAnim() const { return mpRightRibbonAnim; }

private:
    explicit ChallengeSummaryPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(ChallengeDefinition* challenge, bool royalQuest);
    void CreateProgress(engine::Node* plate);
    void SpawnCelebrationParticle();

    engine::Menu* mpMenu = nullptr; // children of the tree
    KVScale9Node* mpPanel = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::Node* mpIcon = nullptr;
    engine::Node* mpProgressGroup = nullptr;
    engine::Node* mpInfluencePlate = nullptr;
    engine::Sprite* mpRibbon = nullptr;
    engine::Label* mpResultLabel = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonAnim = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonAnim = nullptr;
    int miResult = 0;
    int miProgress = 0;
    int miGoal = 0;
    bool mbIsRoyalQuest = false;
};
