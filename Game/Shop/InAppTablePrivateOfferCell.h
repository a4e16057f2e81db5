#pragma once

#include "Shop/InAppTableCell.h"

#include <vector>

// A personal one-time offer, one column: its description across the top, its main items in the
// middle, the free extra items under their heading and the price button at the foot (beside the
// main items when there are extras). Its size follows how many pictures it shows.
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

private:
    std::vector<engine::Node*> mvMainIcons; // children of the contents node
    float mfMainRowBottom = 0;              // the foot of the main items' room
    bool mbPriceBesideItems = false;        // under extras the price shares the main items' row
};
