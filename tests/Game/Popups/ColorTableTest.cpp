/*
 * Checks how the colour data source lays colours out in rows of five, where it puts the add-colour
 * button, and which cell gets the selection border. Rows are turned into short strings by
 * Describe, so a whole row is compared at once. The first test asks the source for rows directly,
 * the second goes through a real table to see rows being reused after a reload. The colours belong
 * to the fixture, and the sources only get pointers to them.
 */
#include "PopupStage.h"

#include "Config/ColorDefinition.h"
#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"

#include "extension/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class ColorTableTest : public PopupStage
{
protected:
    void SetUp() override
    {
        PopupStage::SetUp();
        // A static member, shared by all sources, so it is set before each test; the expected row
        // strings and the width below rest on the five.
        ColorDataSource::miCellsPerRow = 5;
        for (int i = 0; i < 12; ++i)
        {
            auto colour = std::make_unique<ColorDefinition>();
            colour->miId = i + 1;
            // Red runs from 0 to 220 in steps of 20, so no two colours are equal and a selected
            // colour matches exactly one cell.
            colour->mColor = engine::Color3B(static_cast<std::uint8_t>(20 * i), 100, 200);
            _records.push_back(std::move(colour));
        }
    }

    // The first count records, as pointers that stay valid as long as the fixture. The count must
    // not exceed the 12 records made in SetUp.
    std::vector<const ColorDefinition*> Colours(std::size_t count) const
    {
        std::vector<const ColorDefinition*> list;
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(_records[i].get());
        return list;
    }

    // What a row shows: "c" a colour, "+" the add-colour button, "." a hidden cell; "*" marks a border.
    static std::string Describe(ColorTableRow* row)
    {
        std::string shown;
        for (ColorTableCell* cell : row->mvCells)
        {
            // Visibility is tested first, so a hidden cell reads as "." even if it still holds a
            // button or a colour.
            shown += !cell->isVisible() ? '.' : cell->ShowsAddButton() ? '+' : 'c';
            if (cell->IsSelected())
                shown += '*';
        }
        return shown;
    }

    std::vector<std::unique_ptr<ColorDefinition>> _records;
};

// The button takes one cell after the last colour, and rows are rounded up: 10 colours and the
// button are 11 cells and need 3 rows, 7 and the button are 8 cells in 2 rows. Without colours the
// button alone still makes a row.
TEST_F(ColorTableTest, RowsCountAndTheAddButtonFollowTheColoursForSale)
{
    struct Case
    {
        std::size_t colours;
        bool forSale;
        std::vector<std::string> rows;
    } cases[] = {
        {10, true, {"ccccc", "ccccc", "+...."}},
        {7, true, {"ccccc", "cc+.."}},
        {0, true, {"+...."}},
        {10, false, {"ccccc", "ccccc"}},
        {5, false, {"ccccc"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, for sale " + std::to_string(c.forSale));
        ColorDataSource source(Colours(c.colours), false);
        source.mbHasMoreColors = c.forSale;
        ASSERT_EQ(source.tableCellCount(nullptr), static_cast<std::ptrdiff_t>(c.rows.size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r)
        {
            auto* row = dynamic_cast<ColorTableRow*>(source.tableCellAtIndex(nullptr, static_cast<std::ptrdiff_t>(r)));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(Describe(row), c.rows[r]) << "row " << r;
        }
    }
    ColorDataSource source(Colours(1), false);
    EXPECT_FLOAT_EQ(source.tableCellSize(nullptr).width, 15 + 70 * 5);
    EXPECT_FLOAT_EQ(source.tableCellSize(nullptr).height, 75);
}

TEST_F(ColorTableTest, SelectionBordersAndRecycledRowsKeepNothingOfBefore)
{
    ColorDataSource source(Colours(7), false);
    source.mbHasMoreColors = true;
    // The seventh colour, so the second cell of the second row, with the button right after it.
    source.mcSelectedColor = _records[6]->mColor;
    // Both rows of 75 fit into the height of 217, so the table holds a cell for each of them.
    engine::extension::TableView* table = engine::extension::TableView::create(&source, engine::Size(386, 217));
    _scene->addChild(table);
    table->reloadData();
    auto* second = dynamic_cast<ColorTableRow*>(table->cellAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Describe(second), "cc*+..");

    // A colour not in the list shows no border, and a reloaded table reuses its rows clean.
    source.mcSelectedColor = engine::Color3B(1, 2, 3);
    source.SetColors(Colours(3));
    source.mbHasMoreColors = false;
    table->reloadData();
    auto* first = dynamic_cast<ColorTableRow*>(table->cellAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Describe(first), "ccc..");
    // Describe shows the two hidden cells as "." whatever they hold, so a button left over from
    // the earlier content has to be looked for here.
    for (ColorTableCell* cell : first->mvCells)
        EXPECT_EQ(cell->GetAddButton(), nullptr);
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    // The scene outlives the local source the table points at, so the table leaves the scene
    // first.
    table->removeFromParent();
}

} // namespace
