#pragma once

#include "UI/TableCell.h"

class KVScale9Node;
class ResourceDefinition;
class VillageDefinition;

// One resource in the shop's market: its icon on a card with the village's stock as a badge.
class ResourceEntityTableCell : public TableCell
{
public:
    static constexpr int kPictureTag = 1235;
    static constexpr int kCountBadgeTag = 1234;

    // `shopStyle` adds the stock badge the market shows.
    static ResourceEntityTableCell* create(VillageDefinition* village, const engine::Size& size, bool shopStyle,
                                           ITableCellDestructionListener* owner);

    // Shows the resource in place of the one shown before; null empties the card.
    void Setup(ResourceDefinition* resource);
    void SetSelected(bool selected) override;
    ResourceDefinition* GetResource() const { return mpResource; }

private:
    explicit ResourceEntityTableCell(ITableCellDestructionListener* owner) : TableCell(owner) {}
    bool init(VillageDefinition* village, const engine::Size& size, bool shopStyle);

    VillageDefinition* mpVillage = nullptr;   // not owned
    ResourceDefinition* mpResource = nullptr; // not owned
    KVScale9Node* mpCard = nullptr;           // a child
    bool mbShopStyle = false;
};
