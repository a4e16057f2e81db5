#pragma once

#include "Shop/InAppTableCell.h"

// A bundle: one icon per picture, each with the amount of its content, and a wide description.
class InAppTableBundleCell : public InAppTableCell
{
public:
    static InAppTableBundleCell* create(InAppDefinition* offer, const engine::Size& size, int storeState, int descriptionStyle,
                          ITableCellDestructionListener* owner, float priceScale)
    {
        auto* cell = new InAppTableBundleCell(owner);
        return Created(cell, cell->init(offer, size, storeState, descriptionStyle, priceScale));
    }

protected:
    explicit InAppTableBundleCell(ITableCellDestructionListener* owner) : InAppTableCell(owner) {}
    bool FillContents() override;
    void PlaceDescription() override;
};
