#pragma once

#include "UI/InfoNode.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
}

class CastleEntityDefinition;
class EntityDescriptionTextField;
class LandDefinition;

// The shop's panel for one castle or land decoration: its picture (a blueprint when it is built
// from resources), name and description, the resources it costs, the kingdom's castle bonus with
// it added, what is still missing and the one button that buys it. Buying is the shop's, run
// through the callback.
class CastleInfoNode : public InfoNode
{
public:
    static constexpr float kRequirementsWidth = 335.0f;
    // A word's space between the title and the first requirement: joined, they read as one word.
    static constexpr float kRequirementGap = 6.0f;

    // What the panel asks of the kingdom map, which is built above it; unset: the map never runs.
    struct Hooks
    {
        // The castle tax amount of the kingdom map, when it is the running scene.
        std::function<std::optional<int>()> getRunningKingdomTaxAmount;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();

    static CastleInfoNode* create(LandDefinition* land, const engine::Size& size, std::function<void()> buyCallback);

    // The same castle again does nothing.
    void SetEntity(BaseEntity* entity) override;
    void SetInteractive(bool interactive) override;
    void Refresh() override;
    void OnFirstButtonPressed() override;
    void OnSecondButtonPressed() override;
    int GetColumnCount() override { return 4; }
    float GetCellWidth() override { return 103.0f; }

    void CheckLevelAndBuildingsRequirements();

    CastleEntityDefinition* GetCastle() const { return mpCastle; }
    const std::vector<engine::Node*>& GetCells() const { return mvCells; }
    engine::Label* GetRequirementTitle() const { return mpRequirementTitle; }
    engine::Label* GetRequirementLine1() const { return mpRequirementLine1; }
    engine::Label* GetRequirementLine2() const { return mpRequirementLine2; }
    engine::Sprite* GetRuneImage() const { return mpRuneImage; }
    engine::Sprite* GetBlueprintBackground() const { return mpBlueprintBackground; }
    engine::Node* GetPicture() const { return mpEntityPicture; }
    engine::Node* GetIconFrame() const;
    EntityDescriptionTextField* GetDescription() const { return mpDescription; }
    engine::Label* GetDescriptionLabel() const { return mpDescriptionLabel; }
    engine::Sprite* GetTriangle() const { return mpTriangle; }
    engine::Sprite* GetLockedImage() const { return mpLockedIcon; }
    bool HasResources() const { return mbHasResources; }
    bool CanPlace() const { return mbCanPlace; }

private:
    CastleInfoNode() = default;
    bool init(LandDefinition* land, const engine::Size& size, std::function<void()> buyCallback);

    void ShowPicture();
    void ShowButtons();
    void ShowDescriptionArea();
    void CreateResourceCells();

    LandDefinition* mpLand = nullptr;           // not owned
    CastleEntityDefinition* mpCastle = nullptr; // not owned
    // Children of the panel or of its parts.
    engine::Label* mpRequirementTitle = nullptr;
    engine::Label* mpRequirementLine1 = nullptr;
    engine::Label* mpRequirementLine2 = nullptr;
    engine::Sprite* mpRuneImage = nullptr;
    engine::Sprite* mpLeftOrnament = nullptr;
    engine::Sprite* mpRightOrnament = nullptr;
    engine::Sprite* mpBlueprintBackground = nullptr;
    EntityDescriptionTextField* mpDescription = nullptr;
    std::function<void()> mBuyCallback;
    bool mbHasResources = false;
    bool mbCanPlace = false;
    bool mbInteractive = true;
    std::vector<engine::Node*> mvCells;
};
