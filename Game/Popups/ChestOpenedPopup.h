#pragma once

#include "UI/KVPopup.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

class CollectionDefinition;
class KVCounter;
class RotatingRay;
class TreasureDefinition;

// The celebration of an opened chest on a board (popup type 19). The board has granted the
// treasure already; the popup opens the chest, lifts the reward out and counts an amount up in
// a few steps with flying copies of its icon. A touch while counting skips to the end, the next
// one closes it.
class ChestOpenedPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeChestOpened;
    static constexpr int kShowSound = 117;
    static constexpr int kCloseSound = 89;

    enum State
    {
        kCreated,
        kShowing,
        kCounting,
        kFinished,
    };

    // Null without a treasure.
    static ChestOpenedPopup* create(KVScene* scene, TreasureDefinition* treasure, CollectionDefinition* collection,
                                    int collectionItem, int rulesetKind);
    static void Register();

    // How an amount is counted up: the first counter value is min(amount, step) and each of the
    // `count - 1` copies adds a step, the last landing on the amount.
    struct Steps
    {
        int step = 1;
        int count = 1;
    };
    static Steps ComputeSteps(int amount);

    void SetInteractive(bool interactive) override;
    void ShowPopup(float duration) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    State GetState() const { return meState; }
    const std::string& GetIconName() const { return msIconName; }
    int GetShownAmount() const { return miShownAmount; }
    int GetStepSize() const { return miStepSize; }
    int GetStepCount() const { return miStepCount; }
    int GetSoundB() const { return miSoundB; }
    engine::Sprite* GetIcon() const { return mpIcon; }
    KVCounter* GetCounter() const { return mpCounter; }
    engine::Node* GetRewardNode() const { return mpRewardNode; }
    engine::Node* GetCollectionLabel() const { return mpCollectionLabel; }
    SamAnim::SamAnimNode* GetFrontAnimation() const { return mpFrontAnimation; }
    const std::vector<engine::Sprite*>& GetCopies() const { return mvCopies; }

private:
    explicit ChestOpenedPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(TreasureDefinition* treasure, CollectionDefinition* collection, int collectionItem, int rulesetKind);
    void ChooseReward();
    void CreateCollectionLabel(float width, float height);
    void Reveal();
    void RevealFinished();
    void StartRewardSteps();
    void ShowNextStep(engine::Sprite* copy);
    void LandCopy(engine::Sprite* copy);

    State meState = kCreated;
    TreasureDefinition* mpTreasure = nullptr;     // Config's
    CollectionDefinition* mpCollection = nullptr; // Config's
    int miCollectionItem = 0;
    int miRulesetKind = 0;
    RotatingRay* mpRay = nullptr; // children of the tree from here on
    SamAnim::SamAnimNode* mpBackAnimation = nullptr;
    SamAnim::SamAnimNode* mpFrontAnimation = nullptr;
    engine::Node* mpRewardNode = nullptr;
    engine::Sprite* mpIcon = nullptr;
    KVCounter* mpCounter = nullptr;
    engine::Node* mpCollectionLabel = nullptr;
    std::string msIconName;
    int miShownAmount = 0;
    int miSoundA = 122;
    int miSoundB = 119;
    int miStepSize = 1;
    int miStepCount = 1;
    int miCurrentStep = 0;
    // Children of the reward node, null once landed; the list does not own them.
    std::vector<engine::Sprite*> mvCopies;
    engine::Sprite* mpCopyInFlight = nullptr;
    bool mbSkip = false;
};
