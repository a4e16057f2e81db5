#pragma once

#include "extension/TableViewDataSource.h"
#include "math/Size.h"
#include "text/Color3B.h"

#include <vector>

struct ColorDefinition;

// Feeds a colour table: rows of swatches over a list of the configuration's colours, and an
// add-colour button after them while offers still sell colours the player does not have.
class ColorDataSource : public engine::extension::TableViewDataSource
{
public:
    // Read by every colour and crest table when it lays out or counts; the paint popup (5) and
    // the crest chooser (6) set it when they are made.
    static int miCellsPerRow;

    // The unlock keys that colour offers sell, in offer order.
    static std::vector<int> GetColorKeysSoldByOffers();

    ColorDataSource(std::vector<const ColorDefinition*> colors, bool crestList);

    void SetColors(std::vector<const ColorDefinition*> colors);
    void UpdateMoreColorsFlag();

    engine::Size tableCellSize(engine::extension::TableView* table) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t index) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView* table) override;

    std::vector<const ColorDefinition*> mvColors; // Config's records
    engine::Color3B mcSelectedColor{0, 0, 0};
    bool mbHasMoreColors = false;
    bool mbIsCrestList = false;

private:
    engine::Size mCellSize;
    bool mbCellSizeKnown = false;
};
