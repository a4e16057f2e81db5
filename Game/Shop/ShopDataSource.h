#pragma once

#include "Almanac/EntityTableCell.h"
#include "UI/TableCell.h"

#include "extension/TableViewDataSource.h"

#include <cstdint>
#include <vector>

class CastleEntityDefinition;
class EntityDefinition;
class LandDefinition;
class ResourceDefinition;
class VillageDefinition;

// The game shop's lists and the rows of its table. Each refill copies the list into the vector
// of its mode; the other vectors keep what they had.
class ShopDataSource : public engine::extension::TableViewDataSource,
                       public ITableCellDestructionListener,
                       public EntityTableCellListener
{
public:
    static constexpr std::int64_t kNoHighlight = 2147483647;

    ShopDataSource(VillageDefinition* village, LandDefinition* land) : mpVillageDefinition(village), mpLand(land) {}
    ~ShopDataSource() override = default;

    engine::Size tableCellSizeAtIndex(engine::extension::TableView* table, std::ptrdiff_t idx) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table,
                                                       std::ptrdiff_t idx) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView* table) override;

    virtual void OnTableCellRemoved(engine::Node* cell);
    void OnTableCellDestroyed(TableCell* cell) override;
    void OnEntityTableCellDestroyed(EntityTableCell* cell) override;

    // Stores the highlighted item and moves the highlight to `cell` when it is shown.
    void SetHighlighted(long index, engine::Node* cell);

    void SetEntities(int mode, const std::vector<EntityDefinition*>& entities);
    void SetResources(const std::vector<ResourceDefinition*>& resources);
    void SetCastleItems(const std::vector<CastleEntityDefinition*>& castleItems);

    int GetMode() const { return meMode; }
    // The number of items of the current list.
    std::size_t GetItemCount() const;
    std::int64_t GetHighlightedIndex() const { return miHighlightedIndex; }
    engine::Node* GetHighlightedCell() const { return mpHighlightedCell; }
    const std::vector<EntityDefinition*>& GetEntities() const { return mvEntities; }
    const std::vector<ResourceDefinition*>& GetResources() const { return mvResources; }
    const std::vector<CastleEntityDefinition*>& GetCastleItems() const { return mvCastleItems; }

private:
    void Refilled(int mode);

    int meMode = 0;
    std::int64_t miHighlightedIndex = kNoHighlight;
    engine::Node* mpHighlightedCell = nullptr; // a card of a row of the table, or null
    VillageDefinition* mpVillageDefinition;    // not owned
    LandDefinition* mpLand;                    // not owned
    std::vector<ResourceDefinition*> mvResources;
    std::vector<EntityDefinition*> mvEntities;
    std::vector<CastleEntityDefinition*> mvCastleItems;
};
