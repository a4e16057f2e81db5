/*
 * Lists the offers of one shop category in a scrolling table and starts the purchase when a price
 * button is tapped. init gathers the offers from the profile into mvOffers and sorts them before
 * the table exists, because the table asks this class for its rows. Rows hold a single bundle or
 * up to two ordinary cards, and drawing and touch handling share the same row arithmetic to get
 * from a row to its offers. Refresh settles common text sizes for the cards and then reloads the
 * table. A purchase locks the surrounding popup before the store call is made.
 */
#include "Shop/InAppsTab.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/PulsateScale.h"
#include "Online/InApp.h"
#include "Online/InAppStoreState.h"
#include "Progress/Profile.h"
#include "Shop/InAppTableBundleCell.h"
#include "Shop/InAppTableCell.h"
#include "Shop/InAppTableNonRewardCell.h"
#include "Shop/InAppTableXPCell.h"
#include "UI/GUIHelper.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/LoadingPopupData.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "extension/TableViewCell.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>

namespace {

const engine::Size kRowSize(746, 151);
// The widest a price may be drawn, 177 units; Refresh shrinks prices down to this.
constexpr float kPriceFit = 182.0f - 5.0f;

engine::EventDispatcher* dispatcher()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getEventDispatcher() : nullptr;
}

// The mode selects the cell class and whether the card takes part in the list's shared description
// style: modes 3, 7 to 9 and 11 to 13 get listStyle, the rest a fixed 6. A bundle fills the row's
// width, the others half of it. Any mode without a case gives null, which the caller must expect.
InAppTableCell* createCell(InAppDefinition* offer, int storeState, int listStyle, float priceScale)
{
    const engine::Size half(366, 144);
    switch (offer->GetMode())
    {
    case 4: return InAppTableBundleCell::create(offer, engine::Size(739, 144), storeState, 6, nullptr, priceScale);
    case 7:
    case 8:
    case 9: return InAppTableNonRewardCell::create(offer, half, storeState, listStyle, nullptr, priceScale);
    case 11:
    case 12: return InAppTableXPCell::create(offer, half, storeState, listStyle, nullptr, priceScale);
    case 1:
    case 2:
    case 5:
    case 6: return InAppTableCell::create(offer, half, storeState, 6, nullptr, priceScale);
    case 3:
    case 13: return InAppTableCell::create(offer, half, storeState, listStyle, nullptr, priceScale);
    default: return nullptr;
    }
}

} // namespace

InAppsTab::InAppsTab()
{
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

// The listener calls back on behalf of this node, so it is taken out of the dispatcher together
// with it.
InAppsTab::~InAppsTab()
{
    unregisterFromAllEvents(this);
    if (mpTouchListener != nullptr)
        if (engine::EventDispatcher* events = dispatcher())
            events->removeListener(mpTouchListener);
}

void InAppsTab::RegisterEvents()
{
    registerForEvent(this, kMRWEventStoreStateChanged);
    registerForEvent(this, kMRWEventRefreshInAppTab);
}

bool InAppsTab::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventStoreStateChanged)
    {
        // Only the number is stored. Cells receive the state when they are created, so those
        // already built keep the old one until their row is built again.
        if (auto* state = dynamic_cast<const MRWEventData<InAppStoreState>*>(event.GetData()))
            miStoreState = state->GetValue();
    }
    else if (event.GetType() == kMRWEventRefreshInAppTab)
        Refresh();
    return false;
}

// The returned tab is autoreleased, so the caller has to add it to a parent or retain it to keep
// it. A failed init gives null.
InAppsTab* InAppsTab::create(const engine::Size& viewSize, int category)
{
    auto* tab = new InAppsTab();
    if (!tab->init(viewSize, category))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// Mode 4 is absent from category 3 because the bundle is taken from the profile's current one
// instead. An unknown category has no modes and gives an empty list.
std::vector<int> InAppsTab::ModesOfCategory(int category)
{
    switch (category)
    {
    case 1: return {1};
    case 2: return {2};
    case 3: return {3, 5, 6, 7, 8, 9, 13};
    case 4: return {11};
    default: return {};
    }
}

bool InAppsTab::init(const engine::Size& viewSize, int category)
{
    // No size of its own: placed by its origin, whatever its anchor.
    if (!engine::Node::init())
        return false;
    mpTouchListener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that the listener would not be told when the touch
    // ends, and the bubbles would stay.
    mpTouchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    mpTouchListener->onTouchEnded = [](engine::Touch*, engine::Event*) {
        postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
    };
    if (engine::EventDispatcher* events = dispatcher())
        events->addListenerForNode(mpTouchListener, this);

    miCategory = category;
    const std::vector<int> modes = ModesOfCategory(category);
    Profile* profile = Profile::GetInstance();
    std::vector<InAppDefinition*> oneTime;
    bool listsStoreProduct = false;
    if (profile != nullptr)
        for (InAppDefinition* offer : profile->GetCurrentOffers())
        {
            const int mode = offer->GetMode();
            // Skips what is unavailable or belongs to another category. Bundles are left out too,
            // as mpCurrentBundle is added separately below.
            if (!offer->IsAvailable() || mode == 4 || std::find(modes.begin(), modes.end(), mode) == modes.end())
                continue;
            // Modes 5 to 8 are set aside, since at most one of these offers may appear in the
            // list.
            if (mode >= 5 && mode <= 8)
                oneTime.push_back(offer);
            else
            {
                mvOffers.push_back(offer);
                listsStoreProduct = listsStoreProduct || offer->IsStoreProduct();
            }
        }
    const auto byPosition = [](const InAppDefinition* a, const InAppDefinition* b) {
        return a->GetShopPosition() < b->GetShopPosition();
    };
    if (category == 3 && profile != nullptr && profile->mpCurrentBundle != nullptr)
        mvOffers.push_back(profile->mpCurrentBundle);
    if (!oneTime.empty() && profile != nullptr)
    {
        // Sorted by position first, so that if two offers share a mode, find_if picks the one with
        // the lower shop position.
        std::sort(oneTime.begin(), oneTime.end(), byPosition);
        // The four flags stand for modes 5 to 8 in order, and the first unset one decides. With
        // only flag 0 set, i = 0 is skipped and i = 1 looks for mode 6. The loop ends there even
        // if no such offer is found, so a later offer never jumps ahead of an earlier one.
        for (int i = 0; i < 4; ++i)
        {
            if (profile->InAppOneTimeOffers[static_cast<std::size_t>(i)])
                continue;
            const auto found = std::find_if(oneTime.begin(), oneTime.end(),
                                            [i](const InAppDefinition* offer) { return offer->GetMode() == 5 + i; });
            if (found != oneTime.end())
                mvOffers.push_back(*found);
            break;
        }
    }
    // Stable, so equal positions keep the table's order; a bundle leads its list, as the rows
    // expect it to.
    std::stable_sort(mvOffers.begin(), mvOffers.end(), [&byPosition](const InAppDefinition* a, const InAppDefinition* b) {
        if ((a->GetMode() == 4) != (b->GetMode() == 4))
            return a->GetMode() == 4;
        return byPosition(a, b);
    });

    InApp::InitializeInApps(listsStoreProduct, nullptr);

    // The table uses this object as its data source, so mvOffers must be complete and in its final
    // order by now.
    mpTableView = engine::extension::TableView::create(this, viewSize);
    mpTableView->setDelegate(this);
    mpTableView->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    mpTableView->setPosition(engine::Vec2(13, 0));
    addChild(mpTableView);
    // Refresh does nothing without a table, so it comes last; it fits the price sizes before
    // loading the rows.
    Refresh();
    return true;
}

bool InAppsTab::HasBundleFirst() const
{
    return miCategory == 3 && !mvOffers.empty() && mvOffers.front()->GetMode() == 4;
}

// Counts forward from the top, one offer for a bundle and two for any other row. With a bundle and
// five cards, rows 0 to 3 start at offers 0, 1, 3 and 5. This holds only while a bundle leads the
// list: one further down could be stepped over as the second card of a pair. The result may pass
// the end of the list, so callers check it.
std::size_t InAppsTab::FirstOfferOfRow(std::ptrdiff_t row) const
{
    std::size_t offer = 0;
    for (std::ptrdiff_t r = 0; r < row && offer < mvOffers.size(); ++r)
        offer += mvOffers[offer]->GetMode() == 4 ? 1 : 2;
    return offer;
}

// Gives 0 past the end, 1 for a bundle or a last card without a partner, and otherwise 2.
std::size_t InAppsTab::OffersInRow(std::ptrdiff_t row) const
{
    const std::size_t first = FirstOfferOfRow(row);
    if (first >= mvOffers.size())
        return 0;
    if (mvOffers[first]->GetMode() == 4)
        return 1;
    // A bundle never shares a row.
    if (first + 1 < mvOffers.size() && mvOffers[first + 1]->GetMode() != 4)
        return 2;
    return 1;
}

engine::Size InAppsTab::tableCellSize(engine::extension::TableView*)
{
    return kRowSize;
}

engine::Size InAppsTab::tableCellSizeAtIndex(engine::extension::TableView*, std::ptrdiff_t idx)
{
    engine::Size size = kRowSize;
    if (idx == 0)
        // Room above the first cards for the discount badges on their corners.
        size.height += HasBundleFirst() ? 50 : 20;
    return size;
}

// Adds up the rows' own counts until the offers run out: a bundle and five cards make 1 + 2 + 2 +
// 1, which is four rows.
std::ptrdiff_t InAppsTab::tableCellCount(engine::extension::TableView*)
{
    std::ptrdiff_t rows = 0;
    for (std::size_t offer = 0; offer < mvOffers.size(); ++rows)
        offer += OffersInRow(rows);
    return rows;
}

engine::extension::TableViewCell* InAppsTab::tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t idx)
{
    engine::extension::TableViewCell* row = table->dequeueCell();
    // A reused row still holds the cards of its former place, so they are removed and new ones are
    // made; only the row itself is recycled.
    if (row != nullptr)
        row->removeAllChildrenWithCleanup(true);
    else
        row = engine::extension::TableViewCell::create();
    row->setIdx(idx);
    const std::size_t first = FirstOfferOfRow(idx);
    const std::size_t count = OffersInRow(idx);
    const Profile* profile = Profile::GetInstance();
    for (std::size_t j = 0; j < count; ++j)
    {
        InAppDefinition* offer = mvOffers[first + j];
        InAppTableCell* cell = createCell(offer, miStoreState, miDescriptionStyle,
                                          offer->IsStoreProduct() ? mfStorePriceScale : mfRunePriceScale);
        if (cell == nullptr)
            continue;
        float y = 3.5f;
        if (idx == 0 && HasBundleFirst() && offer->GetMode() == 4)
        {
            // The bundle sits 40 units higher than other cards to make room beneath it for the two
            // decorations; the first row's extra height of 50 allows for that.
            y = 43.5f;
            const float width = cell->getContentSize().width;
            for (int side = 0; side < 2; ++side)
                if (engine::Sprite* decoration = engine::Sprite::createWithSpriteFrameName("text_decoration.png"))
                {
                    const float w = decoration->getContentSize().width;
                    // The pair meets under the card's middle with a gap of 10. For a card 739 wide
                    // and a decoration of 100 the centres are at 314.5 and 424.5, and the right
                    // one is mirrored.
                    decoration->setPosition(engine::Vec2(side == 0 ? (width - w) / 2 - 5 : (width + w) / 2 + 5, -20));
                    if (side == 1)
                        decoration->setScaleX(-1);
                    cell->addChild(decoration);
                }
        }
        if (profile != nullptr && profile->ShouldShowSpecialOffer(offer->GetId()))
            if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png"))
            {
                mark->setPosition(engine::Vec2(0.99f * cell->getContentSize().width, 0.95f * cell->getContentSize().height));
                mark->runAction(CreatePulsateAction(1, 0.1f, 0.8f));
                cell->addChild(mark, 1, kCellMarkTag);
            }
        cell->setPosition(engine::Vec2(373.0f * static_cast<float>(j) + 12, y));
        // The tag carries the offer's index in mvOffers. CellAt computes the same number from a
        // touch, so the two must change together. Cards are 373 apart and 366 wide, which leaves 7
        // between them.
        row->addChild(cell, 0, kCellTag + static_cast<int>(first + j));
    }
    // Lower rows are drawn over higher ones, so whatever sticks out above a card's top edge is not
    // hidden by the row above.
    row->setLocalZOrder(static_cast<int>(idx));
    return row;
}

// Works out the shared sizes and then rebuilds the rows so that they take effect. Both price
// scales and the description style can only go down during the tab's life, as each is the minimum
// of its old and new value.
void InAppsTab::Refresh()
{
    if (mpTableView == nullptr)
        return;
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        if (engine::Label* probe = texts->CreateLabel("", 9, engine::TextHAlignment::CENTER, 0))
            for (const InAppDefinition* offer : mvOffers)
            {
                // Offers that name their price by a key show that key's text.
                const int mode = offer->GetMode();
                probe->setString(mode >= 5 && mode <= 9 ? texts->GetString(offer->GetPriceText()) : offer->GetPriceText());
                // The content size ignores scaling, hence the product. A price 200 wide at scale 1
                // steps through 194, 188 and 182 to 176, which fits at 0.88. The lower bound ends
                // the loop for a text that would never fit.
                while (probe->getContentSize().width * probe->getScale() > kPriceFit && probe->getScale() > 0.05f)
                    probe->setScale(probe->getScale() - 0.03f);
                float& scale = offer->IsStoreProduct() ? mfStorePriceScale : mfRunePriceScale;
                scale = std::min(scale, probe->getScale());
            }
    // The smallest style among the cells now in the table becomes the one handed to cells built
    // from here on, so neighbouring cards match.
    for (engine::Node* row : mpTableView->getContainer()->getChildren())
        for (engine::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<InAppTableCell*>(child))
                miDescriptionStyle = std::min(miDescriptionStyle, cell->GetDescriptionStyle());
    // Read before the reload and restored without animation, so that a refresh doesn't move the
    // list under the player's finger.
    const engine::Vec2 offset = mpTableView->getContentOffset();
    mpTableView->reloadData();
    mpTableView->setContentOffset(offset, false);
}

engine::Vec2 InAppsTab::GetContentOffset() const
{
    return mpTableView != nullptr ? mpTableView->getContentOffset() : engine::Vec2(0, 0);
}

void InAppsTab::SetContentOffset(const engine::Vec2& offset)
{
    if (mpTableView != nullptr)
        mpTableView->setContentOffset(offset, false);
}

void InAppsTab::SetTouchEnabled(bool enabled)
{
    if (mpTableView != nullptr)
        mpTableView->setTouchEnabled(enabled);
}

// Searches only the rows the table holds at the moment. Null can therefore also mean that the
// offer is listed but scrolled out of view.
InAppTableCell* InAppsTab::FindCell(const InAppDefinition* offer) const
{
    if (mpTableView == nullptr)
        return nullptr;
    for (engine::Node* row : mpTableView->getContainer()->getChildren())
        for (engine::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<InAppTableCell*>(child); cell != nullptr && cell->GetOffer() == offer)
                return cell;
    return nullptr;
}

InAppTableCell* InAppsTab::CellAt(engine::extension::TableViewCell* row, const engine::Vec2& point) const
{
    if (row == nullptr)
        return nullptr;
    const std::size_t count = OffersInRow(row->getIdx());
    if (count == 0)
        return nullptr;
    // The row is split evenly among its cards, so with two each slot is 373 wide: x = 400 gives
    // slot 1. Clamping assigns a touch at the very edge to the nearest card, so x = 746 gives 1
    // instead of 2.
    const float slot = kRowSize.width / static_cast<float>(count);
    const std::size_t index = FirstOfferOfRow(row->getIdx()) +
                              static_cast<std::size_t>(std::clamp(std::floor(point.x / slot), 0.0f, static_cast<float>(count - 1)));
    // Null if no cell was made for that offer, so every caller checks the result.
    return dynamic_cast<InAppTableCell*>(row->getChildByTag(kCellTag + static_cast<int>(index)));
}

void InAppsTab::tableCellHighlight(engine::extension::TableView*, engine::extension::TableViewCell* row,
                                   const engine::Vec2& point)
{
    if (InAppTableCell* cell = CellAt(row, point))
        cell->onTouchBegan(point);
}

void InAppsTab::tableCellUnhighlight(engine::extension::TableView*, engine::extension::TableViewCell* row,
                                     const engine::Vec2& point)
{
    if (InAppTableCell* cell = CellAt(row, point))
        cell->onTouchEnded(point);
}

// A tap anywhere on a card marks the offer as seen, but only one on the price button buys it, and
// not if it is a non-consumable the player already owns.
void InAppsTab::tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell* row,
                                 const engine::Vec2& point)
{
    InAppTableCell* cell = CellAt(row, point);
    if (cell == nullptr)
        return;
    InAppDefinition* offer = cell->GetOffer();
    Profile* profile = Profile::GetInstance();
    // This must precede the event below: the popup answers that by asking the profile again which
    // categories need a mark, and would otherwise keep this one.
    if (profile != nullptr)
        profile->MarkSpecialOfferSeen(offer->GetId());
    postEvent("RefreshInAppButton", kMRWEventRefreshInAppButton);
    // The row isn't rebuilt after a tap, so the card's own mark is taken off by hand.
    cell->removeChildByTag(kCellMarkTag, true);
    const bool owned = profile != nullptr && profile->IsNonConsumablePurchased(offer->GetId());
    if (cell->IsTouchOnButton(point) && !owned)
        BuyOffer(offer);
}

void InAppsTab::BuyOffer(InAppDefinition* offer)
{
    if (offer == nullptr)
        return;
    // The popup adds this tab as a direct child, which is why the parent is the one to lock. Under
    // any other parent the locking and the loading popup are skipped, and the purchase still goes
    // ahead.
    auto* popup = dynamic_cast<KVPopup*>(getParent());
    if (popup != nullptr)
    {
        popup->SetInteractive(false);
        // Only store products bring up the connecting message; other offers go ahead without it.
        if (auto* scene = dynamic_cast<KVScene*>(popup->getParent()); scene != nullptr && offer->IsStoreProduct())
        {
            const LocalisationManager* texts = LocalisationManager::GetInstance();
            scene->TryToAddPopup(KVPopupTypeLoading,
                                 new LoadingPopupData(texts != nullptr ? texts->GetString("inapp_connecting_t") : "", nullptr,
                                                      false, true),
                                 false);
        }
    }
    if (Profile* profile = Profile::GetInstance())
        profile->InAppsUnlocked = false;
    postEvent("LockInAppsButton", kMRWEventLockInAppsButton, new MRWEventData<bool>(false));
    // The chosen offer is passed along here, whereas init passes null because nothing has been
    // picked yet. The popup is already locked by now, so a second tap can't start another
    // purchase.
    InApp::InitializeInApps(offer->IsStoreProduct(), offer);
}
