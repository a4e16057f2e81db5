#pragma once

#include "UI/KVPopup.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Label;
class Menu;
class Node;
class ProgressTimer;
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

class EntityDefinition;
class KVButton;
class KVGUIBackground;
class KVScale9Node;
class KVScaleBar;
class VillageDefinition;

// The last step of a finished village (popup type 11): it asks whether to leave, then counts the
// village's influence reward up, flies its tools and its workers into the wagon and offers
// continue, which grants the influence and marks the village finished. The village scene reads
// the outcome when the popup has been hidden.
class EndOfVillagePopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEndOfVillage;
    static constexpr int kYesSound = 75;
    static constexpr int kTickSound = 78;
    static constexpr int kCountLoopSound = 84;
    static constexpr int kCountedSound = 21;
    static constexpr int kMaxWorkerIcons = 20;

    // What the popup asks of the village scene; unset: the village is not on the kingdom map.
    struct Hooks
    {
        std::function<bool(KVScene* scene)> isVillageOnKingdomMap;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();

    // Null without a village.
    static EndOfVillagePopup* create(KVScene* scene, VillageDefinition* village);
    static void Register();

    // The worker icons for the counts (entity id -> count, -1 the free workers): in ascending id,
    // one per worker up to 20 in all, else each id's share of 20 (at least one).
    static std::vector<int> BuildWorkerIcons(const std::map<int, int>& counts);

    void SetInteractive(bool interactive) override;
    // Its own opening: the frame springs up; no kMRWEventPopupOpened.
    void ShowPopup(float duration) override;
    void update(float dt) override;

    void YesCallback();
    void CloseCallback();
    void ContinueCallback();

    bool IsSequenceStarted() const { return mbSequenceStarted; }
    bool IsVillageFinished() const { return mbVillageFinished; }
    const std::vector<EntityDefinition*>& GetTools() const { return mTools; }
    const std::vector<int>& GetWorkerIcons() const { return mWorkerIcons; }
    float GetWorkerShare() const { return mfWorkerShare; }
    float GetWorkersTotal() const { return mfWorkersTotal; }
    float GetWorkersCounter() const { return mfWorkersCounter; }
    float GetToolsCounter() const { return mfToolsCounter; }
    float GetInfluenceCounted() const { return mfInfluenceCounted; }
    float GetInfluenceTarget() const { return mfInfluenceTarget; }
    float GetInfluenceRate() const { return mfInfluenceRate; }
    engine::Menu* GetMenu() const { return mpMenu; }
    KVScale9Node* GetFrame() const { return mpFrame; }
    KVGUIBackground* GetPanel() const { return mpBackground; }
    KVButton* GetYesButton() const { return mpYesButton; }
    KVButton* GetCloseButton() const { return mpCloseButton; }
    KVButton* GetContinueButton() const { return mpContinueButton; }
    engine::Label* GetTextLabel() const { return mpTextLabel; }
    engine::Label* GetCaptionLabel() const { return mpCaptionLabel; }
    engine::Label* GetInfluenceLabel() const { return mpInfluenceLabel; }
    engine::Label* GetCounterLabel() const { return mpCounterLabel; }
    KVScaleBar* GetCounterBadge() const { return mpCounterBadge; }
    engine::Sprite* GetWagon() const { return mpWagon; }
    engine::ProgressTimer* GetExpBar() const { return mpExpBar; }
    engine::Sprite* GetExpBarFrame() const { return mpExpBarFrame; }
    SamAnim::SamAnimNode* GetLeftRibbonAnim() const { return mpLeftRibbonAnim; }
    SamAnim::SamAnimNode* GetRightRibbonAnim() const { return mpRightRibbonAnim; }

private:
    explicit EndOfVillagePopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(VillageDefinition* village);
    void BuildConfirmation();
    void CollectTools();
    void CollectWorkers();
    void StartInfluenceCount();
    void FinishInfluenceCount();
    void StartToolsStage();
    void FadeInFadeOutCounter();
    void StartWorkersStage();
    void CountTool();
    void CountWorker();
    void SetCounterValue(float value);
    void ShowContinueButton();
    void PlayRibbonAnimations();
    bool DrainsExperienceBar();
    // The wagon and the badge bump as an icon lands `delay` seconds from now.
    void BumpOnLanding(float delay, bool tool);
    engine::Node* CreateItemIcon(const std::string& imageName, int count);
    engine::Vec2 WagonPosition() const;

    VillageDefinition* mpVillage = nullptr;
    KVScale9Node* mpFrame = nullptr; // children of the tree
    KVGUIBackground* mpBackground = nullptr;
    engine::Menu* mpMenu = nullptr;
    KVButton* mpYesButton = nullptr;
    KVButton* mpCloseButton = nullptr;
    KVButton* mpContinueButton = nullptr;
    engine::Label* mpTextLabel = nullptr;
    engine::Label* mpCaptionLabel = nullptr;
    engine::Sprite* mpInfluenceIcon = nullptr;
    engine::Label* mpInfluenceLabel = nullptr;
    KVScaleBar* mpBand = nullptr;
    engine::Sprite* mpWagon = nullptr;
    KVScaleBar* mpCounterBadge = nullptr;
    engine::Label* mpCounterLabel = nullptr;
    engine::Sprite* mpExpBarFrame = nullptr;
    engine::ProgressTimer* mpExpBar = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonAnim = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonAnim = nullptr;
    std::vector<EntityDefinition*> mTools;
    std::vector<int> mWorkerIcons;
    float mfInfluenceTarget = 0;
    float mfInfluenceCounted = 0;
    float mfInfluenceRate = 0;
    float mfToolsCounter = 0;
    float mfWorkersCounter = 0;
    int miWorkersCounted = 0;
    float mfWorkerShare = 0;
    float mfWorkersTotal = 0;
    float mfToolTickPitch = 1.0f;
    float mfToolPitchStep = 0;
    float mfWorkerTickPitch = 1.0f;
    float mfWorkerPitchStep = 0;
    float mfBandTop = 268.0f;
    bool mbExpBarDrains = false;
    bool mbSequenceStarted = false;
    bool mbVillageFinished = false;
};
