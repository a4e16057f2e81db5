/*
 * Adapts the common offer card to a timed boost by extending the step that fills its contents.
 */
#pragma once

#include "Shop/InAppTableCell.h"

// A timed experience boost: its title is the boost's length in hours.
class InAppTableXPCell : public InAppTableCell
{
public:
    static InAppTableXPCell* create(InAppDefinition* offer, const engine::Size& size, int storeState, int descriptionStyle,
                          ITableCellDestructionListener* owner, float priceScale)
    {
        auto* cell = new InAppTableXPCell(owner);
        return Created(cell, cell->init(offer, size, storeState, descriptionStyle, priceScale));
    }

protected:
    explicit InAppTableXPCell(ITableCellDestructionListener* owner) : InAppTableCell(owner) {}
    // Runs the base version first and returns false without adjusting anything if that fails.
    bool FillContents() override;
};
