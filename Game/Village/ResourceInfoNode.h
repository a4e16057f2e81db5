#pragma once

#include "UI/InfoNode.h"

#include "UI/KVButton.h"

namespace engine {
class Event;
class Label;
class Menu;
class Sprite;
class Touch;
}

class KVCounter;
class KVGUIBackground;
class ResourceDefinition;
class VillageDefinition;

// The shop's panel for one resource of the village: its name, picture and stock, selling and
// buying one unit where the village allows them, and while the kingdom's castle order still
// needs the resource, how much it needs and a button that sends what the village can give.
// Selling, buying and sending are the shop's, run through the three callbacks.
class ResourceInfoNode : public InfoNode
{
public:
    static ResourceInfoNode* create(VillageDefinition* village, ResourceDefinition* resource,
                                    const KVButton::Callback& sellCallback, const KVButton::Callback& buyCallback,
                                    const KVButton::Callback& sendCallback, const engine::Size& size);
    // The village keeps no trade switches yet: `create` offers both; this names them.
    static ResourceInfoNode* createWithTrade(VillageDefinition* village, ResourceDefinition* resource,
                                             const KVButton::Callback& sellCallback,
                                             const KVButton::Callback& buyCallback,
                                             const KVButton::Callback& sendCallback, const engine::Size& size,
                                             bool sellingAllowed, bool buyingAllowed);

    void SetEntity(BaseEntity* entity) override;
    void SetInteractive(bool interactive) override;
    void Refresh() override;
    void OnFirstButtonPressed() override {}
    void OnSecondButtonPressed() override {}
    // The buy price and the coin; empty without a resource.
    engine::Node* CreatePriceContent() override;
    // The sell price after a "+" and the coin; empty without a resource.
    engine::Node* CreateSellContent();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    ResourceDefinition* GetResource() const { return mpResource; }
    KVButton* GetSellButton() const { return mpSellButton; }
    KVButton* GetBuyButton() const { return mpBuyButton; }
    KVButton* GetSendButton() const { return mpSendButton; }
    engine::Label* GetTitle() const { return mpTitle; }
    engine::Label* GetSellLabel() const { return mpSellLabel; }
    engine::Label* GetBuyLabel() const { return mpBuyLabel; }
    engine::Label* GetSendHeading() const { return mpSendHeading; }
    engine::Sprite* GetCastleIcon() const { return mpCastleIcon; }
    engine::Node* GetCastleNeed() const { return mpCastleNeed; }
    KVCounter* GetStockCounter() const { return mpStockCounter; }
    engine::Sprite* GetPicture() const { return mpPicture; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    engine::Menu* GetMenu() const { return mpOwnMenu; }
    engine::Node* GetTooltip() const { return mpTooltip; }
    bool DoesCastleWantIt() const { return mbCastleWantsIt; }

private:
    ResourceInfoNode() = default;
    bool init(VillageDefinition* village, ResourceDefinition* resource, const KVButton::Callback& sellCallback,
              const KVButton::Callback& buyCallback, const KVButton::Callback& sendCallback, const engine::Size& size);
    engine::Node* PriceContent(const std::string& text) const;
    void LayOut();

    ResourceDefinition* mpResource = nullptr; // not owned
    VillageDefinition* mpVillage = nullptr;   // not owned
    // Children of the panel, its menu or its background.
    engine::Menu* mpOwnMenu = nullptr;
    KVButton* mpSellButton = nullptr;
    KVButton* mpBuyButton = nullptr;
    KVButton* mpSendButton = nullptr;
    engine::Label* mpTitle = nullptr;
    engine::Label* mpSellLabel = nullptr;
    engine::Label* mpBuyLabel = nullptr;
    engine::Label* mpSendHeading = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::Sprite* mpCastleIcon = nullptr;
    engine::Node* mpCastleNeed = nullptr;
    KVCounter* mpStockCounter = nullptr;
    engine::Sprite* mpPicture = nullptr;
    bool mbCastleWantsIt = false;
    bool mbSellingAllowed = true;
    bool mbBuyingAllowed = true;
    engine::Node* mpTooltip = nullptr;
    KVButton::Callback mSendCallback;
};
