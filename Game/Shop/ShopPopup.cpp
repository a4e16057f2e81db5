/*
 * Runs the shop: a table of items on the left, a panel for the selected one on the right, and the
 * purchases made from that panel. ChangeMode drives everything: it lays out the panels, refills
 * the data source, selects the first item and reloads the table. Touching a card goes through
 * SelectItem to the panel, and the panel's buttons come back to the OnBuy, OnSell and OnSend
 * methods. Those check and post events but change no balance or stock themselves. The table points
 * back to this popup and its data source, so it must be detached before either goes.
 */
#include "Shop/ShopPopup.h"

#include "Almanac/EntityTableCell.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/ToolBoughtData.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopTableRow.h"
#include "UI/InfoNode.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"
#include "Village/CastleInfoNode.h"
#include "Village/ResourceInfoNode.h"
#include "Village/VillageEntityInfoNode.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "extension/TableView.h"
#include "platform/MessageBox.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace {

constexpr float kPopupWidth = 873.0f;
constexpr float kPopupHeight = 490.0f;
// The popup's height less a margin above and below: 490 - 2 * 13.
constexpr float kPanelHeight = 464.0f;
constexpr float kMargin = 13.0f;
// The info panel's right edge: 873 - 13.
constexpr float kInfoRight = 860.0f;
constexpr float kWatermarkHeight = 271.0f;
constexpr float kHideDuration = 0.1f;
constexpr int kSelectSound = 87;
constexpr int kToolBoughtSound = 101;
constexpr int kWorkersCounterMask = 8;

float tablePanelWidth(int mode)
{
    return mode == kShopModeResources ? 553.0f : mode == kShopModeCastle ? 421.0f : 440.0f;
}

// Goes with tablePanelWidth, and the two must leave room for each other between 13 and 860. For
// resources the table ends at 13 + 553 = 566 and the info panel starts at 860 - 263 = 597; in the
// other modes 9 stay free between them.
float infoPanelWidth(int mode)
{
    return mode == kShopModeResources ? 263.0f : mode == kShopModeCastle ? 417.0f : 398.0f;
}

// Relies on the modes from buildings to tools being one unbroken run of numbers; a mode placed
// between them would be treated as an entity mode.
bool isEntityMode(int mode)
{
    return mode >= kShopModeBuildings && mode <= kShopModeTools;
}

// Without a profile the balance is 0, so anything with a price above 0 counts as too expensive.
int balanceOf(int currency)
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetCurrencyAmount(currency) : 0;
}

std::vector<ResourceDefinition*> marketList(const VillageDefinition* village)
{
    std::vector<ResourceDefinition*> list;
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    if (village == nullptr || config == nullptr || profile == nullptr)
        return list;
    for (const auto& entry : village->GetResources())
    {
        const int id = entry.first;
        // Free workers and influence are left out of the market even if unlocked.
        if (id == VillageDefinition::kFreeWorkersResource || id == VillageDefinition::kInfluenceResource ||
            !profile->IsResourceUnlocked(id))
            continue;
        ResourceDefinition* resource = config->GetResourceDefinition(id);
        // A trade price below 1 keeps a resource off the market, so an item listed here costs at
        // least 1.
        if (resource != nullptr && resource->miMaxTradePrice >= 1)
            list.push_back(resource);
    }
    std::sort(list.begin(), list.end(), ResourceDefinition::CompareResources);
    return list;
}

std::vector<EntityDefinition*> toolList(VillageDefinition* village)
{
    if (village == nullptr)
        return {};
    if (GameRuleset* rules = village->GetGameRuleset())
    {
        // The available tools are rebuilt first, so the list returned reflects the present state
        // and not that of an earlier call.
        rules->RebuildAvailableEntities();
        return rules->GetAvailableTools();
    }
    return {};
}

std::vector<CastleEntityDefinition*> castleList(LandDefinition* land)
{
    LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
    if (save == nullptr)
        return {};
    // Refreshed before it is read, for the same reason as the tools.
    save->RefreshAvailableDecors();
    return save->GetAvailableDecors();
}

// The payload's type is deduced from the argument: an EntityDefinition* travels as
// MRWEventData<EntityDefinition*>. Changing a variable's type at a call therefore changes what the
// event's receivers get.
template <typename Value>
void post(const char* name, int type, Value value)
{
    postEvent(name, type, new MRWEventData<Value>(value));
}

} // namespace

void ShopPopup::Register()
{
    // The order is scene, mode, forced entity id. any_cast needs exactly these types and throws on
    // others.
    KVPopupFactory::SetCreateFunction("ShopPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<int>(arguments.at(1)),
                      std::any_cast<int>(arguments.at(2)));
    });
    // The present hooks are read, altered and stored again, so that setting this one does not drop
    // the rest.
    KVPopupFactory::Hooks factory = KVPopupFactory::GetHooks();
    factory.changeShopMode = [](KVPopup* popup, int mode) {
        auto* shop = dynamic_cast<ShopPopup*>(popup);
        return shop != nullptr && shop->ChangeMode(mode);
    };
    KVPopupFactory::SetHooks(std::move(factory));
    KVSceneHooks scene;
    scene.getShopMode = [](KVPopup* popup) {
        const auto* shop = dynamic_cast<const ShopPopup*>(popup);
        // -1 tells the scene that the popup is not a shop.
        return shop != nullptr ? shop->GetShopMode() : -1;
    };
    KVScene::SetHooks(std::move(scene));
}

ShopPopup* ShopPopup::create(KVScene* scene, int mode, int forcedEntityId)
{
    auto* popup = new ShopPopup(scene);
    return Created(popup, popup->init(mode, forcedEntityId));
}

ShopPopup::ShopPopup(KVScene* scene) : KVPopup(scene, kType) {}

// Runs before the members and the base class are destroyed, so the data source and the table, if
// still attached, can be separated here.
ShopPopup::~ShopPopup()
{
    unregisterFromEvent(this, kMRWEventPopupDestroyed);
    unregisterFromEvent(this, kMRWEventInAppBought);
    DetachTable();
}

void ShopPopup::DetachTable()
{
    // The table's rows may outlive the popup in the autorelease pool: they must not call back.
    if (mpTableView == nullptr)
        return;
    mpTableView->setDelegate(nullptr);
    // Rows come in two groups: those in use, and the spare ones that dequeueCell hands out until
    // it returns null. Both know the data source as their owner and have to forget it.
    for (engine::extension::TableViewCell* cell : mpTableView->getCellsUsed())
        if (auto* row = dynamic_cast<ShopTableRow*>(cell))
            row->ForgetOwner();
    while (engine::extension::TableViewCell* cell = mpTableView->dequeueCell())
        if (auto* row = dynamic_cast<ShopTableRow*>(cell))
            row->ForgetOwner();
    // Cleared after the rows are dealt with; from here on the table can outlive the data source.
    mpTableView->setDataSource(nullptr);
    // Passing the highlighted card itself makes the data source's comparison succeed, which resets
    // its pointer.
    if (mpDataSource != nullptr)
        mpDataSource->OnTableCellRemoved(mpDataSource->GetHighlightedCell());
}

bool ShopPopup::init(int mode, int forcedEntityId)
{
    if (!KVPopup::init())
        return false;
    const Profile* profile = Profile::GetInstance();
    // Village and land are taken once, here; the shop stays with them even if the profile's active
    // ones change later.
    mpVillageDefinition = profile != nullptr ? profile->mpActiveVillage : nullptr;
    mpLand = profile != nullptr ? profile->mpCurrentLand : nullptr;
    // Must be set before ChangeMode, which checks the forced entity and compares it with the first
    // selected item.
    miForcedEntityId = forcedEntityId;
    // The table is created with this object during the first ChangeMode, so it has to exist by
    // then.
    mpDataSource = std::make_unique<ShopDataSource>(mpVillageDefinition, mpLand);
    if (!ChangeMode(mode))
    {
        engine::log("ShopPopup::init: mode %d cannot be shown here", mode);
        return false;
    }
    ReloadTableKeepingOffset();
    // Done last, so a shop that could not be built never listens for events.
    RegisterForEvents();
    return true;
}

// Entity modes and the market need a village, the castle needs a land. Any other value,
// kShopModeNone included, is refused.
bool ShopPopup::CanShowMode(int mode) const
{
    if (isEntityMode(mode) || mode == kShopModeResources)
        return mpVillageDefinition != nullptr;
    return mode == kShopModeCastle && mpLand != nullptr;
}

bool ShopPopup::ChangeMode(int mode)
{
    // False also means that the department is already showing, not just that it cannot be shown.
    if (mode == meShopMode)
        return false;
    // A closing shop (its table may already be gone) shows no other department.
    if (mbRemoveWhenHidden || (meShopMode != kShopModeNone && mpTableView == nullptr))
    {
        engine::log("ShopPopup::ChangeMode: the shop is closing, mode %d is not shown", mode);
        return false;
    }
    if (!CanShowMode(mode))
    {
        engine::log("ShopPopup::ChangeMode: mode %d has nothing to show (village %s, land %s)", mode,
                    mpVillageDefinition != nullptr ? "set" : "none", mpLand != nullptr ? "set" : "none");
        return false;
    }
    // Has to run before meShopMode changes, because it clears the marks of the department being
    // left. During init there is no parent and nothing has been seen yet.
    if (getParent() != nullptr)
        ClearNewMarks();
    // Set ahead of the layout: createInfoNode chooses its panel by meShopMode, not by a parameter.
    meShopMode = mode;
    initLayoutForMode(mode);
    RefillForMode(mode);
    if (miForcedEntityId != -1)
        CheckForcedEntity();
    // SelectItem refuses the index already selected. Without this reset, going from item 0 of one
    // department to another would leave the new panel without an item.
    miSelectedIndex = kNothingSelected;
    if (!SelectItem(0) && mpInfoNode != nullptr)
    {
        // An empty department offers nothing to press.
        for (engine::Node* button : {static_cast<engine::Node*>(mpInfoNode->GetFirstButton()),
                                     static_cast<engine::Node*>(mpInfoNode->GetSecondButton())})
            if (button != nullptr)
                button->setVisible(false);
    }
    // SelectItem has fitted the title already if it succeeded; this covers an empty department,
    // where it returned early.
    FitInfoTitle();
    // The table still has the rows of the former list until this reload, so it follows the refill.
    if (mpTableView != nullptr)
        mpTableView->reloadData();
    // Posted when the new department is complete, so listeners can ask for its mode and selection.
    post("MRWEventType::kMRWEventChangedShopMode", kMRWEventChangedShopMode, static_cast<int>(mode));
    return true;
}

void ShopPopup::RefillForMode(int mode)
{
    switch (mode)
    {
    // The village is used without a test here and below; CanShowMode has let these modes through
    // only with one.
    case kShopModeBuildings: mpDataSource->SetEntities(mode, mpVillageDefinition->GetBuildingsOffered()); break;
    case kShopModeWorkers: mpDataSource->SetEntities(mode, mpVillageDefinition->GetWorkersOffered()); break;
    case kShopModeTools: mpDataSource->SetEntities(mode, toolList(mpVillageDefinition)); break;
    case kShopModeResources: mpDataSource->SetResources(marketList(mpVillageDefinition)); break;
    case kShopModeCastle:
        if (mpLand != nullptr)
            mpDataSource->SetCastleItems(castleList(mpLand));
        break;
    default: break;
    }
}

// Only reports a forced item that the list does not offer. The shop opens all the same, and the
// selection is not touched.
void ShopPopup::CheckForcedEntity()
{
    const Config* config = Config::GetInstance();
    if (meShopMode == kShopModeCastle)
    {
        const CastleEntityDefinition* forced =
            config != nullptr ? config->GetCastleEntityDefinition(miForcedEntityId) : nullptr;
        const auto& list = mpDataSource->GetCastleItems();
        if (forced == nullptr || std::find(list.begin(), list.end(), forced) == list.end())
            engine::showMessageBox("ShopPopup::ChangeMode - Forced castle definition not visible in store", "Error");
        return;
    }
    const EntityDefinition* forced = config != nullptr ? config->GetEntityDefinition(miForcedEntityId) : nullptr;
    const auto& list = mpDataSource->GetEntities();
    if (forced == nullptr || std::find(list.begin(), list.end(), forced) == list.end())
        engine::showMessageBox("ShopPopup::ChangeMode - Forced entity not visible in store", "Error");
}

void ShopPopup::initLayoutForMode(int mode)
{
    const engine::Size popupSize(kPopupWidth, kPopupHeight);
    setContentSize(popupSize);
    // The backgrounds, the table and the close menu are built on the first call and kept for later
    // modes; the info panel alone is replaced each time.
    if (mpMainBackground == nullptr)
    {
        mpMainBackground = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", popupSize);
        if (mpMainBackground != nullptr)
            addChild(mpMainBackground, 0);
    }
    const engine::Size panel(tablePanelWidth(mode), kPanelHeight);
    if (mpTableBackground == nullptr)
    {
        mpTableBackground = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", panel);
        if (mpTableBackground != nullptr)
        {
            mpTableBackground->setPosition(kMargin, kMargin);
            addChild(mpTableBackground, 0);
            // The picture is optional: the frame is looked up first, and without it the panel has
            // no watermark.
            if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("watermark.png") != nullptr)
            {
                mpWatermark = engine::Sprite::createWithSpriteFrameName("watermark.png");
                const float height = mpWatermark->getContentSize().height;
                // Brought to a fixed height whatever the picture's own: one 542 high is scaled by
                // 0.5. The test avoids a division by zero.
                if (height > 0)
                    mpWatermark->setScale(kWatermarkHeight / height);
                mpTableBackground->addChild(mpWatermark, 0);
            }
            // The table keeps a plain pointer to the data source, which the popup owns;
            // DetachTable breaks that link. The width is 24 less than the panel's because the
            // table starts 12 in, which leaves 12 on each side.
            mpTableView = engine::extension::TableView::create(
                mpDataSource.get(), engine::Size(panel.width - 24, panel.height));
            if (mpTableView != nullptr)
            {
                mpTableView->setDelegate(this);
                mpTableView->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
                mpTableView->setPosition(12, 0);
                mpTableBackground->addChild(mpTableView, 1);
            }
            // Drawn above the table, so the frame's border covers rows that scroll past the edge.
            // The watermark lies below both.
            mpTableFrame = KVScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", panel);
            if (mpTableFrame != nullptr)
                mpTableBackground->addChild(mpTableFrame, 2);
        }
    }
    // Runs on each call, since the panel's width changes with the mode while the nodes stay.
    if (mpTableBackground != nullptr)
        mpTableBackground->SetSize(panel);
    if (mpTableFrame != nullptr)
        mpTableFrame->SetSize(panel);
    if (mpWatermark != nullptr)
        mpWatermark->setPosition(panel.width / 2, panel.height / 2);
    if (mpTableView != nullptr)
        mpTableView->setViewSize(engine::Size(panel.width - 24, panel.height));

    // The panel's class depends on the mode, so the old one cannot be reused. mpInfoNode is
    // assigned anew right after, so it does not keep pointing to the removed node.
    if (mpInfoNode != nullptr)
        mpInfoNode->removeFromParentAndCleanup(true);
    const engine::Size info(infoPanelWidth(mode), kPanelHeight);
    mpInfoNode = createInfoNode(info);
    if (mpInfoNode != nullptr)
    {
        // Aligned to the right: with a width of 263 it starts at 597, with 417 at 443.
        mpInfoNode->setPosition(kInfoRight - info.width, kMargin);
        addChild(mpInfoNode, 1);
    }

    if (mpCloseMenu == nullptr)
    {
        KVButton* close = CreateCloseButton();
        mpCloseMenu = engine::Menu::create();
        if (mpCloseMenu != nullptr)
        {
            mpCloseMenu->setPosition(0, 0);
            addChild(mpCloseMenu, 1, kCloseMenuTag);
            if (close != nullptr)
            {
                close->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
                // The button's place is set anew, 13 in from the top right corner: 860, 477.
                close->setPosition(popupSize.width - kMargin, popupSize.height - kMargin);
                mpCloseMenu->addChild(close);
                mpCloseButton = close;
            }
        }
    }
    ENGINE_ASSERT(mpMainBackground != nullptr && "mpMainBackground");
    ENGINE_ASSERT(mpTableBackground != nullptr && "mpTableBackground");
    ENGINE_ASSERT(mpTableView != nullptr && "mpTableView");
    ENGINE_ASSERT(mpInfoNode != nullptr && "mpInfoNode");
    ENGINE_ASSERT(mpCloseMenu != nullptr && "mpCloseMenu");
}

void ShopPopup::FitInfoTitle()
{
    engine::Label* title = mpInfoNode != nullptr ? mpInfoNode->GetTitleLabel() : nullptr;
    if (title == nullptr)
        return;
    // Each item's name is fitted afresh: a short one after a long one takes its full size again.
    title->setScale(1.0f);
    FitTitleBesideCloseButton(title, mpCloseButton);
}

// Makes the panel that suits meShopMode and ties its buttons to this popup's methods. The
// callbacks hold a plain `this`, which fits a panel that is added as the popup's child.
InfoNode* ShopPopup::createInfoNode(const engine::Size& size)
{
    InfoNode* node = nullptr;
    if (isEntityMode(meShopMode))
        node = VillageEntityInfoNode::create(
            mpVillageDefinition, nullptr, [this] { OnBuyForResources(); }, [this] { OnBuyForCurrency(); }, size);
    else if (meShopMode == kShopModeResources)
    {
        node = ResourceInfoNode::create(
            mpVillageDefinition, nullptr, [this](engine::Ref*) { OnSellResource(); },
            [this](engine::Ref*) { OnBuyResource(); }, [this](engine::Ref*) { OnSendResourceToCastle(); }, size);
        if (node != nullptr)
            node->SetInteractive(true);
    }
    else if (meShopMode == kShopModeCastle)
        node = CastleInfoNode::create(mpLand, size, [this] { OnBuyCastleItem(); });
    else
        ENGINE_ASSERT(false && "No land or village definition set");
    if (node != nullptr)
    {
        node->setContentSize(size);
        // With this anchor the position given in initLayoutForMode is the lower left corner.
        node->setAnchorPoint(engine::Vec2(0, 0));
    }
    return node;
}

// The popup keeps only an index, so the item is looked up in the current list on each call. A
// negative index or one past the end gives null, and callers rely on that for empty departments.
BaseEntity* ShopPopup::GetSelectedItem() const
{
    if (miSelectedIndex < 0)
        return nullptr;
    const auto index = static_cast<std::size_t>(miSelectedIndex);
    switch (meShopMode)
    {
    case kShopModeResources:
        return index < mpDataSource->GetResources().size() ? mpDataSource->GetResources()[index] : nullptr;
    case kShopModeCastle:
        return index < mpDataSource->GetCastleItems().size() ? mpDataSource->GetCastleItems()[index] : nullptr;
    default:
        return index < mpDataSource->GetEntities().size() ? mpDataSource->GetEntities()[index] : nullptr;
    }
}

// Returns true only if the selection really changed; a touch on the selected card thus gives
// neither a sound nor a new highlight.
bool ShopPopup::SelectItem(int index)
{
    if (index == miSelectedIndex || index < 0)
        return false;
    const int previous = miSelectedIndex;
    // Set before the item is known to exist because GetSelectedItem reads it; a null item puts the
    // former index back.
    miSelectedIndex = index;
    BaseEntity* item = GetSelectedItem();
    if (item == nullptr)
    {
        miSelectedIndex = previous;
        return false;
    }
    if (mpInfoNode != nullptr)
        mpInfoNode->SetEntity(item);
    FitInfoTitle();
    // The cast is valid because in this mode GetSelectedItem returns entries of the resource list
    // only.
    const int id = meShopMode == kShopModeResources ? static_cast<ResourceDefinition*>(item)->GetId() : item->GetId();
    // Reaching the item the shop was opened for turns the panel on and, for village entities,
    // points the player to buying it.
    if (miForcedEntityId != -1 && id == miForcedEntityId && mpInfoNode != nullptr)
    {
        mpInfoNode->SetInteractive(true);
        if (auto* panel = dynamic_cast<VillageEntityInfoNode*>(mpInfoNode))
            panel->SuggestBuying();
    }
    return true;
}

void ShopPopup::tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                                 const engine::Vec2& touchInCell)
{
    auto* row = dynamic_cast<ShopTableRow*>(cell);
    if (row == nullptr)
        return;
    const int perRow = ShopTableRow::getMaxCellsCount(meShopMode);
    // Cut to whole units, so a row 421 wide with 3 columns has columns of 140, and a touch at
    // 420.5 falls into column 3, which the bounds test below rejects.
    const int columnWidth =
        static_cast<int>(mpDataSource->tableCellSizeAtIndex(table, row->getIdx()).width / static_cast<float>(perRow));
    // Guards the division below, and a touch left of the row, which would otherwise be rounded
    // into column 0.
    if (columnWidth <= 0 || touchInCell.x < 0)
        return;
    const int column = static_cast<int>(touchInCell.x) / columnWidth;
    const auto& cells = row->GetCells();
    // In a partly filled last row the places without an item must not react.
    if (column >= static_cast<int>(cells.size()) || cells[static_cast<std::size_t>(column)] == nullptr ||
        !cells[static_cast<std::size_t>(column)]->isVisible())
        return;
    engine::Node* touched = cells[static_cast<std::size_t>(column)];
    if (miForcedEntityId != -1 && touched->getChildByTag(EntityTableCell::kFingerTag) != nullptr)
        EntityTableCell::RemoveFinger(touched, true);
    // In a row of 3, column 1 of row 2 is item 2 * 3 + 1 = 7, the same order in which the data
    // source fills its rows.
    const int index = perRow * static_cast<int>(row->getIdx()) + column;
    if (SelectItem(index))
    {
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlaySound(kSelectSound, false, 0.0f, 1.0f);
        mpDataSource->SetHighlighted(index, touched);
    }
}

void ShopPopup::ReloadTableKeepingOffset()
{
    if (mpTableView == nullptr)
        return;
    // Read before the reload, which may move the content, and put back without animation so the
    // player sees no jump.
    const engine::Vec2 offset = mpTableView->getContentOffset();
    mpTableView->reloadData();
    mpTableView->setContentOffset(offset, false);
}

// Resets mbUnlocked on the current department's entities; market and castle have no such marks.
// For tools it uses the list already shown, which avoids rebuilding it just to clear flags.
void ShopPopup::ClearNewMarks()
{
    if (!isEntityMode(meShopMode) || mpVillageDefinition == nullptr)
        return;
    const std::vector<EntityDefinition*>& list =
        meShopMode == kShopModeBuildings ? mpVillageDefinition->GetBuildingsOffered()
        : meShopMode == kShopModeWorkers ? mpVillageDefinition->GetWorkersOffered()
                                         : mpDataSource->GetEntities();
    for (EntityDefinition* entity : list)
        if (entity != nullptr)
            entity->mbUnlocked = false;
}

// Also true without a village or its rules, so that nothing can be bought when the limit is
// unknown. With 2 owned and 3 allowed it is false; with 3 of 3 it is true.
bool ShopPopup::IsAtAllowedCount(const BaseEntity* entity) const
{
    const GameRuleset* rules = mpVillageDefinition != nullptr ? mpVillageDefinition->GetGameRuleset() : nullptr;
    if (rules == nullptr)
        return true;
    return mpVillageDefinition->GetEntityCount(entity->GetId()) >= rules->GetEntityAvailabilityCountById(entity->GetId());
}

// For purchases that leave the shop open: rows and panel are redrawn, while the selection and the
// scroll position stay.
void ShopPopup::RefreshAfterPurchase()
{
    ReloadTableKeepingOffset();
    if (mpInfoNode != nullptr)
        mpInfoNode->Refresh();
}

void ShopPopup::OnBuyForResources()
{
    auto* entity = dynamic_cast<EntityDefinition*>(GetSelectedItem());
    if (!isEntityMode(meShopMode) || entity == nullptr)
        return;
    // Remembered so that the end of the method restores the former state; switching notifications
    // on there regardless would override a scene that had them off.
    const bool allowed = mpScene != nullptr && mpScene->AreNotificationsAllowed();
    if (mpScene != nullptr)
        mpScene->SetNotificationsAllowed(false);
    // ClosePopup may drop the last reference to this popup, yet mpScene is still used after it.
    // The matching release is the method's last statement, and nothing may touch members after it.
    retain();
    // At the limit nothing is posted and the shop stays open; the notifications are still restored
    // below.
    if (!IsAtAllowedCount(entity))
    {
        switch (meShopMode)
        {
        case kShopModeTools:
            if (AudioManager* audio = AudioManager::GetInstance())
                audio->PlaySound(kToolBoughtSound, false, 0.0f, 1.0f);
            postEvent("MRWEventType::kMRWEventToolBought", kMRWEventToolBought, new ToolBoughtData(entity, false));
            // Tools leave the shop open for further purchases, while workers and buildings close
            // it.
            RefreshAfterPurchase();
            break;
        case kShopModeWorkers:
            post("MRWEventType::kMRWEventWorkerBoughtResources", kMRWEventWorkerBoughtResources, entity);
            ClosePopup();
            if (mpScene != nullptr && mpScene->GetTopBar() != nullptr)
                mpScene->GetTopBar()->Refresh(kWorkersCounterMask, true);
            break;
        default:
            post("MRWEventType::kMRWEventBuildingBoughtResources", kMRWEventBuildingBoughtResources, entity);
            ClosePopup();
            break;
        }
    }
    if (mpScene != nullptr)
        mpScene->SetNotificationsAllowed(allowed);
    release();
}

void ShopPopup::OnBuyForCurrency()
{
    auto* entity = dynamic_cast<EntityDefinition*>(GetSelectedItem());
    if (!isEntityMode(meShopMode) || entity == nullptr)
        return;
    const int currency = entity->miPriceCurrency;
    const int price = entity->GetPrice();
    // A table without a currency price (or a negative one) sells nothing for currency.
    if (currency < 1 || price < 0)
    {
        engine::log("ShopPopup::OnBuyForCurrency: entity %d has no currency price (%d in currency %d)",
                    entity->GetId(), price, currency);
        return;
    }
    // Having exactly the price is enough: 50 for a price of 50 passes this test.
    if (balanceOf(currency) < price || IsAtAllowedCount(entity))
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(currency));
        return;
    }
    // As in OnBuyForResources, keeps the popup alive past ClosePopup. It comes after the early
    // returns, so each retain meets its release.
    retain();
    switch (meShopMode)
    {
    case kShopModeTools:
        postEvent("MRWEventType::kMRWEventToolBoughtGold", kMRWEventToolBoughtGold, new ToolBoughtData(entity, false));
        RefreshAfterPurchase();
        break;
    case kShopModeWorkers:
        post("MRWEventType::kMRWEventWorkerBoughtGold", kMRWEventWorkerBoughtGold, entity);
        ClosePopup();
        if (mpScene != nullptr && mpScene->GetTopBar() != nullptr)
            mpScene->GetTopBar()->Refresh(kWorkersCounterMask, true);
        break;
    default:
        post("MRWEventType::kMRWEventBuildingBoughtGold", kMRWEventBuildingBoughtGold, entity);
        ClosePopup();
        break;
    }
    release();
}

void ShopPopup::OnBuyResource()
{
    auto* resource = dynamic_cast<ResourceDefinition*>(GetSelectedItem());
    if (meShopMode != kShopModeResources || resource == nullptr)
        return;
    // Market goods are paid in currency 1. As listed goods cost at least 1, a missing profile with
    // its balance of 0 ends here as well.
    if (balanceOf(1) < resource->miMaxTradePrice)
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(1));
        return;
    }
    post("MRWEventType::kMRWEventResourceBought", kMRWEventResourceBought, resource);
    RefreshAfterPurchase();
}

void ShopPopup::OnSellResource()
{
    auto* resource = dynamic_cast<ResourceDefinition*>(GetSelectedItem());
    if (meShopMode != kShopModeResources || resource == nullptr)
        return;
    // No stock is checked here; the sale itself is left to whoever handles the event.
    post("MRWEventType::kMRWEventResourceSold", kMRWEventResourceSold, resource);
    RefreshAfterPurchase();
}

void ShopPopup::OnSendResourceToCastle()
{
    auto* resource = dynamic_cast<ResourceDefinition*>(GetSelectedItem());
    const Profile* profile = Profile::GetInstance();
    // The resource needs a destination, so without a next kingdom building the request is dropped
    // silently.
    if (meShopMode != kShopModeResources || resource == nullptr || profile == nullptr ||
        profile->mpNextKingdomBuilding == nullptr)
        return;
    post("MRWEventType::kMRWEventSendResourceToCastle", kMRWEventSendResourceToCastle, resource);
    RefreshAfterPurchase();
}

void ShopPopup::OnBuyCastleItem()
{
    auto* castle = dynamic_cast<CastleEntityDefinition*>(GetSelectedItem());
    if (meShopMode != kShopModeCastle || castle == nullptr)
        return;
    const int currency = castle->miPriceCurrency;
    const int price = castle->GetPrice();
    if (currency < 1 || price < 0)
    {
        engine::log("ShopPopup::OnBuyCastleItem: castle item %d has no currency price (%d in currency %d)",
                    castle->GetId(), price, currency);
        return;
    }
    // Price and balance are the only conditions here; unlike village entities, castle items are
    // not tested against an allowed count.
    if (balanceOf(currency) < price)
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(currency));
        return;
    }
    // Guards the span from the event to the end of ClosePopup, during which the popup could lose
    // its last reference.
    retain();
    post("MRWEventType::kMRWEventCastleBoughtInstant", kMRWEventCastleBoughtInstant, castle);
    ClosePopup();
    release();
}

// The caller's duration is ignored: the shop fades in 0.1 whatever is asked for.
void ShopPopup::HidePopup(bool remove, float)
{
    KVPopup::HidePopup(remove, kHideDuration);
}

void ShopPopup::SetInteractive(bool interactive)
{
    // Repeated calls with the same value do nothing, so touch blocking is switched once per
    // change.
    if (interactive == mbInteractive)
        return;
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
    if (mpTableView != nullptr)
    {
        mpTableView->setTouchEnabled(interactive);
        // Reaches the rows now in use; spare rows in the table's store are not touched.
        for (engine::extension::TableViewCell* cell : mpTableView->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(cell))
                row->SetTouchEnabled(interactive);
    }
    if (mpInfoNode != nullptr)
        mpInfoNode->SetInteractive(interactive);
    SetTouchBlocking(interactive, 0);
    mbInteractive = interactive;
}

void ShopPopup::HandleHideAnimationFinished()
{
    // Only for a shop about to be removed; one that is merely hidden keeps its table for its
    // return.
    if (mbRemoveWhenHidden && mpTableView != nullptr)
    {
        engine::extension::TableView* table = mpTableView;
        // Needs mpTableView still set, so the member is cleared only after the table has left its
        // parent. The null then makes ChangeMode refuse to show another department.
        DetachTable();
        table->removeFromParentAndCleanup(true);
        mpTableView = nullptr;
    }
    // The player has seen this department, so its marks go even when the shop is only hidden. It
    // reads the data source and the mode, so it runs before the base class finishes the hiding.
    ClearNewMarks();
    KVPopup::HandleHideAnimationFinished();
}

void ShopPopup::ClosePopup()
{
    // Sent before the base class closes anything, whichever button or purchase led here.
    postEvent("Shop Popup closed", kMRWEventShopPopupClosed);
    KVPopup::ClosePopup();
}

void ShopPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventPopupDestroyed);
    registerForEvent(this, kMRWEventInAppBought);
}

bool ShopPopup::HandleEvent(const MRWEvent& event)
{
    const int type = event.GetType();
    if (type != kMRWEventPopupDestroyed && type != kMRWEventInAppBought)
        return false;
    // A store purchase may change which tools are on offer, so their list is rebuilt; the other
    // lists are kept.
    if (type == kMRWEventInAppBought && meShopMode == kShopModeTools && mpVillageDefinition != nullptr)
        mpDataSource->SetEntities(kShopModeTools, toolList(mpVillageDefinition));
    // Both events can leave prices, counts or buttons out of date: one follows a store purchase,
    // the other the end of a popup that may have been opened from here.
    RefreshAfterPurchase();
    return false;
}
