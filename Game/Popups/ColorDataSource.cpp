/*
 * Splits a flat list of colours into table rows and puts an add button in the first free slot
 * after the last colour while an offered colour key is still locked. The constructor and SetColors
 * both drop null entries and then recompute the button flag; an unlock that happens later shows up
 * only after another call to UpdateMoreColorsFlag. The table takes the row count from
 * tableCellCount and the rows from tableCellAtIndex, and the two must agree on miCellsPerRow. Rows
 * are recycled, so the state of every cell is written again each time.
 */
#include "Popups/ColorDataSource.h"

#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"

#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/InAppDefinition.h"

#include "extension/TableView.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kColourOfferMode = 3;
constexpr int kBundleContent = 4;
constexpr int kColourUnlockEffect = 1;

} // namespace

// Shared by all sources, so a change moves the row breaks of every list: 11 colours fill three
// rows at 5 but two at 6.
int ColorDataSource::miCellsPerRow = 5;

std::vector<int> ColorDataSource::GetColorKeysSoldByOffers()
{
    // A colour offer unlocks, with each of its colour effects, the colours of one key.
    std::vector<int> keys;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return keys;
    for (const auto& entry : config->GetAllInAppDefinitions())
    {
        if (entry.second == nullptr || entry.second->GetMode() != kColourOfferMode)
            continue;
        // For these contents miAmount holds a colour key, not a quantity. The search keeps a key
        // sold by several offers from being listed twice.
        for (const InAppDefinition::Content& content : entry.second->GetContents())
            if (content.miKind == kBundleContent && content.miType == kColourUnlockEffect &&
                std::find(keys.begin(), keys.end(), content.miAmount) == keys.end())
                keys.push_back(content.miAmount);
    }
    return keys;
}

ColorDataSource::ColorDataSource(std::vector<const ColorDefinition*> colors, bool crestList)
    : mvColors(std::move(colors)), mbIsCrestList(crestList)
{
    // tableCellAtIndex dereferences entries unchecked, so code that writes the public mvColors
    // directly must keep nulls out too.
    mvColors.erase(std::remove(mvColors.begin(), mvColors.end(), nullptr), mvColors.end());
    UpdateMoreColorsFlag();
}

void ColorDataSource::SetColors(std::vector<const ColorDefinition*> colors)
{
    mvColors = std::move(colors);
    mvColors.erase(std::remove(mvColors.begin(), mvColors.end(), nullptr), mvColors.end());
    UpdateMoreColorsFlag();
}

void ColorDataSource::UpdateMoreColorsFlag()
{
    // Cleared first, so the flag stays false when there is no configuration or no key on offer.
    mbHasMoreColors = false;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    // One locked key is enough: with keys 3 and 8 on offer and only 3 unlocked, the flag is set.
    for (const int key : GetColorKeysSoldByOffers())
    {
        const bool offered = mbIsCrestList ? config->IsCoatColorWithKeyUnlocked(key) : config->IsColorWithKeyUnlocked(key);
        if (!offered)
        {
            mbHasMoreColors = true;
            return;
        }
    }
}

engine::Size ColorDataSource::tableCellSize(engine::extension::TableView*)
{
    // Measured on first use and then kept for the life of this source.
    if (!mbCellSizeKnown)
    {
        mCellSize = ColorTableRow::RowSize();
        mbCellSizeKnown = true;
    }
    return mCellSize;
}

std::ptrdiff_t ColorDataSource::tableCellCount(engine::extension::TableView*)
{
    // The lower bound of 1 protects the division below from a zero setting.
    const std::ptrdiff_t perRow = std::max(1, miCellsPerRow);
    const auto count = static_cast<std::ptrdiff_t>(mvColors.size());
    // Rounds up: 12 colours at 5 per row give (12 + 4) / 5 = 3 rows.
    std::ptrdiff_t rows = (count + perRow - 1) / perRow;
    // Full rows leave no slot for the add button, so 10 colours at 5 per row need a third row. An
    // empty list likewise gets one row holding just the button.
    if (count % perRow == 0 && mbHasMoreColors)
        ++rows;
    return rows;
}

engine::extension::TableViewCell* ColorDataSource::tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t index)
{
    const std::ptrdiff_t perRow = std::max(1, miCellsPerRow);
    const auto count = static_cast<std::ptrdiff_t>(mvColors.size());
    // Clamping to the count makes the button-only row an empty range: 10 colours at 5 per row,
    // index 2, give first = end = 10.
    const std::ptrdiff_t first = std::min(count, index * perRow);
    const std::ptrdiff_t end = std::min(count, first + perRow);

    std::ptrdiff_t selected = -1;
    for (std::ptrdiff_t i = first; i < end; ++i)
        if (mvColors[static_cast<std::size_t>(i)]->mColor == mcSelectedColor)
            selected = i - first;

    // The cast yields null both when nothing can be reused and when the reused cell is of another
    // type; either way a new row is created.
    auto* row = dynamic_cast<ColorTableRow*>(table != nullptr ? table->dequeueCell() : nullptr);
    if (row == nullptr)
        row = ColorTableRow::create();
    if (row == nullptr)
        return engine::extension::TableViewCell::create();
    row->setIdx(index);
    row->mbHasAddButton = mbHasMoreColors && index == tableCellCount(table) - 1;

    std::size_t next = 0;
    for (std::ptrdiff_t i = first; i < end && next < row->mvCells.size(); ++i, ++next)
    {
        ColorTableCell* cell = row->mvCells[next];
        cell->initWithColor(mvColors[static_cast<std::size_t>(i)]->mColor);
        cell->setVisible(true);
        // A recycled cell may still be shrunk or marked from its previous use.
        cell->SetPressed(false);
        cell->SetSelected(false);
    }
    // Continues at the slot after the last colour: with 12 colours at 5 per row, the last row has
    // colours in slots 0 and 1 and the button in slot 2.
    if (row->mbHasAddButton && next < row->mvCells.size())
    {
        ColorTableCell* cell = row->mvCells[next++];
        cell->SetShowsAddButton(true);
        cell->setVisible(true);
        cell->SetPressed(false);
        cell->SetSelected(false);
    }
    for (; next < row->mvCells.size(); ++next)
    {
        row->mvCells[next]->SetShowsAddButton(false);
        row->mvCells[next]->SetSelected(false);
        row->mvCells[next]->setVisible(false);
    }
    // Comes last because the loops above clear the mark on every cell.
    if (selected >= 0 && static_cast<std::size_t>(selected) < row->mvCells.size())
        row->mvCells[static_cast<std::size_t>(selected)]->SetSelected(true);
    return row;
}
