/*
 * Builds a popup that lets the player try new roof and wall colours on a building and pay coins
 * for them. init() makes the preview first, because its colourable parts decide which toggles
 * exist, and the toggles in turn decide which colour tables exist. A touch on a swatch stores the
 * choice in that table's ColorDataSource, and the preview and the paint button are then refreshed
 * from the sources. OnPaintClicked() takes the price, posts both colours as an event and closes
 * the popup. When an in-app purchase is reported, HandleEvent() reloads the tables with the
 * colours unlocked by then.
 */
#include "Popups/PaintPopup.h"

#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/PopupHelpers.h"

#include "Config/BaseEntity.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/MRWToggle.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "extension/TableView.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdio>
#include <utility>

namespace {

// The inset comes off both sides: 430 - 2 * 19 = 392 and 490 - 2 * 19 = 452. A change to the
// popup's size or to kInset has to be carried over to kBackgroundSize by hand.
const engine::Size kPopupSize(430, 490);
constexpr float kInset = 19.0f;
const engine::Size kBackgroundSize(392, 452);
const engine::Size kTableSize(386, 217);
constexpr float kTableAbove = 90.0f;
constexpr float kHeaderBelowTop = 72.5f;
constexpr float kBox = 115.0f;
constexpr float kBoxGap = 10.0f;
constexpr float kRightBoxWidth = 221.0f;
constexpr float kToggleGroupWidth = 200.0f;
constexpr float kPriceRowY = 48.0f;
constexpr float kPriceGap = 12.0f;
constexpr int kCoinsRefresh = 1;
const engine::Color3B kPaintLabelColour(97, 62, 34);
const char kOfferSource[] = "Paint popup";

using Colours = std::pair<engine::Color3B, engine::Color3B>;

// Asks Config afresh on each call, so a call after a purchase picks up newly unlocked colours.
// Without a Config the list is empty.
std::vector<const ColorDefinition*> paintColours()
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetUnlockedColors() : std::vector<const ColorDefinition*>();
}

// Marks the swatch under the point as pressed and releases the others in the row; a null point
// releases the whole row. The point is tested against bounding boxes, so it must be in the
// coordinates of the swatches' parent.
void pressCells(engine::extension::TableViewCell* cell, const engine::Vec2* point)
{
    auto* row = dynamic_cast<ColorTableRow*>(cell);
    if (row == nullptr)
        return;
    for (ColorTableCell* swatch : row->mvCells)
        swatch->SetPressed(point != nullptr && swatch->isVisible() && swatch->getBoundingBox().containsPoint(*point));
}

} // namespace

void PaintPopup::Register()
{
    // The arguments are positional: scene, entity, primary colour, secondary colour. any_cast
    // needs the exact stored type and throws std::bad_any_cast otherwise, so a sender must store a
    // plain void* for the entity, not a typed or const pointer.
    KVPopupFactory::SetCreateFunction("PaintPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The payload names the entity untyped; its senders hand over the entity's common base.
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      static_cast<const BaseEntity*>(std::any_cast<void*>(arguments.at(1))),
                      std::any_cast<engine::Color3B>(arguments.at(2)), std::any_cast<engine::Color3B>(arguments.at(3)));
    });
}

PaintPopup* PaintPopup::create(KVScene* scene, const BaseEntity* entity, const engine::Color3B& primary,
                               const engine::Color3B& secondary)
{
    auto* popup = new PaintPopup(scene);
    return Created(popup, popup->init(entity, primary, secondary));
}

// The row length is a static of ColorDataSource, shared by its instances, and is set here before
// init() builds a table. RegisterEvents() is virtual, but during construction the call resolves to
// this class's own version.
PaintPopup::PaintPopup(KVScene* scene) : KVPopup(scene, kType)
{
    ColorDataSource::miCellsPerRow = kCellsPerRow;
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

PaintPopup::~PaintPopup()
{
    // The unique_ptr sources are destroyed before the base class lets go of its child nodes, so
    // the tables outlive the data they point to. Cutting both links here keeps a table from
    // calling into a dead source or a half-destroyed popup.
    for (engine::extension::TableView* table : {mpRoofTable, mpWallTable})
        if (table != nullptr)
        {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
}

// The order of steps matters: the entity and colours are stored before CreateHeader() reads them
// for the preview, and the header comes before CreateTables(), which looks at the toggles made
// there. A false return can leave the popup partly built, which is why other methods and the
// destructor test the members for null.
bool PaintPopup::init(const BaseEntity* entity, const engine::Color3B& primary, const engine::Color3B& secondary)
{
    if (entity == nullptr)
    {
        engine::log("PaintPopup::init: nothing to paint");
        return false;
    }
    if (!KVPopup::init())
        return false;
    mpEntity = entity;
    mcCurrentPrimaryColor = primary;
    mcCurrentSecondaryColor = secondary;
    setContentSize(kPopupSize);
    if (KVScale9Node* panel = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kPopupSize))
        addChild(panel);
    KVGUIBackground* background = KVGUIBackground::create(kBackgroundSize, false);
    if (background == nullptr)
        return false;
    background->setPosition(kInset, kInset);
    addChild(background, 1);
    // The tables start at (19, 109) and end at y = 109 + 217 = 326. The header's centre lies at 19
    // + 452 - 72.5 = 398.5, so its lower edge is at 341, 15 above the tables.
    const engine::Vec2 tablePosition(kInset, kInset + kTableAbove);
    if (engine::Sprite* backdrop = popuphelpers::StretchedSprite("tile_03_03.png", kTableSize))
    {
        backdrop->setPosition(tablePosition);
        addChild(backdrop, 2);
    }

    engine::Node* header = CreateHeader();
    header->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    header->setPosition(kInset + kBackgroundSize.width / 2, kInset + kBackgroundSize.height - kHeaderBelowTop);
    addChild(header, 2);
    CreateTables(tablePosition);

    const Config* config = Config::GetInstance();
    char price[32];
    std::snprintf(price, sizeof price, "%i", config != nullptr ? config->miPaintPrice : 0);
    mpPaintButton = KVButton::create(3, "gui_coins_02.png", price, nullptr, 0);
    if (mpPaintButton == nullptr)
        return false;
    mpPaintButton->SetCallbackWithSound([this](engine::Ref*) { OnPaintClicked(); });
    // The menu sits at the background's origin, so the button inside it and the label beside it
    // are placed in the same coordinates.
    mpPriceMenu = engine::Menu::create();
    mpPriceMenu->setPosition(engine::Vec2(0, 0));
    mpPriceMenu->addChild(mpPaintButton);
    background->addChild(mpPriceMenu, INT_MAX);
    mpPaintLabel = popuphelpers::Label(popuphelpers::Text("t_paint"), 7, 0);
    mpPaintLabel->setColor(kPaintLabelColour);
    mpPaintLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->addChild(mpPaintLabel, 2);
    const float labelWidth = mpPaintLabel->getContentSize().width;
    const float buttonWidth = mpPaintButton->getContentSize().width;
    // Label, gap and button are centred as one group. With a label 60 wide and a button 120 wide,
    // left is (392 - 192) / 2 = 100, which puts the label's middle at 130 and the button's at 232.
    const float left = (kBackgroundSize.width - (labelWidth + kPriceGap + buttonWidth)) / 2;
    mpPaintLabel->setPosition(left + labelWidth / 2, kPriceRowY);
    mpPaintButton->setPosition(left + labelWidth + kPriceGap + buttonWidth / 2, kPriceRowY);

    mpCloseMenu = engine::Menu::create();
    mpCloseMenu->setPosition(engine::Vec2(0, 0));
    addChild(mpCloseMenu, INT_MAX);
    if (KVButton* close = CreateCloseButton())
    {
        close->SetCallbackWithSound([this](engine::Ref*) { ClosePopup(); });
        mpCloseMenu->addChild(close);
    }

    // The roof page wins when both parts can be painted. A building with only a wall needs
    // ShowWallPage(), because CreateTables() leaves the wall table hidden.
    if (mpRoofToggle != nullptr)
        ShowRoofPage();
    else if (mpWallToggle != nullptr)
        ShowWallPage();
    RefreshPaintButton();
    // Set only after the first page is shown, so that opening the popup does not play the page
    // sound.
    mbInitialized = true;
    return true;
}

// The preview starts in the colours the building wears now. It is null without a Config or when no
// representation can be made; CreateHeader() then makes no toggles, no tables follow, and the
// paint button stays hidden.
EntityGraphicalRepresentation* PaintPopup::CreatePreview()
{
    const Config* config = Config::GetInstance();
    EntityGraphicalRepresentation* preview =
        config != nullptr ? config->CreateEntityGraphicalRepresentation(mpEntity, false) : nullptr;
    if (preview == nullptr)
        return nullptr;
    preview->SetPrimaryColor(mcCurrentPrimaryColor);
    preview->SetSecondaryColor(mcCurrentSecondaryColor);
    return preview;
}

// Lays out two boxes side by side, 115 + 10 + 221 = 346 wide: the preview on the left, the toggles
// or their "none" signs on the right. Also settles, through mpRoofToggle and mpWallToggle, which
// parts can be painted.
engine::Node* PaintPopup::CreateHeader()
{
    engine::Node* header = engine::Node::create();
    header->setContentSize(engine::Size(kBox + kBoxGap + kRightBoxWidth, kBox));
    if (KVScale9Node* left = KVScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", engine::Size(kBox, kBox)))
        header->addChild(left);
    mpPreview = CreatePreview();
    if (mpPreview != nullptr)
    {
        const engine::Size size = mpPreview->getContentSize();
        // Only shrinks, never enlarges: a preview of 230 x 115 gets the scale 0.5, one of 50 x 50
        // keeps 1. An empty size is skipped to avoid dividing by zero.
        if (size.width > 0 && size.height > 0)
            mpPreview->setScale(std::min({kBox / size.width, kBox / size.height, 1.0f}));
        // Centred in the box by its drawn middle, whatever its own anchor.
        const engine::Vec2 anchor = mpPreview->getAnchorPoint();
        // Example: with the anchor (0.5, 0), a height of 115 and the scale 0.5, y is 57.5 - 0.5 *
        // 115 * 0.5 = 28.75, so the drawn middle lands on 57.5.
        mpPreview->setPosition(kBox / 2 + (anchor.x - 0.5f) * size.width * mpPreview->getScaleX(),
                               kBox / 2 + (anchor.y - 0.5f) * size.height * mpPreview->getScaleY());
        header->addChild(mpPreview, 1);
    }
    const float rightX = kBox + kBoxGap;
    if (KVScale9Node* right =
            KVScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", engine::Size(kRightBoxWidth, kBox)))
    {
        right->setPosition(rightX, 0);
        header->addChild(right);
    }
    const bool roof = mpPreview != nullptr && mpPreview->HasPrimaryColorParts();
    const bool wall = mpPreview != nullptr && mpPreview->HasSecondaryColorParts();
    mpToggleMenu = engine::Menu::create();
    mpToggleMenu->setPosition(engine::Vec2(0, 0));
    header->addChild(mpToggleMenu, 2);
    // The toggle group is centred in the right box: 125 + (221 - 200) / 2 = 135.5. The roof toggle
    // is flush with the group's left edge and the wall toggle with its right edge.
    const float groupX = rightX + (kRightBoxWidth - kToggleGroupWidth) / 2;
    const auto none = [header](float x) -> engine::Node* {
        engine::Sprite* sign = engine::Sprite::createWithSpriteFrameName("none_icon.png");
        if (sign != nullptr)
        {
            sign->setPosition(x, kBox / 2);
            header->addChild(sign, 2);
        }
        return sign;
    };
    if (roof)
        mpRoofToggle = popuphelpers::PageToggle("roof_icon.png", [this] { ShowRoofPage(); });
    // Tests the toggle rather than the roof flag, so a toggle that could not be created also gets
    // the sign, and CreateTables() makes no table for it.
    if (mpRoofToggle != nullptr)
    {
        mpRoofToggle->setAnchorPoint(engine::Vec2(0, 0.5f));
        mpRoofToggle->setPosition(groupX, kBox / 2);
        mpToggleMenu->addChild(mpRoofToggle);
    }
    else
        mpRoofNoneIcon = none(rightX + kRightBoxWidth / 4);
    if (wall)
    {
        // A castle's secondary colour is presented with a banner icon; other entities get the wall
        // icon.
        const bool castle = dynamic_cast<const CastleEntityDefinition*>(mpEntity) != nullptr;
        mpWallToggle = popuphelpers::PageToggle(castle ? "banner_icon.png" : "wall_icon.png", [this] { ShowWallPage(); });
    }
    if (mpWallToggle != nullptr)
    {
        mpWallToggle->setAnchorPoint(engine::Vec2(0, 0.5f));
        mpWallToggle->setPosition(groupX + kToggleGroupWidth - mpWallToggle->getContentSize().width, kBox / 2);
        mpToggleMenu->addChild(mpWallToggle);
    }
    else
        mpWallNoneIcon = none(rightX + kRightBoxWidth * 3 / 4);
    return header;
}

// The table gets a raw pointer to the source, which the popup keeps owning. Layer 3 puts the table
// above the backdrop on layer 2.
engine::extension::TableView* PaintPopup::CreateTable(ColorDataSource* source, const engine::Vec2& position)
{
    engine::extension::TableView* table = engine::extension::TableView::create(source, kTableSize);
    table->setDirection(engine::extension::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    table->setPosition(position);
    addChild(table, 3);
    table->reloadData();
    return table;
}

// Both tables occupy the same rectangle and only one is shown at a time. Each source starts with
// the worn colour selected, so HasChosenNewColours() is false until the player picks another one.
void PaintPopup::CreateTables(const engine::Vec2& position)
{
    if (mpRoofToggle != nullptr)
    {
        mpRoofColorSource = std::make_unique<ColorDataSource>(paintColours(), false);
        mpRoofColorSource->mcSelectedColor = mcCurrentPrimaryColor;
        mpRoofTable = CreateTable(mpRoofColorSource.get(), position);
    }
    if (mpWallToggle != nullptr)
    {
        mpWallColorSource = std::make_unique<ColorDataSource>(paintColours(), false);
        mpWallColorSource->mcSelectedColor = mcCurrentSecondaryColor;
        mpWallTable = CreateTable(mpWallColorSource.get(), position);
        mpWallTable->setVisible(false);
    }
}

// Sets both toggles and both tables outright instead of flipping them, so tapping the toggle of
// the open page leaves that page open. The null checks cover buildings with a single paintable
// part.
void PaintPopup::ShowRoofPage()
{
    if (mpRoofToggle != nullptr)
        mpRoofToggle->SetToggled(true);
    if (mpRoofTable != nullptr)
        mpRoofTable->setVisible(true);
    if (mpWallToggle != nullptr)
        mpWallToggle->SetToggled(false);
    if (mpWallTable != nullptr)
        mpWallTable->setVisible(false);
    if (mbInitialized)
        SoundPlayHook::PlaySound(kPageSound, false, 0.0f, 1.0f);
    RefreshPaintButton();
}

void PaintPopup::ShowWallPage()
{
    if (mpWallToggle != nullptr)
        mpWallToggle->SetToggled(true);
    if (mpWallTable != nullptr)
        mpWallTable->setVisible(true);
    if (mpRoofToggle != nullptr)
        mpRoofToggle->SetToggled(false);
    if (mpRoofTable != nullptr)
        mpRoofTable->setVisible(false);
    if (mbInitialized)
        SoundPlayHook::PlaySound(kPageSound, false, 0.0f, 1.0f);
    RefreshPaintButton();
}

// Compares with the worn colours, not with the last choice: picking blue on a red roof gives true,
// and going back to red gives false again.
bool PaintPopup::HasChosenNewColours() const
{
    // A part without a table keeps its colour.
    const bool roofChanged = mpRoofColorSource != nullptr && !(mpRoofColorSource->mcSelectedColor == mcCurrentPrimaryColor);
    const bool wallChanged = mpWallColorSource != nullptr && !(mpWallColorSource->mcSelectedColor == mcCurrentSecondaryColor);
    return roofChanged || wallChanged;
}

// Button and label follow the choice on both pages, so a new roof colour keeps them visible while
// the wall page is open.
void PaintPopup::RefreshPaintButton()
{
    const bool visible = HasChosenNewColours();
    if (mpPaintButton != nullptr)
        mpPaintButton->setVisible(visible);
    if (mpPaintLabel != nullptr)
        mpPaintLabel->setVisible(visible);
}

// Switches off each way to start an action: table touches, page toggles, the paint button and
// closing by the close button.
void PaintPopup::SetInteractive(bool interactive)
{
    mbInteractive = interactive;
    for (engine::extension::TableView* table : {mpRoofTable, mpWallTable})
        if (table != nullptr)
            table->setTouchEnabled(interactive);
    for (MRWToggle* toggle : {mpRoofToggle, mpWallToggle})
        if (toggle != nullptr)
            toggle->setEnabled(interactive);
    if (mpPaintButton != nullptr)
        mpPaintButton->setEnabled(interactive);
    if (mpCloseMenu != nullptr)
        mpCloseMenu->setEnabled(interactive);
}

void PaintPopup::tableCellHighlight(engine::extension::TableView*, engine::extension::TableViewCell* cell,
                                    const engine::Vec2& point)
{
    pressCells(cell, &point);
}

void PaintPopup::tableCellUnhighlight(engine::extension::TableView*, engine::extension::TableViewCell* cell,
                                      const engine::Vec2&)
{
    pressCells(cell, nullptr);
}

void PaintPopup::tableCellTouched(engine::extension::TableView* table, engine::extension::TableViewCell* cell,
                                  const engine::Vec2& point)
{
    ENGINE_ASSERT((table == mpRoofTable || table == mpWallTable) && "tableCellTouched");
    // A touch in a row but outside its swatches ends here, without a sound or a refresh.
    auto* row = dynamic_cast<ColorTableRow*>(cell);
    ColorTableCell* swatch = row != nullptr ? row->CellAt(point) : nullptr;
    if (swatch == nullptr)
        return;
    // The add button leads to the shop offer and leaves the chosen colour as it was.
    if (swatch->ShowsAddButton())
    {
        OpenColorOffer();
    }
    else
    {
        // The sweep includes the touched row, so it has to come before SetSelected(), or it would
        // take away the new border.
        for (engine::extension::TableViewCell* shown : table->getCellsUsed())
            if (auto* shownRow = dynamic_cast<ColorTableRow*>(shown))
                shownRow->HideSelectionBorders();
        swatch->SetSelected(true);
        ColorDataSource* source = table == mpRoofTable ? mpRoofColorSource.get() : mpWallColorSource.get();
        source->mcSelectedColor = swatch->getColor();
    }
    SoundPlayHook::PlaySound(kPageSound, false, 0.0f, 1.0f);
    RefreshPreview();
    RefreshPaintButton();
}

// Reads the choice from the sources, so both parts show their pending colour whichever page is
// open. A part without a source keeps the colour set in CreatePreview().
void PaintPopup::RefreshPreview()
{
    if (mpPreview == nullptr)
        return;
    if (mpRoofColorSource != nullptr)
        mpPreview->SetPrimaryColor(mpRoofColorSource->mcSelectedColor);
    if (mpWallColorSource != nullptr)
        mpPreview->SetSecondaryColor(mpWallColorSource->mcSelectedColor);
}

// Falls back to the second offer when the first is not configured or not available.
void PaintPopup::OpenColorOffer()
{
    const Config* config = Config::GetInstance();
    const InAppDefinition* offer = config != nullptr ? config->GetInAppDefinition(kColourOffer) : nullptr;
    const int id = offer != nullptr && offer->IsAvailable() ? kColourOffer : kFallbackColourOffer;
    postEvent("MRWEventBuyMoreButtonPressed", kMRWEventShowInAppPopup, new ActionIntStringData(id, kOfferSource));
}

// The checks run from cheapest outcome to payment: nothing to do, nothing new chosen, too few
// coins, and only then the purchase. Up to that point no state changes, so a player sent to the
// currency popup can try again here.
void PaintPopup::OnPaintClicked()
{
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile == nullptr || config == nullptr || mbPainted)
        return;
    // The colours the building already wears cost nothing.
    if (!HasChosenNewColours())
    {
        if (mpScene != nullptr)
            ClosePopup();
        return;
    }
    // A negative configured price counts as 0; otherwise AddGold(-price) would hand out gold.
    // Owning exactly the price is enough: 500 coins pay for a price of 500, 499 do not.
    const int price = std::max(0, config->miPaintPrice);
    if (profile->GetCurrencyAmount(kCurrencyCoins) < price)
    {
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(kCurrencyCoins);
        return;
    }
    profile->AddGold(-price);
    // Paid once: a second tap while the popup leaves buys nothing more.
    mbPainted = true;
    SetInteractive(false);
    // Comes after AddGold() so that the bar reads the reduced amount.
    TopBar::RefreshCurrent(kCoinsRefresh, true);
    // A part without a table takes the paint table's default of its slot.
    const auto fallback = [](const ColorDefinition* colour, const engine::Color3B& current) {
        return colour != nullptr ? colour->mColor : current;
    };
    const engine::Color3B primary = mpRoofColorSource != nullptr ? mpRoofColorSource->mcSelectedColor
                                                                 : fallback(config->mpDefaultColor2, mcCurrentPrimaryColor);
    const engine::Color3B secondary = mpWallColorSource != nullptr
                                          ? mpWallColorSource->mcSelectedColor
                                          : fallback(config->mpDefaultColor1, mcCurrentSecondaryColor);
    // The pair's order is primary, then secondary, and a receiver has to read the payload as that
    // same pair type.
    postEvent("MRWEventType::kMRWEventBuildingPainted", kMRWEventBuildingPainted,
              new MRWEventData<Colours>(Colours(primary, secondary)));
    if (mpScene != nullptr)
        ClosePopup();
}

// Reacts to any in-app purchase, not just the colour offers, and returns false whether or not it
// reloaded. A source and its table are created together, so testing the source is enough to use
// the table.
bool PaintPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventInAppBought)
        return false;
    if (mpRoofColorSource != nullptr)
    {
        mpRoofColorSource->SetColors(paintColours());
        mpRoofTable->reloadData();
    }
    if (mpWallColorSource != nullptr)
    {
        mpWallColorSource->SetColors(paintColours());
        mpWallTable->reloadData();
    }
    return false;
}

void PaintPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventInAppBought);
}
