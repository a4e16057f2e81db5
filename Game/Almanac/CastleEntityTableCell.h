#pragma once

#include "UI/TableCell.h"

class CastleEntityDefinition;
class KVScale9Node;
class LandDefinition;

// One castle item or land decoration in the shop: its picture (a blueprint when it is built from
// resources) on a card, with its price.
class CastleEntityTableCell : public TableCell
{
public:
    static constexpr int kPictureTag = 1235;
    static constexpr int kPriceTag = 1237;

    static CastleEntityTableCell* create(LandDefinition* land, const engine::Size& size,
                                         ITableCellDestructionListener* owner);

    // Shows the item in place of the one shown before; null empties the card.
    void Setup(CastleEntityDefinition* castle);
    void SetSelected(bool selected) override;
    CastleEntityDefinition* GetCastle() const { return mpCastle; }

private:
    explicit CastleEntityTableCell(ITableCellDestructionListener* owner) : TableCell(owner) {}
    bool init(LandDefinition* land, const engine::Size& size);

    LandDefinition* mpLand = nullptr;           // not owned
    CastleEntityDefinition* mpCastle = nullptr; // not owned
    KVScale9Node* mpCard = nullptr;             // a child
};
