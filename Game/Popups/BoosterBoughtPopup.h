#pragma once

#include "UI/KVPopup.h"

#include <string>
#include <vector>

namespace SamAnim {
class SamAnimNode;
}

class InAppDefinition;

enum class BoosterBoughtPopupState
{
    Created = 0,
    Animating = 1,
    Dropped = 2,
    Collecting = 3,
};

// The celebration of bought tools (popup type 37): a crate opens, the tools pop out with their
// amounts and spread into a row under glowing rays, and a touch sends them into the bottom bar's
// tools button. It grants nothing: whoever sold the tools has already given them.
class BoosterBoughtPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeBoosterBought;
    static constexpr float kToolSpacing = 205.0f;
    static constexpr float kDropDelay = 2.5f;

    // A tools booster by id, or a special offer's tools.
    static BoosterBoughtPopup* create(KVScene* scene, int boosterId);
    static BoosterBoughtPopup* createWithInApp(KVScene* scene, InAppDefinition* offer);
    static void Register();

    void ShowPopup(float duration) override;
    void HidePopup(bool remove, float duration) override;
    void SetInteractive(bool interactive) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void StartPlayingAnimation();
    void DropTools();
    void CollectTools();

    BoosterBoughtPopupState GetState() const { return meState; }
    const std::vector<engine::Node*>& GetToolNodes() const { return mvToolNodes; }
    const std::vector<engine::Node*>& GetGlowNodes() const { return mvGlowNodes; }
    // The pictures and amounts shown, in the content's order.
    const std::vector<std::pair<std::string, int>>& GetTools() const { return mvTools; }

private:
    explicit BoosterBoughtPopup(KVScene* scene) : KVPopup(scene, kType) {}
    bool init(int boosterId, InAppDefinition* offer);
    static engine::Node* CreateGlow();

    std::vector<engine::Node*> mvToolNodes; // children of the popup
    std::vector<engine::Node*> mvGlowNodes; // children of the popup
    std::vector<std::pair<std::string, int>> mvTools;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    int miBoosterId = -1;
    InAppDefinition* mpInAppDef = nullptr; // Config's
    BoosterBoughtPopupState meState = BoosterBoughtPopupState::Created;
};
