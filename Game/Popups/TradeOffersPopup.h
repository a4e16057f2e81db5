#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"

#include "extension/TableViewDataSource.h"
#include "extension/TableViewDelegate.h"
#include "math/Size.h"

#include <map>
#include <vector>

namespace engine {
class Menu;
namespace extension {
class TableView;
}
}

class KVButton;
class TradeOfferCell;
class TradePort;
struct TradeOfferDefinition;

// The offers of a village's trade port (popup type 47), one row each, the port's first offer at
// the bottom. A purchase or a reroll is only asked for here: the village scene settles the
// purchase, the port replaces the offers and tells the list, which then animates: vanished rows
// slide out to the right, kept ones glide to their new rows, new ones slide in from the left.
class TradeOffersPopup : public KVPopup,
                         public MRWEventListener,
                         public engine::extension::TableViewDataSource,
                         public engine::extension::TableViewDelegate
{
public:
    static constexpr KVPopupType kType = KVPopupTypeTradeOffers;
    static constexpr int kBuySound = 171;
    static constexpr int kRefreshActionTag = 112;
    static constexpr int kFirstCellTag = 111;
    static constexpr float kStepDuration = 0.35f;
    static constexpr float kForeignRefreshDelay = 1.15f;

    // `counts` (resource id to amount held) is the village's and outlives the popup. Null
    // without a port.
    static TradeOffersPopup* create(KVScene* scene, TradePort* port, const std::map<int, int>* counts);
    static void Register();
    ~TradeOffersPopup() override;

    void SetInteractive(bool interactive) override;
    void ShowPopup(float duration) override;

    bool CanAffordOffer(const TradeOfferDefinition* offer) const;
    // The running time event's time left, else the offer's whole duration.
    float GetOfferTimeLeft(const TradeOfferDefinition* offer) const;
    // The seconds the list's animation takes: 0 when no row vanished, else three steps.
    float RefreshList();
    void RerollOffers();
    void BuyOffer(TradeOfferCell* cell);

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    engine::Size tableCellSize(engine::extension::TableView* table) override;
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t index) override;
    std::ptrdiff_t tableCellCount(engine::extension::TableView*) override { return 1; }
    void tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                          const engine::Vec2& point) override;
    void tableCellHighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                            const engine::Vec2& point) override;
    void tableCellUnhighlight(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                              const engine::Vec2& point) override;

    bool IsInteractive() const { return mbInteractive; }
    const std::vector<TradeOfferCell*>& GetOfferCells() const { return mvOfferCells; }
    engine::extension::TableView* GetTable() const { return mpTable; }
    KVButton* GetRerollButton() const { return mpRerollButton; }
    engine::Menu* GetMenu() const { return mpMenu; }
    const engine::Size& GetRowSize() const { return mRowSize; }

private:
    explicit TradeOffersPopup(KVScene* scene) : KVPopup(scene, kType) {}
    bool init(TradePort* port, const std::map<int, int>* counts);
    const std::vector<TradeOfferDefinition*>& Offers() const;
    // The rows again, the scroll offset kept.
    void ReloadKeepingOffset();

    bool mbInteractive = true;
    bool mbOwnAction = false;
    TradePort* mpPort = nullptr;                  // the village's
    const std::map<int, int>* mpCounts = nullptr; // the village's
    std::vector<TradeOfferCell*> mvOfferCells;    // retained; reused across reloads
    engine::Size mPopupSize;
    engine::Size mCellSize;
    engine::Size mRowSize;
    engine::Size mInnerSize;
    engine::Menu* mpMenu = nullptr; // children of the tree
    engine::extension::TableView* mpTable = nullptr;
    // The table's one row, made with the popup (retained): the table is never left without it.
    engine::extension::TableViewCell* mpOffersRow = nullptr;
    KVButton* mpRerollButton = nullptr;
};
