#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/TableCell.h"

#include "math/Vec2.h"

#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class EntityBubble;
class InAppDefinition;
class KVScaleBar;

// One in-app offer drawn as a framed tile: its contents on the left, title and description,
// a discount or a badge, the old price of a discounted offer and a price button that follows
// the store's state. It buys nothing itself: its owner asks where it was touched. Store state 4
// builds the preview without a price button (the purchase confirmation shows that one).
class InAppTableCell : public TableCell, public MRWEventListener
{
public:
    static constexpr int kIconBackgroundTag = 1111;
    static constexpr int kButtonContentTag = 1112;
    static constexpr int kFirstContentTag = 1113;
    static constexpr float kPriceButtonWidth = 182.0f;

    static InAppTableCell* create(InAppDefinition* offer, const engine::Size& size, int storeState,
                                  int descriptionStyle, ITableCellDestructionListener* owner, float priceScale);
    ~InAppTableCell() override;

    void SetSelected(bool) override {}
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // Points in the parent's space. Began: press feedback; both answer whether the press is on
    // the price button of an offer that can be bought.
    bool onTouchBegan(const engine::Vec2& point);
    bool onTouchEnded(const engine::Vec2& point);
    bool IsTouchOnButton(const engine::Vec2& point) const;
    void RefreshStoreState(int storeState);

    InAppDefinition* GetOffer() const { return mpOffer; }
    int GetDescriptionStyle() const { return miDescriptionStyle; }
    KVScaleBar* GetPriceButton() const { return mpPriceButton; }
    engine::Node* GetContents() const { return mpContents; }
    engine::Node* GetOldPrice() const { return mpOldPrice; }
    engine::Label* GetTitle() const { return mpTitle; }
    engine::Label* GetDescription() const { return mpDescription; }
    EntityBubble* GetBubble() const { return mpBubble; }
    // The text the price button shows now; empty while it shows none.
    std::string GetPriceButtonText() const;

    // The price label of the cells: a label with an optional icon after it, 62 high.
    static engine::Node* CreatePriceLabel(const std::string& text, int fontStyle, const engine::Color3B& color,
                                          const std::string& iconName, float labelScale, float iconScale);

protected:
    InAppTableCell(ITableCellDestructionListener* owner) : TableCell(owner) {}

    bool init(InAppDefinition* offer, const engine::Size& size, int storeState, int descriptionStyle, float priceScale);
    virtual bool FillContents();
    virtual engine::Node* CreateContentIcon(const std::string& iconName);
    // Where the contents' description stands; the kinds with wide descriptions move it.
    virtual void PlaceDescription() {}

    bool InitLayout(int storeState);
    bool InitPreviewLayout();
    engine::Node* CreateButtonContent(int storeState);
    engine::Node* CreateLoadingAnimation();
    void BuildDiscount(engine::Node*& badge);
    void PlaceOldPrice();
    void ShowBubble(const std::string& titleKey, const std::string& textKey, const engine::Vec2& worldPoint);
    void RemoveBubble();
    bool IsOwned() const;
    bool IsDescriptionOnly() const;
    static engine::Size FrameSize(const std::string& name);
    static float GlowScale(const engine::Sprite* glow, float cellHeight);

    template <class Cell>
    static Cell* Created(Cell* cell, bool initialised)
    {
        if (!initialised)
        {
            delete cell;
            return nullptr;
        }
        cell->autorelease();
        return cell;
    }

    bool mbPreview = false;
    float mfPriceScale = 1.0f;
    int miDescriptionStyle = 6;
    InAppDefinition* mpOffer = nullptr;
    engine::Node* mpContents = nullptr;
    engine::Sprite* mpGlow = nullptr;
    engine::Label* mpTitle = nullptr;
    engine::Label* mpDescription = nullptr;
    KVScaleBar* mpPriceButton = nullptr;
    engine::Node* mpOldPrice = nullptr; // retained
    EntityBubble* mpBubble = nullptr;
    int miStoreState = 5;
};
