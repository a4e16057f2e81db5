#pragma once

#include "UI/InfoNode.h"

#include "Foundation/MRWEventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class Label;
class Touch;
}

class EntityDefinition;
class EntityDescriptionTextField;
class KVButton;
class KVScaleBar;
class VillageDefinition;

// The shop's panel for one building, worker or tool of the village: picture, name, description,
// owned against allowed, one cell per resource it costs, what is still missing, and the buttons
// that buy it. Which buttons show and work is decided here; what buying does is the shop's, run
// through the two callbacks.
class VillageEntityInfoNode : public InfoNode, public MRWEventListener
{
public:
    static constexpr int kCaravanTag = 1483;
    static constexpr int kCaravanArrowTag = 1484;
    static constexpr int kFingerTag = 156;
    static constexpr float kRequirementsWidth = 335.0f;
    // A word's space between the title and the first requirement: joined, they read as one word.
    static constexpr float kRequirementGap = 6.0f;

    // The shop passes a null entity and sets it later.
    static VillageEntityInfoNode* create(VillageDefinition* village, EntityDefinition* entity,
                                         std::function<void()> buildCallback, std::function<void()> priceCallback,
                                         const engine::Size& size);
    ~VillageEntityInfoNode() override;

    // Null keeps the previous picture, title, price button and badge and only drops the cells
    // and the requirement labels.
    void SetEntity(BaseEntity* entity) override;
    void SetInteractive(bool interactive) override;
    // Rebuilds every part from current data.
    void Refresh() override;
    void OnFirstButtonPressed() override;
    void OnSecondButtonPressed() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void RegisterEvents() override;
    bool HandleEvent(const MRWEvent& event) override;

    // Tests the shown entity's requirements, lists the unmet ones and sets up the buttons.
    void CheckRequirements();
    // The tutorial's finger on the button that buys the entity.
    void SuggestBuying();

    EntityDefinition* GetShownEntity() const { return mpShownEntity; }
    bool IsInteractive() const { return mbInteractive; }
    const std::vector<engine::Node*>& GetCells() const { return mvCells; }
    engine::Label* GetCountLabel() const { return mpCountLabel; }
    KVScaleBar* GetCountBackground() const { return mpCountBackground; }
    engine::Label* GetRequirementTitle() const { return mpRequirementTitle; }
    engine::Label* GetRequirementLine1() const { return mpRequirementLine1; }
    engine::Label* GetRequirementLine2() const { return mpRequirementLine2; }
    engine::Node* GetInfluenceNode() const { return mpInfluenceNode; }
    KVButton* GetBuyMoreButton() const { return mpBuyMoreButton; }
    bool IsBuyMoreBesidePrice() const { return mbBuyMoreBesidePrice; }
    EntityDescriptionTextField* GetDescription() const { return mpDescription; }
    engine::Node* GetTooltip() const { return mpTooltip; }
    engine::Node* GetPicture() const { return mpEntityPicture; }
    engine::Node* GetIconFrame() const;
    engine::Sprite* GetTriangle() const { return mpTriangle; }
    engine::Sprite* GetLockedImage() const { return mpLockedIcon; }
    engine::Label* GetDescriptionLabel() const { return mpDescriptionLabel; }
    engine::Sprite* GetDescriptionLockIcon() const { return mpLockIcon; }
    bool AreResourcesSufficient() const { return mbResourcesSufficient; }
    // Level, required entities, collections, base building, influence, spot.
    std::vector<bool> GetRequirementFlags() const
    {
        return {mbLevelMet, mbEntitiesMet, mbCollectionsMet, mbBaseMet, mbInfluenceMet, mbSpotMet};
    }

private:
    VillageEntityInfoNode();
    bool init(VillageDefinition* village, EntityDefinition* entity, std::function<void()> buildCallback,
              std::function<void()> priceCallback, const engine::Size& size);

    void ShowPicture();
    void ShowCaravanMark();
    void ShowPriceButton();
    void CreateResourceCells();
    void CreateCountBadge();
    void CreateBuyMoreButton();
    void PlaceBuyMoreButton();
    void OnBuyMorePressed();
    void RemoveRequirementLabels();
    void LayOutRequirements(std::vector<std::string> texts);
    void AddInfluenceNode();
    void UpdateButtons(bool limitReached);
    void RemoveFinger();

    bool mbInteractive = false;
    std::function<void()> mBuildCallback;
    std::function<void()> mPriceCallback;
    EntityDefinition* mpShownEntity = nullptr; // not owned
    bool mbShowedEntity = false;
    VillageDefinition* mpVillage = nullptr;    // not owned
    // Children of the panel or of its parts; plain pointers into the tree.
    engine::Label* mpRequirementTitle = nullptr;
    engine::Label* mpRequirementLine1 = nullptr;
    engine::Label* mpRequirementLine2 = nullptr;
    EntityDescriptionTextField* mpDescription = nullptr;
    KVButton* mpBuyMoreButton = nullptr;
    bool mbBuyMoreBesidePrice = true;
    engine::Label* mpCountLabel = nullptr;
    KVScaleBar* mpCountBackground = nullptr;
    engine::Node* mpTooltip = nullptr;
    engine::Node* mpInfluenceNode = nullptr;
    bool mbResourcesSufficient = false;
    bool mbLevelMet = true;
    bool mbEntitiesMet = true;
    bool mbCollectionsMet = true;
    bool mbBaseMet = true;
    bool mbInfluenceMet = true;
    bool mbSpotMet = true;
    std::vector<engine::Node*> mvCells;
};
