#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

namespace engine {
class Label;
class Menu;
} // namespace engine

namespace SamAnim {
class SamAnimNode;
}

class InAppDefinition;
class InAppTableCell;

// One offer on its own (popup type 38): a title, the offer's cell and, for a one-time private
// offer, a ribbon with animated ends. Its price button buys the offer; the popup closes when
// the profile reports the offer bought. Leaving a one-time offer asks first.
class SpecialOfferPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeSpecialOffer;

    static SpecialOfferPopup* create(KVScene* scene, InAppDefinition* offer, bool noCloseButton);
    static void Register();
    ~SpecialOfferPopup() override;

    void ShowPopup(float duration) override;
    void SetInteractive(bool interactive) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    void CloseCallback();
    // Starts the purchase of the offer; the price button's answer once the purchase is allowed.
    void Buy();

    // The scale that fits a price text into the cells' price button.
    static float FitPriceScale(const std::string& priceText);

    InAppDefinition* GetOffer() const { return mpOffer; }
    InAppTableCell* GetCell() const { return mpCell; }
    int GetStoreState() const { return miStoreState; }
    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Label* GetTitle() const { return mpTitle; }

private:
    explicit SpecialOfferPopup(KVScene* scene);
    bool init(InAppDefinition* offer, bool noCloseButton);
    // The touch in the popup's space.
    engine::Vec2 TouchPoint(engine::Touch* touch) const;

    int miStoreState = 5;
    InAppDefinition* mpOffer = nullptr;
    InAppTableCell* mpCell = nullptr;
    engine::Menu* mpMenu = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonEnd = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonEnd = nullptr;
    engine::Label* mpTitle = nullptr;
};
