#pragma once

#include "Shop/InAppTableCell.h"

// An offer that grants an action (a visit, a rating, a restore) rather than amounts.
class InAppTableNonRewardCell : public InAppTableCell
{
public:
    static InAppTableNonRewardCell* create(InAppDefinition* offer, const engine::Size& size, int storeState, int descriptionStyle,
                          ITableCellDestructionListener* owner, float priceScale)
    {
        auto* cell = new InAppTableNonRewardCell(owner);
        return Created(cell, cell->init(offer, size, storeState, descriptionStyle, priceScale));
    }

protected:
    explicit InAppTableNonRewardCell(ITableCellDestructionListener* owner) : InAppTableCell(owner) {}
    bool FillContents() override;
    void PlaceDescription() override;
};
