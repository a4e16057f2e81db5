#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/TableCell.h"

#include "extension/TableView.h"
#include "extension/TableViewDataSource.h"
#include "extension/TableViewDelegate.h"
#include "scene/Node.h"

#include <vector>

namespace engine {
class EventListenerTouchOneByOne;
}

class InAppDefinition;
class InAppTableCell;

// One category of the in-app shop: its offers in shop order, two cells to a row (a bundle
// fills its row alone), following the store's state. A tap on a price button starts the
// purchase; any tap marks the offer seen.
class InAppsTab : public engine::Node,
                  public engine::extension::TableViewDataSource,
                  public engine::extension::TableViewDelegate,
                  public ITableCellDestructionListener,
                  public MRWEventListener
{
public:
    static constexpr int kCellTag = 111;
    static constexpr int kCellMarkTag = 112;

    static InAppsTab* create(const engine::Size& viewSize, int category);
    ~InAppsTab() override;

    // The offer modes a category lists from the table.
    static std::vector<int> ModesOfCategory(int category);

    void Refresh();
    engine::Vec2 GetContentOffset() const;
    void SetContentOffset(const engine::Vec2& offset);
    void SetTouchEnabled(bool enabled);
    void BuyOffer(InAppDefinition* offer);

    int GetCategory() const { return miCategory; }
    int GetStoreState() const { return miStoreState; }
    const std::vector<InAppDefinition*>& GetOffers() const { return mvOffers; }
    engine::extension::TableView* GetTableView() const { return mpTableView; }
    // The cell of an offer in the rows the table shows now; null when not shown.
    InAppTableCell* FindCell(const InAppDefinition* offer) const;

    engine::Size tableCellSizeAtIndex(engine::extension::TableView* table, std::ptrdiff_t idx) override;
    engine::Size tableCellSize(engine::extension::TableView* table) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t idx) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView* table) override;
    void scrollViewDidScroll(engine::extension::ScrollView*) override {}
    void scrollViewDidZoom(engine::extension::ScrollView*) override {}
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                          const engine::Vec2& point) override;
    void tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                            const engine::Vec2& point) override;
    void tableCellUnhighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                              const engine::Vec2& point) override;
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

private:
    InAppsTab();
    bool init(const engine::Size& viewSize, int category);
    std::size_t FirstOfferOfRow(std::ptrdiff_t row) const;
    std::size_t OffersInRow(std::ptrdiff_t row) const;
    InAppTableCell* CellAt(engine::extension::TableViewCell* row, const engine::Vec2& point) const;
    bool HasBundleFirst() const;

    int miCategory = 5;
    int miStoreState = 5;
    int miDescriptionStyle = 6;
    engine::extension::TableView* mpTableView = nullptr;
    std::vector<InAppDefinition*> mvOffers;
    float mfStorePriceScale = 1.0f;
    float mfRunePriceScale = 1.0f;
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
};
