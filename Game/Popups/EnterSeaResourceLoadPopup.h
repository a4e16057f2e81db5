#pragma once

#include "UI/KVPopup.h"

#include <vector>

namespace engine {
class Menu;
class MenuItemSprite;
class Ref;
}

class EnterSeaPopup;
class ResourceDefinition;
class VillageDefinition;

// The cargo choice of one ship slot (popup type 9), over the harbour popup: every resource that
// slot's row can carry, as tiles. A pick loads the slot (or empties it when it is the slot's
// own), is announced, and closes the popup.
class EnterSeaResourceLoadPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterSeaResourceLoad;
    static constexpr int kTileSize = 122;
    static constexpr int kPickSound = 71;

    static EnterSeaResourceLoadPopup* create(KVScene* scene, EnterSeaPopup* seaPopup, VillageDefinition* village,
                                             int slotKind, const ResourceDefinition* currentResource, int slotNumber,
                                             bool allowWhenNoneAvailable);
    static void Register();

    void SetInteractive(bool interactive) override;

    void OnResourceClicked(engine::Ref* tile);
    // Announces the slot's resource (null when empty) and closes.
    void SendPickedAndClose();

    // The resources a slot of the kind may carry, in list order (one per puzzle group).
    static std::vector<const ResourceDefinition*> GetCandidates(int slotKind);

    const ResourceDefinition* GetCurrentResource() const { return mpCurrentResource; }
    const std::vector<engine::MenuItemSprite*>& GetResourceTiles() const { return mvResourceTiles; }
    engine::Menu* GetCloseMenu() const { return mpCloseMenu; }
    engine::Menu* GetTileMenu() const { return mpTileMenu; }
    engine::Node* GetPanel() const { return mpPanel; }
    engine::Node* GetTitle() const { return mpTitle; }
    int GetSlotKind() const { return miSlotKind; }

private:
    explicit EnterSeaResourceLoadPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(EnterSeaPopup* seaPopup, VillageDefinition* village, int slotKind, const ResourceDefinition* current,
              int slotNumber, bool allowWhenNoneAvailable);

    bool mbAllowSelectingResourcesWhenNoneAvailable = false;
    const ResourceDefinition* mpCurrentResource = nullptr;
    engine::Menu* mpCloseMenu = nullptr; // children of the tree from here on
    engine::Menu* mpTileMenu = nullptr;
    EnterSeaPopup* mpEnterSeaPopup = nullptr; // the popup below, which outlives this one
    VillageDefinition* mpVillageDef = nullptr;
    int miSlotKind = 0;
    std::vector<engine::MenuItemSprite*> mvResourceTiles;
    engine::Node* mpPanel = nullptr;
    engine::Node* mpTitle = nullptr;
    bool mbClosing = false;
};
