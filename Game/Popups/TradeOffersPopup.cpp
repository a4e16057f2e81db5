/*
 * Shows a trade port's active offers in a scrolling table and lets the player buy one or reroll
 * them all. One table row holds all the offer cells, so touches on the row are turned into world
 * points and tested against each cell's button. Buying and rerolling only post events; the popup
 * never edits the port's list. When a refresh event for the same village arrives, HandleEvent
 * schedules RefreshList, which compares the cells on screen with the port's current list and
 * animates the difference. A purchase blocks input until that refresh has finished.
 */
#include "Popups/TradeOffersPopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/TradePort.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TradeOfferData.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/TradeOfferCell.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cstdio>

namespace {

constexpr float kOfferCellWidth = 464.0f;
constexpr float kOfferCellHeight = 105.0f;
constexpr float kPopupHeight = 557.0f;
constexpr float kInset = 16.0f;
constexpr float kRowGap = 8.0f;
constexpr float kBandY = 99.0f;
constexpr float kTableHeight = 388.0f;
constexpr float kTableY = 100.0f;
constexpr float kRerollGap = 16.0f;
const engine::Color3B kTitleColour(243, 231, 217);
const engine::Color3B kRerollTextColour(97, 62, 34);

// Offers are compared by address, so an equal offer stored elsewhere counts as a different one.
bool contains(const std::vector<TradeOfferDefinition*>& offers, const TradeOfferDefinition* offer)
{
    return std::find(offers.begin(), offers.end(), offer) != offers.end();
}

} // namespace

void TradeOffersPopup::Register()
{
    // The arguments must come as scene, port, counts. The last two have to be stored as exactly
    // void*, since any_cast throws on any other type, and at() throws when one is missing.
    KVPopupFactory::SetCreateFunction("TradeOffersPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The payload carries the village's port and its resource counts untyped.
        return create(std::any_cast<KVScene*>(arguments.at(0)), static_cast<TradePort*>(std::any_cast<void*>(arguments.at(1))),
                      static_cast<const std::map<int, int>*>(std::any_cast<void*>(arguments.at(2))));
    });
}

TradeOffersPopup* TradeOffersPopup::create(KVScene* scene, TradePort* port, const std::map<int, int>* counts)
{
    auto* popup = new TradeOffersPopup(scene);
    return Created(popup, popup->init(port, counts));
}

TradeOffersPopup::~TradeOffersPopup()
{
    // The table is a child and is let go only after this body has run, so it must lose its
    // pointers to the popup first.
    if (mpTable != nullptr)
    {
        mpTable->setDataSource(nullptr);
        mpTable->setDelegate(nullptr);
    }
    // Balances the retain that tableCellAtIndex takes on each cell it makes, whether or not the
    // cell is in the row now.
    for (TradeOfferCell* cell : mvOfferCells)
        cell->release();
    if (mpOffersRow != nullptr)
        mpOffersRow->release();
}

bool TradeOffersPopup::init(TradePort* port, const std::map<int, int>* counts)
{
    // Offers and the event code use the port without a check, so a popup without one must not come
    // into being. The counts may be null; then no offer is affordable.
    if (port == nullptr)
    {
        engine::log("TradeOffersPopup::init: no trade port to show");
        return false;
    }
    if (!KVPopup::init())
        return false;
    mpPort = port;
    mpCounts = counts;

    // This cell is made only to learn its real width. If it is 464 wide, the popup is 524 by 557,
    // the inner panel 492 by 525 and one offer's share of the row 492 by 113.
    TradeOfferCell* probe = TradeOfferCell::create(engine::Size(kOfferCellWidth, kOfferCellHeight), mpCounts);
    mCellSize = engine::Size(probe != nullptr ? probe->getContentSize().width : kOfferCellWidth, kOfferCellHeight);
    mPopupSize = engine::Size(mCellSize.width + 60, kPopupHeight);
    mInnerSize = engine::Size(mPopupSize.width - 2 * kInset, mPopupSize.height - 2 * kInset);
    mRowSize = engine::Size(mInnerSize.width, mCellSize.height + kRowGap);
    setContentSize(mPopupSize);

    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", mPopupSize))
        addChild(frame, -5);
    KVGUIBackground* panel = KVGUIBackground::create(mInnerSize, true);
    if (panel == nullptr)
        return false;
    panel->setPosition(kInset, kInset);
    addChild(panel);
    engine::Label* title = popuphelpers::Label(popuphelpers::Text("trade_offer_h"), 7, 0);
    title->setColor(kTitleColour);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const KVScaleBar* strip = panel->GetTopRow();
    const float stripHeight = strip != nullptr ? strip->getContentSize().height : 0.0f;
    title->setPosition(mInnerSize.width / 2, mInnerSize.height - stripHeight / 2 + 4);
    panel->addChild(title, 2);

    if (engine::Sprite* band = engine::Sprite::createWithSpriteFrameName("challenge_change_bg_01.png"))
    {
        const float bandWidth = band->getContentSize().width;
        // A picture without width would make the scale a division by zero, so it keeps its own.
        if (bandWidth > 0)
            band->setScaleX(mInnerSize.width / bandWidth);
        band->setPosition(mPopupSize.width / 2, kBandY);
        addChild(band, 1);
    }

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpMenu, 10);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
        mpMenu->addChild(close);
    }
    const Config* config = Config::GetInstance();
    const int price = config != nullptr ? config->miTradeRerollPrice : 0;
    const auto currency = static_cast<CurrencyType>(config != nullptr ? config->miTradeRerollCurrency : 2);
    char priceText[32];
    std::snprintf(priceText, sizeof priceText, "%i", price);
    mpRerollButton = KVButton::create(GetButtonStyleForCurrency(currency), GetBigIconForCurrency(currency), priceText,
                                      nullptr, 0);
    if (mpRerollButton == nullptr)
        return false;
    mpRerollButton->SetCallbackWithSound([this](engine::Ref*) { RerollOffers(); });
    mpMenu->addChild(mpRerollButton);
    engine::Label* rerollLabel = popuphelpers::Label(popuphelpers::Text("trade_offer_skip"), 2, 200);
    rerollLabel->setColor(kRerollTextColour);
    rerollLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(rerollLabel, 2);
    const float labelWidth = rerollLabel->getContentSize().width;
    const float buttonWidth = mpRerollButton->getContentSize().width;
    // Centres label, gap and button as one block. With a label 150 and a button 100 wide, half is
    // 133, so their centres lie 58 left and 83 right of the middle. The row's height of 57.5 is
    // midway between the inset at 16 and the band at 99.
    const float half = (labelWidth + kRerollGap + buttonWidth) / 2;
    const float rowY = (kBandY - 16) / 2 + 16;
    rerollLabel->setPosition(mPopupSize.width / 2 - half + labelWidth / 2, rowY);
    mpRerollButton->setPosition(mPopupSize.width / 2 + half - buttonWidth / 2, rowY);

    mpOffersRow = engine::extension::TableViewCell::create();
    if (mpOffersRow == nullptr)
    {
        engine::log("TradeOffersPopup::init: the row of the offers could not be made; no popup");
        return false;
    }
    // The popup keeps its own reference, because the table may drop the row during a reload while
    // tableCellAtIndex still needs it. The destructor gives the reference back.
    mpOffersRow->retain();
    mpTable = engine::extension::TableView::create(this, engine::Size(mInnerSize.width - 4, kTableHeight));
    mpTable->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    mpTable->setPosition(kInset, kTableY);
    mpTable->setDelegate(this);
    mpTable->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    addChild(mpTable, 3);

    // Needs the table, the row and the sizes set above. No cells exist yet, so this first call
    // just loads the table without animation. Events are registered last, so a refresh cannot
    // arrive before there is a table to reload.
    RefreshList();
    RegisterEvents();
    return true;
}

// Asks the port on every call instead of keeping a copy, so sizes, cells and comparisons follow
// the current list.
const std::vector<TradeOfferDefinition*>& TradeOffersPopup::Offers() const
{
    return mpPort->GetActiveOffers();
}

void TradeOffersPopup::SetInteractive(bool interactive)
{
    // The null checks below let this run before init has built the menu and the table.
    if (interactive == mbInteractive)
        return;
    mbInteractive = interactive;
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    if (mpTable != nullptr)
        mpTable->setTouchEnabled(interactive);
}

void TradeOffersPopup::ShowPopup(float duration)
{
    KVPopup::ShowPopup(duration);
    TutorialManager* tutorials = TutorialManager::GetInstance();
    // Tried on each showing until the tutorial is recorded as played.
    if (tutorials != nullptr && !tutorials->WasTutorialPlayed(kTutorialTradeOffers))
        tutorials->TryToPlayTutorial(mpScene, kTutorialTradeOffers);
}

// The counts are read through the pointer at each call, so the map must outlive the popup. Holding
// exactly the asked amount is enough. A resource with no entry in the map is never enough, even if
// the asked amount is 0.
bool TradeOffersPopup::CanAffordOffer(const TradeOfferDefinition* offer) const
{
    if (offer == nullptr || mpCounts == nullptr)
        return false;
    const auto held = mpCounts->find(offer->miAskedId);
    return held != mpCounts->end() && held->second >= offer->miAskedAmount;
}

float TradeOffersPopup::GetOfferTimeLeft(const TradeOfferDefinition* offer) const
{
    if (offer == nullptr)
        return 0.0f;
    const TimeManager* time = TimeManager::GetInstance();
    const std::uint64_t tag = mpPort->TagOf(offer);
    // An offer whose timer is not running shows its full duration instead of a remaining time.
    if (time != nullptr && time->IsEventRunning(tag))
        return time->GetTimeLeft(tag);
    return static_cast<float>(offer->miDuration);
}

engine::Size TradeOffersPopup::tableCellSize(engine::extension::TableView*)
{
    // The row is as tall as all the offers together. At 113 each, three take 339 and fit the
    // table's 388, while four take 452 and scroll.
    return engine::Size(mRowSize.width, mRowSize.height * static_cast<float>(Offers().size()));
}

// Fills the row from a pool of offer cells that only grows. Cell j always shows offer j, so after
// the list changes the same cell may show another offer; RefreshList relies on this to tell where
// each offer stood before.
engine::extension::TableViewCell* TradeOffersPopup::tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t index)
{
    engine::extension::TableViewCell* container = table->dequeueCell();
    if (container == nullptr)
        container = mpOffersRow;
    container->setContentSize(tableCellSize(table));

    const std::vector<TradeOfferDefinition*>& offers = Offers();
    // When the list shrinks from four offers to three, cell 3 leaves the row but stays in the pool
    // for later. Removing it with cleanup also ends its running actions.
    for (std::size_t j = offers.size(); j < mvOfferCells.size(); ++j)
        mvOfferCells[j]->removeFromParentAndCleanup(true);
    for (std::size_t j = 0; j < offers.size(); ++j)
    {
        if (j == mvOfferCells.size())
        {
            TradeOfferCell* made = TradeOfferCell::create(mCellSize, mpCounts);
            if (made == nullptr)
                break;
            // Without this reference a cell taken out of the row could be freed while the pool
            // still points to it.
            made->retain();
            mvOfferCells.push_back(made);
        }
        TradeOfferCell* cell = mvOfferCells[j];
        cell->setAnchorPoint(engine::Vec2(0, 0));
        // Positions count from the row's lower edge, so offer 0 is at the bottom and offer 2
        // starts at 226 when each takes 113.
        cell->setPosition((mInnerSize.width - mCellSize.width) / 2, mRowSize.height * static_cast<float>(j));
        cell->setIdx(static_cast<std::ptrdiff_t>(j));
        // The touch code finds cells by this tag, which has to equal the first tag plus the
        // offer's index. A cell that already has a parent must not be added again.
        if (cell->getParent() == nullptr)
            container->addChild(cell, 0, kFirstCellTag + static_cast<int>(j));
        else
            cell->setTag(kFirstCellTag + static_cast<int>(j));
        // Repeated for reused cells too, since what the player can afford and the time left change
        // between reloads.
        cell->Setup(offers[j], CanAffordOffer(offers[j]), GetOfferTimeLeft(offers[j]));
    }
    container->setIdx(index);
    container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return container;
}

namespace {

// The offer cells a table row holds, in offer order; a missing one is left out.
std::vector<TradeOfferCell*> offerCellsOf(engine::extension::TableViewCell* container, std::size_t count)
{
    std::vector<TradeOfferCell*> cells;
    for (std::size_t i = 0; i < count; ++i)
        if (auto* cell = dynamic_cast<TradeOfferCell*>(container->getChildByTag(TradeOffersPopup::kFirstCellTag + static_cast<int>(i))))
            cells.push_back(cell);
    return cells;
}

} // namespace

void TradeOffersPopup::tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell* container,
                                        const engine::Vec2& point)
{
    if (container == nullptr)
        return;
    // The point is relative to the row, while the cells test their buttons in world coordinates.
    const engine::Vec2 world = container->convertToWorldSpace(point);
    for (TradeOfferCell* cell : offerCellsOf(container, Offers().size()))
    {
        if (!cell->IsTouchOnButton(world) || cell->GetOffer() == nullptr || !CanAffordOffer(cell->GetOffer()))
            continue;
        // Input goes off before the purchase so that a second tap cannot buy again while the list
        // is still old. HandleEvent's refresh turns it on again. The own-action flag is set before
        // the event is posted, because HandleEvent reads it to skip the delay.
        SetInteractive(false);
        mbOwnAction = true;
        BuyOffer(cell);
        return;
    }
}

void TradeOffersPopup::tableCellHighlight(engine::extension::TableView*, engine::extension::TableViewCell* container,
                                          const engine::Vec2& point)
{
    if (container == nullptr)
        return;
    const engine::Vec2 world = container->convertToWorldSpace(point);
    // Stops at the first cell that takes the press, so one touch presses at most one button.
    for (TradeOfferCell* cell : offerCellsOf(container, Offers().size()))
        if (cell->PressButton(world))
            return;
}

void TradeOffersPopup::tableCellUnhighlight(engine::extension::TableView*, engine::extension::TableViewCell* container,
                                            const engine::Vec2& point)
{
    if (container == nullptr)
        return;
    const engine::Vec2 world = container->convertToWorldSpace(point);
    for (TradeOfferCell* cell : offerCellsOf(container, Offers().size()))
        if (cell->ReleaseButton(world))
            return;
}

// Plays the sound and posts the village's id with the offer. The held resources and the port's
// list are not changed here.
void TradeOffersPopup::BuyOffer(TradeOfferCell* cell)
{
    if (cell == nullptr || cell->GetOffer() == nullptr)
        return;
    SoundPlayHook::PlaySound(kBuySound, false, 0.0f, 1.0f);
    postEvent("Buy trade offer", kMRWEventBuyTradeOffer, new TradeOfferData(mpPort->GetVillageId(), cell->GetOffer()));
}

void TradeOffersPopup::RerollOffers()
{
    const Config* config = Config::GetInstance();
    Profile* profile = Profile::GetInstance();
    if (config == nullptr || profile == nullptr)
        return;
    // A negative price counts as 0, so a reroll can never be charged as a negative amount.
    const int price = std::max(0, config->miTradeRerollPrice);
    const auto currency = static_cast<CurrencyType>(config->miTradeRerollCurrency);
    // With too little currency the scene offers more of it instead; nothing is spent and no event
    // is posted.
    if (profile->GetCurrencyAmount(static_cast<int>(currency)) < price)
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(currency);
        return;
    }
    profile->SpendCurrency(static_cast<int>(currency), price);
    mbOwnAction = true;
    postEvent("Reroll all trade offers", kMRWEventRerollAllTradeOffers, new MRWEventData<int>(mpPort->GetVillageId()));
}

bool TradeOffersPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventRefreshTradeOfferList)
        return false;
    // A payload of another type gives null, and a refresh meant for another village is ignored.
    const auto* village = dynamic_cast<const MRWEventData<int>*>(event.GetData());
    if (village == nullptr || village->GetValue() != mpPort->GetVillageId())
        return false;
    // Drops a refresh that is still waiting, so events in quick succession end in one rebuild.
    // This has to come before the new action runs, which carries the same tag.
    stopActionByTag(kRefreshActionTag);
    // After the player's own purchase or reroll the list changes at once; a change from elsewhere
    // waits for kForeignRefreshDelay. The flag is cleared so that it covers a single refresh.
    const float delay = mbOwnAction ? 0.0f : kForeignRefreshDelay;
    mbOwnAction = false;
    engine::Action* refresh = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this] {
            // RefreshList returns how long its animation lasts, and input comes back only after
            // that time, or at once when nothing moves.
            const float settle = RefreshList();
            if (settle > 0)
                runAction(engine::Sequence::create(engine::DelayTime::create(settle),
                                                   engine::CallFunc::create([this] { SetInteractive(true); })));
            else
                SetInteractive(true);
        }));
    refresh->setTag(kRefreshActionTag);
    runAction(refresh);
    return false;
}

void TradeOffersPopup::RegisterEvents()
{
    if (MRWEventManager::GetInstance() != nullptr)
        registerForEvent(this, kMRWEventRefreshTradeOfferList);
}

// Puts the scroll position back after the reload, so the list stays where the player left it.
void TradeOffersPopup::ReloadKeepingOffset()
{
    const engine::Vec2 offset = mpTable->getContentOffset();
    mpTable->reloadData();
    mpTable->setContentOffset(offset);
}

// Returns the seconds until the cells rest. If no shown offer has vanished, it reloads at once and
// returns 0. Otherwise vanished offers slide out, then the reload happens and kept offers move to
// their new places, and last the new offers slide in.
float TradeOffersPopup::RefreshList()
{
    const std::vector<TradeOfferDefinition*>& offers = Offers();
    std::map<const TradeOfferDefinition*, engine::Vec2> kept;
    std::vector<TradeOfferCell*> vanished;
    // Going backwards lets the lowest cell win if two cells show the same offer, as later writes
    // to the map replace earlier ones.
    for (auto it = mvOfferCells.rbegin(); it != mvOfferCells.rend(); ++it)
    {
        TradeOfferCell* cell = *it;
        // Cells without a parent are spares of the pool and not on screen.
        if (cell->getParent() == nullptr)
            continue;
        if (cell->GetOffer() != nullptr && contains(offers, cell->GetOffer()))
            kept[cell->GetOffer()] = cell->getPosition();
        else
            vanished.push_back(cell);
    }
    if (vanished.empty())
    {
        ReloadKeepingOffset();
        return 0.0f;
    }
    // One row width carries a cell fully past the right edge: a 464 wide cell in a 492 wide row
    // moves from x 14 to 506.
    const float shift = mRowSize.width;
    for (TradeOfferCell* cell : vanished)
        cell->runAction(engine::EaseSineOut::create(engine::MoveBy::create(kStepDuration, engine::Vec2(shift, 0))));
    // The map is captured by value because the local one is gone when the callback runs. Its offer
    // pointers serve only as keys to compare and are not read through.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kStepDuration), engine::CallFunc::create([this, kept, shift] {
            // A slide that is still running would go on pushing its cell away from the place the
            // reload gives it.
            for (TradeOfferCell* cell : mvOfferCells)
                cell->stopAllActions();
            ReloadKeepingOffset();
            // The pool can be smaller than the list if a cell could not be made.
            const std::size_t shown = std::min(mvOfferCells.size(), Offers().size());
            for (std::size_t j = 0; j < shown; ++j)
            {
                TradeOfferCell* cell = mvOfferCells[j];
                const engine::Vec2 place = cell->getPosition();
                const auto before = kept.find(cell->GetOffer());
                if (before != kept.end())
                {
                    // The reload has already put the cell in its new place, so it is set back to
                    // where its offer stood and glides from there. An offer that drops from y 226
                    // to 113 starts again at 226.
                    cell->setPosition(before->second);
                    cell->runAction(engine::EaseSineInOut::create(engine::MoveTo::create(kStepDuration, place)));
                }
                else
                {
                    // A new offer starts one row width to the left, at x -478 for a place at 14.
                    // It waits one step while the kept offers move, then slides in.
                    cell->setPosition(place - engine::Vec2(shift, 0));
                    cell->runAction(engine::Sequence::create(
                        engine::DelayTime::create(kStepDuration),
                        engine::EaseSineIn::create(engine::MoveBy::create(kStepDuration, engine::Vec2(shift, 0)))));
                }
            }
        })));
    // One step each for sliding out, moving the kept offers and sliding in the new ones.
    return 3 * kStepDuration;
}
