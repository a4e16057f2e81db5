#pragma once

#include "extension/TableViewCell.h"

#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}

class CastleEntityDefinition;
class EntityDefinition;
class ITableCellDestructionListener;
class LandDefinition;
class PuzzleToResourceBubble;
class ResourceDefinition;
class VillageDefinition;

// One row of the game shop's table: three cards side by side (five in the market). A recycled
// row rebuilds its cards only when the kind of list changes, otherwise it refills them. Market
// rows show, while a card is held, how many pieces make one unit of its resource.
class ShopTableRow : public engine::extension::TableViewCell
{
public:
    static constexpr int kFirstCellTag = 1111;
    static constexpr int kBubbleZOrder = 42;
    static constexpr float kBubbleDragLimit = 10.0f;

    static ShopTableRow* create(long idx, VillageDefinition* village, LandDefinition* land,
                                ITableCellDestructionListener* cellListener);
    ~ShopTableRow() override;

    // Cards per row of a mode: 5 in the market (4), 3 otherwise.
    static int getMaxCellsCount(int mode);
    static engine::Size GetRowSize(int mode, long idx);
    static engine::Size GetCellSize(int mode);
    // Switches a card's highlight, whichever kind of card it is.
    static void SetCellHighlighted(engine::Node* cell, bool highlighted);

    void SetMode(int mode);
    void setEntityData(const std::vector<EntityDefinition*>& items);
    void SetResourceData(const std::vector<ResourceDefinition*>& items);
    void SetCastleData(const std::vector<CastleEntityDefinition*>& items);
    // Market rows only; other rows ignore it.
    void SetTouchEnabled(bool enabled);

    bool OnTouchBegan(engine::Touch* touch, engine::Event* event);
    void OnTouchMoved(engine::Touch* touch, engine::Event* event);
    void OnTouchEnded(engine::Touch* touch, engine::Event* event);

    int GetMode() const { return meMode; }
    const std::vector<engine::Node*>& GetCells() const { return mvCells; }
    PuzzleToResourceBubble* GetBubble() const { return mpBubble; }
    bool IsTouchEnabled() const { return mpTouchListener != nullptr; }
    // The data source is going: neither the row nor its cards may call it again.
    void ForgetOwner();

private:
    ShopTableRow() = default;
    void RemoveBubble();
    // Tells the data source (when `tellOwner`) that the cards go, and stops them reporting.
    void DetachCells(bool tellOwner);

    int meMode = 0;
    std::vector<engine::Node*> mvCells;                      // children of the row
    ITableCellDestructionListener* mpCellListener = nullptr; // the data source
    VillageDefinition* mpVillageDefinition = nullptr;        // not owned
    LandDefinition* mpLand = nullptr;                        // not owned
    PuzzleToResourceBubble* mpBubble = nullptr;              // a child of the running scene while shown
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr; // the dispatcher's
    float mfDragDistance = 0.0f;
};
