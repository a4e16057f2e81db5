#pragma once

#include "UI/KVPopup.h"

#include <functional>
#include <vector>

namespace engine {
class Menu;
}

class FingerPointer;
class KVButton;
class VillageDefinition;

// The village portal's shop (popup type 29): a card for the portal worker and, while the village
// has rolled one, a card for its tools booster. It checks the price and hands the purchase on to
// the village scene by events.
class PortalPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypePortal;
    static constexpr int kPortalWorker = 2012;
    static constexpr float kCardWidth = 248.0f;
    static constexpr float kCardHeight = 324.0f;
    static constexpr int kCardMenuTag = 101;

    static PortalPopup* create(KVScene* scene, VillageDefinition* village);
    static void Register();

    void SetInteractive(bool interactive) override;

    void BuyPortalWorker();
    void BuyToolsBooster();
    void Close();
    void SuggestBuyingBooster();

    const std::vector<engine::Menu*>& GetCardMenus() const { return mvCardMenus; }
    KVButton* GetBuyButton() const { return mpBuyButton; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }

private:
    explicit PortalPopup(KVScene* scene) : KVPopup(scene, kType) {}
    bool init(VillageDefinition* village);
    engine::Node* CreateOfferCard(const char* titleKey, engine::Node* picture, const char* textKey, int currency,
                                  int price, const std::function<void()>& action);

    engine::Menu* mpCloseMenu = nullptr;    // children of the tree
    std::vector<engine::Menu*> mvCardMenus; // children of the cards
    VillageDefinition* mpVillageDef = nullptr;
    KVButton* mpBuyButton = nullptr;
    FingerPointer* mpFingerPointer = nullptr;
};
