#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include "extension/TableViewDelegate.h"

#include <climits>
#include <memory>

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
namespace extension {
class TableView;
class TableViewCell;
}
}

class BaseEntity;
class InfoNode;
class KVScale9Node;
class LandDefinition;
class ShopDataSource;
class VillageDefinition;

// The shop's departments, the payload of "ChangedShopMode".
enum ShopMode : int
{
    kShopModeNone = 0,
    kShopModeBuildings = 1,
    kShopModeWorkers = 2,
    kShopModeTools = 3,
    kShopModeResources = 4,
    kShopModeCastle = 5,
};

// The game shop (popup type 1): a table of what the village (or the land, for castle items)
// offers on the left, the panel of the chosen item on the right. It never spends anything: each
// purchase is one event that the village scene or the land layer carries out.
class ShopPopup : public KVPopup, public engine::extension::TableViewDelegate, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeShop;
    static constexpr int kNothingSelected = INT_MIN;
    static constexpr int kCloseMenuTag = 124;

    static ShopPopup* create(KVScene* scene, int mode, int forcedEntityId);
    // Gives the popup factory the creation function and the scene and factory their shop hooks.
    static void Register();
    ~ShopPopup() override;

    // False when the mode is already shown or cannot be shown (unknown, or no village or land).
    bool ChangeMode(int mode);
    bool SelectItem(int index);
    void ReloadTableKeepingOffset();
    void ClearNewMarks();
    bool IsOtherMode(int mode) const { return mode != meShopMode; }

    void OnBuyForResources();
    void OnBuyForCurrency();
    void OnSellResource();
    void OnBuyResource();
    void OnSendResourceToCastle();
    void OnBuyCastleItem();

    void HidePopup(bool remove, float duration) override;
    void SetInteractive(bool interactive) override;
    void HandleHideAnimationFinished() override;
    void ClosePopup() override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                          const engine::Vec2& touchInCell) override;
    void scrollViewDidScroll(engine::extension::ScrollView*) override {}
    void scrollViewDidZoom(engine::extension::ScrollView*) override {}

    int GetShopMode() const { return meShopMode; }
    int GetSelectedIndex() const { return miSelectedIndex; }
    int GetForcedEntityId() const { return miForcedEntityId; }
    bool IsInteractive() const { return mbInteractive; }
    // The selected item of the current list, or null.
    BaseEntity* GetSelectedItem() const;
    ShopDataSource* GetDataSource() const { return mpDataSource.get(); }
    engine::extension::TableView* GetTableView() const { return mpTableView; }
    InfoNode* GetInfoNode() const { return mpInfoNode; }
    KVScale9Node* GetMainBackground() const { return mpMainBackground; }
    KVScale9Node* GetTableBackground() const { return mpTableBackground; }
    engine::Menu* GetCloseMenu() const { return mpCloseMenu; }
    engine::MenuItemSprite* GetCloseButton() const { return mpCloseButton; }
    VillageDefinition* GetVillageDefinition() const { return mpVillageDefinition; }

private:
    explicit ShopPopup(KVScene* scene);
    bool init(int mode, int forcedEntityId);
    void initLayoutForMode(int mode);
    InfoNode* createInfoNode(const engine::Size& size);
    void FitInfoTitle();
    bool CanShowMode(int mode) const;
    void RefillForMode(int mode);
    void CheckForcedEntity();
    // The village's count of the entity has reached what its rules allow.
    bool IsAtAllowedCount(const BaseEntity* entity) const;
    void RefreshAfterPurchase();
    void DetachTable();

    int miSelectedIndex = kNothingSelected;
    int miForcedEntityId = -1;
    int meShopMode = kShopModeNone;
    bool mbInteractive = false;
    VillageDefinition* mpVillageDefinition = nullptr; // the profile's, not owned
    LandDefinition* mpLand = nullptr;                 // the profile's, not owned
    std::unique_ptr<ShopDataSource> mpDataSource;
    // Children of the popup or of the table panel.
    KVScale9Node* mpMainBackground = nullptr;
    KVScale9Node* mpTableBackground = nullptr;
    KVScale9Node* mpTableFrame = nullptr;
    engine::Sprite* mpWatermark = nullptr;
    engine::extension::TableView* mpTableView = nullptr;
    InfoNode* mpInfoNode = nullptr;
    engine::Menu* mpCloseMenu = nullptr;
    engine::MenuItemSprite* mpCloseButton = nullptr;
};
