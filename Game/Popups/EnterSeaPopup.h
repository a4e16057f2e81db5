#pragma once

#include "Foundation/MRWEventListener.h"
#include "Popups/SeaSlot.h"
#include "UI/KVPopup.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class Label;
class Menu;
class MenuItemSprite;
class Node;
class Ref;
}

class FingerPointer;
class KVButton;
class KVScaleBar;
class MRWEventListenerFunctional;
class ResourceDefinition;
class SeaLoadBar;
class VillageDefinition;

// The harbour before a sea voyage (popup type 8). The player loads the ship one unit per slot:
// farm resources in the lower row give ship moves, mine resources in the upper row island moves.
// Nothing is taken before the ship sails; then one unit of every loaded resource leaves the
// village and both totals go into the village's sea record.
class EnterSeaPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterSea;
    static constexpr int kSlotTag = 114;
    static constexpr int kLoadedTag = 113;
    static constexpr int kLoadLabelTag = 2048;
    static constexpr int kPointerTag = 156;
    static constexpr int kSlotSound = 87;
    static constexpr int kSailSound = 29;
    static constexpr float kMaxPanelWidth = 860.0f;
    static constexpr float kFrameHeight = 542.0f;

    static EnterSeaPopup* create(KVScene* scene, VillageDefinition* village);
    static void Register();
    ~EnterSeaPopup() override;

    void HidePopup(bool remove, float duration) override;
    void SetInteractive(bool interactive) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void GoToSeaCallback(engine::Ref* sender);
    void OnSlotClicked(engine::Ref* item);
    // Puts `resource`, or nothing, into the slot last touched.
    void SetSelectedSlotResource(const ResourceDefinition* resource);
    std::vector<const SeaSlot*> GetSlots() const;
    void SetMainMenuEnabled(bool enabled);
    void SetAllowSelectingResourcesWhenNoneAvailable(bool allow) { mbAllowSelectingResourcesWhenNoneAvailable = allow; }
    // The tutorial's name for the same switch.
    void SetTutorialMode(bool on) { SetAllowSelectingResourcesWhenNoneAvailable(on); }
    bool IsSelectingAllowedWhenNoneAvailable() const { return mbAllowSelectingResourcesWhenNoneAvailable; }

    // For the tutorial.
    void SuggestSelectingMineResourcesSlot(std::function<void()> onDone);
    void SuggestSelectingFarmResourcesSlot(std::function<void()> onDone);
    void SuggestEnteringSea(std::function<void()> onDone);

    // The badge of a sea value: a helm for ship moves, a palm for island moves.
    static engine::Node* CreateSeaMovesBadge(int value, bool shipMoves);

    // The ship's width for the larger row of `slots` slots, and the panel's.
    static float ShipWidth(int slots);
    static float PanelWidth(int slots);

    engine::Menu* GetMainMenu() const { return mpMainMenu; }
    engine::Menu* GetFarmSlotsMenu() const { return mpFarmSlotsMenu; }
    engine::Menu* GetMineSlotsMenu() const { return mpMineSlotsMenu; }
    KVScaleBar* GetShip() const { return mpShip; }
    SeaLoadBar* GetLoadBar() const { return mpLoadBar; }
    KVButton* GetGoToSeaButton() const { return mpGoToSeaButton; }
    // Why the button is greyed; hidden once the ship can sail. Null where there is no room.
    engine::Label* GetReasonLabel() const { return mpReasonLabel; }
    engine::MenuItemSprite* GetSelectedSlot() const { return mpSelectedSlot; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }
    bool IsSuggesting() const { return mbSuggesting; }
    VillageDefinition* GetVillage() const { return mpVillageDef; }
    const SeaSlot* GetSlot(engine::MenuItemSprite* item) const;

private:
    explicit EnterSeaPopup(KVScene* scene);

    bool init(VillageDefinition* village);
    void CreateSlotsRow(int kind, int count, float y);
    engine::Node* CreateEmptySlotNode() const;
    engine::MenuItemSprite* CreateSlotButton();
    engine::Node* CreateLoadedResourceNode(const ResourceDefinition* resource) const;
    void RefreshGoToSeaButton();
    void SuggestSlot(int kind, engine::Menu* row, std::function<void()> onDone);
    void DropPointer();
    void CancelSuggestionListeners();

    std::map<engine::MenuItemSprite*, std::unique_ptr<SeaSlot>> mmSlots;
    bool mbAllowSelectingResourcesWhenNoneAvailable = false;
    engine::Menu* mpMainMenu = nullptr; // children of the tree from here on
    engine::Menu* mpFarmSlotsMenu = nullptr;
    engine::Menu* mpMineSlotsMenu = nullptr;
    VillageDefinition* mpVillageDef = nullptr; // not owned
    KVScaleBar* mpShip = nullptr;
    engine::MenuItemSprite* mpSelectedSlot = nullptr;
    SeaLoadBar* mpLoadBar = nullptr;
    KVButton* mpGoToSeaButton = nullptr;
    engine::Label* mpReasonLabel = nullptr; // a child
    FingerPointer* mpFingerPointer = nullptr;
    bool mbSuggesting = false;
    // The running suggestion's waits: they call this popup, so they go with it.
    struct SuggestionWaits;
    std::shared_ptr<SuggestionWaits> mpWaits;
};
