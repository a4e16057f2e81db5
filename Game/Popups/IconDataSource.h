#pragma once

#include "extension/TableViewDataSource.h"
#include "math/Size.h"

#include <vector>

struct CrestDefinition;

// Feeds the crest chooser's table with every crest of the configuration, in their order.
class IconDataSource : public engine::extension::TableViewDataSource
{
public:
    IconDataSource();

    engine::Size tableCellSize(engine::extension::TableView* table) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t index) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView* table) override;

    const CrestDefinition* mpSelectedCrest = nullptr; // Config's
    std::vector<const CrestDefinition*> mvCrests;     // Config's

private:
    engine::Size mCellSize;
    bool mbCellSizeKnown = false;
};
