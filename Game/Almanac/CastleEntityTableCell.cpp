/*
 * Draws a shop card for a castle entity and lets the same cell be filled again. create makes the
 * bare card, Setup replaces the picture and price on it, and SetSelected changes only the card's
 * mark. Setup finds the old parts by tag, so whatever it adds must carry those tags to be removed
 * the next time.
 */
#include "Almanac/CastleEntityTableCell.h"

#include "Almanac/ShopCardPrice.h"
#include "Almanac/ShopCardSelection.h"
#include "Config/CastleEntityDefinition.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVScale9Node.h"

#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <string>

namespace {

// The card's rim, clear of the picture and the price.
constexpr float kMargin = 6.0f;

} // namespace

CastleEntityTableCell* CastleEntityTableCell::create(LandDefinition* land, const engine::Size& size,
                                                     ITableCellDestructionListener* owner)
{
    auto* cell = new CastleEntityTableCell(owner);
    if (!cell->init(land, size))
    {
        // Detached before the delete so that the owner is not told about a cell it never received.
        cell->SetDestructionListener(nullptr);
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool CastleEntityTableCell::init(LandDefinition* land, const engine::Size& size)
{
    if (!engine::Node::init())
        return false;
    mpLand = land;
    setContentSize(size);
    mpCard = KVScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", size);
    if (mpCard != nullptr)
        addChild(mpCard, 0);
    return true;
}

void CastleEntityTableCell::Setup(CastleEntityDefinition* castle)
{
    // Setup(nullptr) empties the card and keeps its background. The selection is not touched, so a
    // refilled cell keeps its mark until SetSelected is called.
    mpCastle = castle;
    removeChildByTag(kPictureTag);
    removeChildByTag(kPriceTag);
    if (castle == nullptr)
        return;
    const engine::Size& size = getContentSize();
    // A pack without the blueprint picture still shows the item itself.
    const std::string blueprint = castle->GetGraphicName() + "_blueprint.png";
    // The blueprint needs both a castle with requirements and a loaded frame; otherwise the
    // castle's own graphic is used.
    const bool hasBlueprint = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(blueprint) != nullptr;
    EntityGraphicalRepresentation* picture = !castle->mmRequirements.empty() && hasBlueprint
                                                 ? EntityGraphicalRepresentation::createWithName(blueprint)
                                                 : EntityGraphicalRepresentation::create(castle);
    // The price stands at the card's foot; the picture fits the room above it, so a tall castle
    // never lies over its price.
    float roomBottom = kMargin;
    if (engine::Node* price = CreateShopCardPrice(castle->GetPrice(), castle->miPriceCurrency))
    {
        price->setPosition(size.width / 2, kMargin);
        addChild(price, 3, kPriceTag);
        roomBottom = kMargin + price->getContentSize().height + 2.0f;
    }
    if (picture != nullptr)
    {
        const engine::Size& pictureSize = picture->getContentSize();
        const float roomWidth = size.width * 0.8f;
        // On a card 120 by 160 with a price 20 high, roomBottom is 28 and the room is 96 by 126; a
        // picture 192 by 126 is scaled to 0.5 and centred at y 91. The floor of 1 keeps the scale
        // positive on a card too short for its price.
        const float roomHeight = std::max(1.0f, size.height - kMargin - roomBottom);
        // An empty picture would divide by zero, so it keeps its scale.
        if (pictureSize.width > 0 && pictureSize.height > 0)
            picture->setScale(std::min({1.0f, roomWidth / pictureSize.width, roomHeight / pictureSize.height}));
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, roomBottom + roomHeight / 2);
        addChild(picture, 1, kPictureTag);
    }
}

void CastleEntityTableCell::SetSelected(bool selected)
{
    mbSelected = selected;
    ShowShopCardSelected(mpCard, selected);
}
