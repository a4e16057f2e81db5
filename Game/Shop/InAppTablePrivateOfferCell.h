#pragma once

#include "Shop/InAppTableCell.h"

// A personal one-time offer: its main items above the price button's row and, below them, the
// free extra items under their heading. Its size follows how many pictures it shows.
class InAppTablePrivateOfferCell : public InAppTableCell
{
public:
    static InAppTablePrivateOfferCell* create(InAppDefinition* offer, int storeState, int descriptionStyle,
                                              ITableCellDestructionListener* owner, float priceScale);
    // 475 x 350, or 376 x 350 for fewer than two main and three extra pictures.
    static engine::Size SizeFor(const InAppDefinition* offer);

protected:
    explicit InAppTablePrivateOfferCell(ITableCellDestructionListener* owner) : InAppTableCell(owner) {}
    bool FillContents() override;
    void PlaceDescription() override;
};
