#pragma once

#include "scene/Node.h"

#include "math/Vec2.h"

#include <functional>
#include <string>

class BaseEntity;
class FingerPointer;
class KVButton;
class VillageDefinition;

namespace engine {
class Touch;
}

// The small menu over a tapped building: a tooltip with its name, description and, while its
// bonus timer runs, the bonus icons and the time left; beside it the swap and paint buttons. It
// is kept inside the screen, clear of the bars. The village decides which buttons show, what
// they do, and routes the touches here while the menu is open.
class VillageBuildingMenu : public engine::Node
{
public:
    static constexpr int kTooltipTag = 100;
    static constexpr int kSwapPaintSound = 1;
    // The buttons' distance from the building and from each other.
    static constexpr float kGap = 45.0f;
    static constexpr float kButtonSpacing = 150.0f;
    static constexpr float kDescriptionWidth = 217.0f;

    // `position` is the building's in world space. Invisible until fadeIn.
    static VillageBuildingMenu* create(const engine::Vec2& position, const BaseEntity* entity, VillageDefinition* village);

    virtual bool init(const engine::Vec2& position, const BaseEntity* entity, VillageDefinition* village);

    // Only from invisible: pops up and then announces it (289).
    void fadeIn();
    void fadeOutAndCleanup(bool remove);
    void Close() { fadeOutAndCleanup(true); }

    bool HandleTouchBegan(engine::Touch* touch);
    // Any ending touch closes the menu; true when it ended on a visible button.
    bool HandleTouchEnded(engine::Touch* touch);

    void SetPaintButtonVisible(bool visible);
    void SetSwapButtonVisible(bool visible);
    KVButton* GetPaintButton() const { return mpPaintButton; }
    KVButton* GetSwapButton() const { return mpSwapButton; }
    engine::Node* GetTooltip() const { return mpTooltip; }
    engine::Node* GetButtons() const { return mpButtons; }
    // True when the buttons stand in a column beside the tooltip.
    bool AreButtonsInColumn() const { return mbColumn; }
    float GetBonusTimeLeft() const { return mfBonusTimeLeft; }
    const std::string& GetTitle() const { return msTitle; }
    const std::string& GetDescription() const { return msDescription; }

    // The tutorial's finger over the paint button; once per menu.
    void TutorialSuggestPainting();
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }

    // The visible area the menu keeps to: above the bottom bar and below the top bar.
    static engine::Rect VisibleArea();

    std::function<void()> mfnSwapCallback;
    std::function<void()> mfnPaintCallback;

private:
    VillageBuildingMenu() = default;

    engine::Node* CreateBonusTooltip();
    engine::Node* CreateBonusIcon(int id, int amount, int kind);
    void AddTooltipArrow(engine::Node* tooltip, const engine::Vec2& anchor);
    engine::Node* CreateButtons(bool column);
    // The union of the tooltip's and the buttons' boxes, in the menu's space.
    engine::Rect MenuBounds() const;
    bool ButtonHit(KVButton* button, const engine::Vec2& point) const;
    void RunAction(const std::function<void()>& callback);

    std::string msTitle;
    std::string msDescription;
    float mfBonusTimeLeft = -1.0f;
    engine::Node* mpTooltip = nullptr;
    engine::Node* mpButtons = nullptr;
    KVButton* mpPaintButton = nullptr;
    KVButton* mpSwapButton = nullptr;
    const BaseEntity* mpEntity = nullptr;
    VillageDefinition* mpVillage = nullptr;
    FingerPointer* mpFingerPointer = nullptr;
    bool mbColumn = false;
};
