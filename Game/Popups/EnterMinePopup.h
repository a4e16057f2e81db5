#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include <map>
#include <set>
#include <vector>

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Ref;
}

class FingerPointer;
class KVButton;
class KVScale9Node;
class MineMovesBar;
class VillageDefinition;

// The way into a village's mine (popup type 5). The player gathers the visit's moves here: 10
// for coins, more for food (resources with a moves value), and buys deeper starting tiers for
// runes. Coins and runes are only reserved (shown as spent) and food comes off a working copy of
// the village's stock; nothing is paid or taken until the player goes in.
class EnterMinePopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterMine;
    static constexpr int kMovesForCoins = 10;
    static constexpr int kMovesToEnter = 10;
    static constexpr int kFoodTileSize = 122;
    static constexpr int kFoodSpacing = 159;
    static constexpr int kFoodsPerRow = 4;
    static constexpr int kBadgeTagOffset = 1111;
    static constexpr int kCounterTag = 1201;
    static constexpr int kFoodSound = 87;
    static constexpr int kAllFoodKinds = 8;

    static EnterMinePopup* create(KVScene* scene, VillageDefinition* village);
    // Gives the popup factory the creation function.
    static void Register();
    ~EnterMinePopup() override;

    void ShowPopup(float duration) override;
    void HidePopup(bool remove, float duration) override;
    void SetInteractive(bool interactive) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void GoToMineCallback(engine::Ref* sender);
    void BuyMovesCallback(engine::Ref* sender);
    void BuyTierCallback(engine::Ref* sender);
    void UseFoodCallback(engine::Ref* item);
    // Also the way other code closes the popup: the reservations go back first.
    void CloseCallback(engine::Ref* sender);
    // Balances and offsets as they were before the popup reserved anything.
    void CancelReservations();
    // Everything gathered is dropped and the screen is built again.
    void Rebuild();

    // For the tutorial.
    void SuggestUsingResources();
    void SuggestUsingRunes();
    int GetFoodQuantity(int resourceId) const;
    void SetFoodQuantity(int resourceId, int value);
    void RefreshFoodButton(int resourceId);
    // The way in was taken: the popup only waits to close as the scene leaves.
    bool HasEntered() const { return mbEntered; }

    // The badge of a moves value: a counter bar with a shovel.
    static engine::Node* CreateMovesBadge(int value);

    bool IsFoodMode() const { return mbFoodMode; }
    int GetCoinPrice() const;
    int GetTierPrice() const { return miTierPrice; }
    int GetCoinsSpent() const { return miCoinsSpent; }
    int GetRunesSpent() const { return miRunesSpent; }
    const std::set<int>& GetUsedFood() const { return msUsedFood; }
    const std::map<int, int>& GetFoodQuantities() const { return mmFoodQuantities; }
    const std::vector<engine::MenuItemSprite*>& GetFoodButtons() const { return mvFoodButtons; }
    engine::MenuItemSprite* GetFoodButton(int resourceId) const;
    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Menu* GetFoodMenu() const { return mpFoodMenu; }
    KVScale9Node* GetFoodPanel() const { return mpFoodPanel; }
    MineMovesBar* GetMovesBar() const { return mpMovesBar; }
    KVButton* GetMoneyButton() const { return mpMoneyButton; }
    KVButton* GetTierButton() const { return mpTierButton; }
    KVButton* GetGoButton() const { return mpGoButton; }
    engine::Node* GetTextPanel() const { return mpTextPanel; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }
    bool IsSuggestingFood() const { return mbSuggestingFood; }
    VillageDefinition* GetVillage() const { return mpVillage; }

private:
    explicit EnterMinePopup(KVScene* scene);

    bool init(VillageDefinition* village);
    void CreateFoodPanel();
    engine::MenuItemSprite* CreateFoodButton(int resourceId, int quantity);
    void AddMovesBadgeFor(engine::MenuItemSprite* button, int resourceId);
    engine::Node* CreateTierButtonContent();
    void UpdateGoButton();
    void ShowWhatIsMissing();
    void UpdateFoodPointer();
    // With a full bar no more coins or food can go in.
    void DisableFeedingWhenFull();
    void RemoveFingerPointer();
    void PlacePointer(FingerPointer* pointer, engine::Node* target);
    // The entry's own payment: the record, the village's food, coins and runes, and the events.
    void PayAndAnnounce();
    bool IsBarFull() const;

    VillageDefinition* mpVillage = nullptr; // not owned
    engine::Menu* mpMenu = nullptr;         // children of the tree from here on
    engine::Menu* mpFoodMenu = nullptr;
    KVScale9Node* mpFoodPanel = nullptr;
    engine::Node* mpTextPanel = nullptr;
    std::vector<engine::MenuItemSprite*> mvFoodButtons;
    MineMovesBar* mpMovesBar = nullptr;
    KVButton* mpMoneyButton = nullptr;
    KVButton* mpTierButton = nullptr;
    KVButton* mpGoButton = nullptr;
    std::map<int, int> mmFoodQuantities;
    std::set<int> msUsedFood;
    int miTierPrice = 0;
    int miCoinsSpent = 0;
    int miRunesSpent = 0;
    bool mbSuggestingFood = false;
    bool mbFoodMode = false;
    bool mbEntered = false;
    FingerPointer* mpFingerPointer = nullptr;
};
