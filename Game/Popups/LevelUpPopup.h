#pragma once

#include "UI/KVPopup.h"

#include "math/Vec2.h"

#include <functional>
#include <vector>

namespace engine {
class Label;
class Menu;
class Node;
}
namespace SamAnim {
class SamAnimNode;
}

struct CrestDefinition;
class KVButton;
class KVScale9Node;

// The celebration of a new level (popup type 6): the title pops in letter by letter over a
// turning ray, the level's reward is shown and, once every village is completed, the player
// picks one of up to three crests to unlock before continuing.
class LevelUpPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeLevelUp;
    static constexpr int kShowSound = 43;
    static constexpr int kShowSecondSound = 76;
    static constexpr int kSelectSound = 87;
    static constexpr int kTileBackgroundTag = 111;
    static constexpr int kTileBorderTag = 112;
    static const engine::Size kRewardTileSize;
    static const engine::Size kRewardTileBorderSize;

    // What the popup asks of the coat of arms; unset: the crest's own picture stands alone.
    struct Hooks
    {
        // The player's own coat of arms, compact, bearing the crest.
        std::function<engine::Node*(const CrestDefinition* crest)> createCrest;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();

    static LevelUpPopup* create(KVScene* scene, const std::vector<const CrestDefinition*>& offeredCrests);
    static void Register();

    void SetInteractive(bool interactive) override;
    // Its own opening: the title, the reward block and the ray; interactive once the block settles.
    void ShowPopup(float duration) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void HandleShowAnimationFinished() override;

    void ContinueCallback();

    const std::vector<const CrestDefinition*>& GetOfferedCrests() const { return mOfferedCrests; }
    const CrestDefinition* GetChosenCrest() const { return mpChosenCrest; }
    engine::Node* GetCrestRow() const { return mpCrestRow; }
    const std::vector<engine::Node*>& GetTiles() const { return mTiles; }
    engine::Menu* GetMenu() const { return mpMenu; }
    KVButton* GetContinueButton() const { return mpContinueButton; }
    KVScale9Node* GetFrame() const { return mpFrame; }
    engine::Node* GetRewardBlock() const { return mpRewardBlock; }
    engine::Label* GetRewardTextLabel() const { return mpRewardText; }
    engine::Label* GetRewardAmountLabel() const { return mpRewardAmount; }
    engine::Node* GetRewardIcon() const { return mpRewardIcon; }
    const std::vector<engine::Node*>& GetTitleLetters() const { return mTitleLetters; }
    engine::Node* GetTitleRow() const { return mpTitleRow; }
    SamAnim::SamAnimNode* GetLeftRibbonAnim() const { return mpLeftRibbonAnim; }
    SamAnim::SamAnimNode* GetRightRibbonAnim() const { return mpRightRibbonAnim; }
    // The seconds letter k of the title waits before it pops in.
    static float LetterDelay(int index) { return 0.15f + 0.03f * static_cast<float>(index); }

private:
    explicit LevelUpPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(const std::vector<const CrestDefinition*>& offeredCrests);
    void BuildTitle(float ribbonCentre);
    void BuildRewardBlock();
    void BuildCrestRow();
    engine::Node* CreateLetter(const std::string& character);
    engine::Node* CreateRewardAmountNode();
    engine::Node* CreateTileBackground();
    void PlayRibbonAnimations();
    void SpawnLevelUpParticle();

    std::vector<const CrestDefinition*> mOfferedCrests;
    const CrestDefinition* mpChosenCrest = nullptr;
    engine::Node* mpTouchedTile = nullptr; // children of the tree
    engine::Node* mpCrestRow = nullptr;
    std::vector<engine::Node*> mTiles;
    engine::Menu* mpMenu = nullptr;
    KVButton* mpContinueButton = nullptr;
    KVScale9Node* mpFrame = nullptr;
    engine::Node* mpRewardBlock = nullptr;
    engine::Label* mpRewardText = nullptr;
    engine::Label* mpRewardAmount = nullptr;
    engine::Node* mpRewardIcon = nullptr;
    engine::Node* mpTitleRow = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonAnim = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonAnim = nullptr;
    std::vector<engine::Node*> mTitleLetters;
    float mfRibbonBottom = 0;
    bool mbShown = false;
};
