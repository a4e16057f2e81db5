/*
 * Builds the card of one in-app offer and answers touches on it. init chooses between the full
 * layout and the preview; both make the labels with a placeholder letter, then call FillContents
 * and PlaceDescription, which subclasses override, and fit the description into the room that is
 * left. The full layout also has a price button, whose content RefreshStoreState swaps when the
 * store state changes. A touch is reported back as a press of that button, while one ending on a
 * content icon opens an info bubble. An event lets the cards close each other's bubbles.
 */
#include "Shop/InAppTableCell.h"

#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/CoatOfArms.h"
#include "UI/EntityBubble.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

const engine::Color3B kTextColour(97, 62, 34);
const engine::Color3B kWhite(255, 255, 255);
// The rim under white prices: it carries them on the light button styles (gold, grey, yellow).
const engine::Color4B kPriceRim(70, 40, 20, 255);
constexpr int kDiscountFontStyle = 3;
constexpr int kDiscountButtonStyle = 4;
constexpr float kDiscountPillScale = 0.6f;
constexpr int kBubbleActionTag = 4242;
// The special frame's stud: a share of the card's smaller side, within these bounds.
constexpr float kSealShare = 0.1f;
constexpr float kSealSmallest = 18.0f;
constexpr float kSealLargest = 34.0f;
// Where the frame's rim rounds the bottom-left corner, from either edge.
constexpr float kSealRimInset = 6.0f;

// Returns null without a localisation manager, so the layouts check each label before using it.
engine::Label* makeLabel(const std::string& text, int style, unsigned int width = 0)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    if (texts == nullptr)
        return nullptr;
    return texts->CreateLabel(text, style, engine::TextHAlignment::CENTER, width);
}

// Falls back to the key itself when there is no manager.
std::string localised(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

// The content size leaves out the node's own scale, so it is multiplied in here: 100 x 40 at scale
// 0.5 gives 50 x 20. A null node counts as empty.
engine::Size scaledSize(const engine::Node* node)
{
    if (node == nullptr)
        return engine::Size(0, 0);
    return engine::Size(node->getContentSize().width * node->getScaleX(), node->getContentSize().height * node->getScaleY());
}

} // namespace

InAppTableCell* InAppTableCell::create(InAppDefinition* offer, const engine::Size& size, int storeState,
                                       int descriptionStyle, ITableCellDestructionListener* owner, float priceScale)
{
    auto* cell = new InAppTableCell(owner);
    return Created(cell, cell->init(offer, size, storeState, descriptionStyle, priceScale));
}

// Gives back the two references the cell holds itself: the old price, which may never have been
// added to the card, and a bubble still on show, which lives in the scene and not under this cell.
InAppTableCell::~InAppTableCell()
{
    if (mpOldPrice != nullptr)
        mpOldPrice->release();
    RemoveBubble();
    unregisterFromAllEvents(this);
}

void InAppTableCell::RegisterEvents()
{
    if (MRWEventManager::GetInstance() != nullptr)
        registerForEvent(this, kMRWEventHideInAppBubbles);
}

// Also runs on the card that posted the event, so a card drops its own earlier bubble this way
// too.
bool InAppTableCell::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventHideInAppBubbles)
        RemoveBubble();
    return false;
}

float InAppTableCell::GlowScale(const engine::Sprite* glow, float cellHeight)
{
    // Four times its size, but never taller than the cell it lights.
    const float height = glow->getContentSize().height;
    // In a cell 180 high, a glow 50 high gets 180 / 50 = 3.6 and one 40 high stops at 4. The
    // height check keeps an empty sprite from causing a division by zero.
    return height > 0 ? std::min(4.0f, cellHeight / height) : 4.0f;
}

// An unknown frame gives a zero size, so whoever divides by the result has to check it first.
engine::Size InAppTableCell::FrameSize(const std::string& name)
{
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return frame->getOriginalSize();
    return engine::Size(0, 0);
}

// Decides three things together: the button's style, its text, and that touches on it no longer
// count as presses. Without a profile nothing counts as owned.
bool InAppTableCell::IsOwned() const
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && mpOffer != nullptr && profile->IsNonConsumablePurchased(mpOffer->GetId());
}

// In these modes the amount is hidden and the description takes its place, wrapped to the button's
// width.
bool InAppTableCell::IsDescriptionOnly() const
{
    const int mode = mpOffer->GetMode();
    return mode == 3 || mode == 4 || (mode >= 7 && mode <= 10);
}

// The members must be set before the layouts run, because those read the offer, the size, the
// price scale and the description style from them. The offer is kept as a plain pointer and read
// again on later touches and refreshes, so it has to outlive the cell.
bool InAppTableCell::init(InAppDefinition* offer, const engine::Size& size, int storeState, int descriptionStyle,
                          float priceScale)
{
    if (offer == nullptr || !engine::Node::init())
        return false;
    mfPriceScale = priceScale;
    miDescriptionStyle = descriptionStyle;
    mpOffer = offer;
    miStoreState = storeState;
    setContentSize(size);
    RegisterEvents();
    // State 4 is the preview: a card without a price button.
    if (storeState == 4)
        return InitPreviewLayout();
    return InitLayout(storeState);
}

// The order matters here: nodes added later are drawn over earlier ones, FillContents needs the
// labels and the contents node, and the fitting at the end needs the real text in its final place.
// The badge, seal and crest are prepared early, since they also affect the style, but are added
// after the contents.
bool InAppTableCell::InitLayout(int storeState)
{
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const int mode = mpOffer->GetMode();
    std::string corner = "tile_border_05.png", edge = "tile_border_06.png";
    // The style is overwritten step by step and the last match wins: discount, special frame, mode
    // 5 or 6, owned. A discounted offer in mode 5 that is already bought goes from 2 to 3 to 6 and
    // ends at 5.
    int style = (mode == 2 || mode == 11) ? 1 : 2;

    engine::Node* badge = nullptr;
    if (mpOffer->GetDiscountPercent() >= 1)
    {
        // Also prepares mpOldPrice, which stays off the card until PlaceOldPrice is called. A
        // discount takes the corner, so the store badge is then left out.
        BuildDiscount(badge);
        style = 3;
    }
    else if (mpOffer->HasStoreBadge())
    {
        const engine::Size badgeSize = FrameSize("store_badge_ico_02.png");
        badge = engine::Node::create();
        badge->setContentSize(badgeSize);
        badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("store_badge_ico_02.png"))
        {
            sprite->setPosition(engine::Vec2(badgeSize.width / 2, badgeSize.height / 2));
            badge->addChild(sprite);
        }
        // Puts the badge's left edge 12 units outside the card and its top edge 16 units above it,
        // whatever the badge's size.
        badge->setPosition(engine::Vec2(badgeSize.width / 2 - 12, H - badgeSize.height / 2 + 16));
    }
    engine::Node* frameNode = nullptr;
    if (mpOffer->HasSpecialFrame())
    {
        corner = "tile_border_16.png";
        edge = "tile_border_17.png";
        // The seal's stud grows with the card, or a grown card's corner carries a speck; it sits
        // on the frame's rim where the rim rounds the corner.
        frameNode = engine::Node::create();
        const engine::Size sealSize = FrameSize("tile_border_18.png");
        // A 300 x 200 card gives 20; one 120 high would give 12 and is raised to 18; one 400 high
        // and wider would give 40 and is held at 34.
        const float diameter = std::clamp(kSealShare * std::min(W, H), kSealSmallest, kSealLargest);
        frameNode->setContentSize(engine::Size(diameter, diameter));
        frameNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        frameNode->setPosition(engine::Vec2(kSealRimInset, kSealRimInset));
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("tile_border_18.png"))
        {
            // Each axis is scaled by itself, so a picture that is not square still fills the
            // stud's square. With no size known the sprite keeps its own scale.
            if (sealSize.width > 0 && sealSize.height > 0)
                sprite->setScale(diameter / sealSize.width, diameter / sealSize.height);
            sprite->setPosition(engine::Vec2(diameter / 2, diameter / 2));
            frameNode->addChild(sprite);
        }
        style = 8;
    }
    // A crest the player has not got yet is shown on a badge at the corner.
    engine::Node* crestNode = nullptr;
    for (const InAppDefinition::Content& content : mpOffer->GetContents())
    {
        if (content.miKind != 5)
            continue;
        const Profile* profile = Profile::GetInstance();
        const Config* config = Config::GetInstance();
        const CrestDefinition* crest = config != nullptr ? config->GetCrestDefinition(content.miType) : nullptr;
        // Without a profile the crest counts as not yet unlocked. A crest missing from the
        // configuration gets no badge.
        if (crest != nullptr && (profile == nullptr || !profile->IsCrestUnlocked(content.miType)))
        {
            const engine::Size badgeSize = FrameSize("store_badge_ico_01.png");
            crestNode = engine::Node::create();
            crestNode->setContentSize(badgeSize);
            crestNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // The sprite and the arms get no position of their own, so they sit at the node's
            // lower left origin. With a 64 wide badge the node's middle is at W + 16 and that
            // origin at W - 16, just inside the corner.
            crestNode->setPosition(engine::Vec2(W + badgeSize.width / 4, H + badgeSize.height / 4));
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("store_badge_ico_01.png"))
            {
                sprite->setScale(0.7f);
                crestNode->addChild(sprite);
            }
            if (CoatOfArms* arms = CoatOfArms::createWithStyle(1))
            {
                arms->SetSymbol(crest->msImageName);
                arms->setScale(0.5f);
                crestNode->addChild(arms, 1);
            }
        }
        // Stops at the first content of kind 5, even if its crest is already unlocked and shows
        // nothing.
        break;
    }
    if (mode == 5)
        style = 6;
    else if (mode == 6)
        style = 10;
    // Comes last so that a bought offer looks bought whatever its discount, frame or mode.
    if (IsOwned())
        style = 5;

    if (KVScale9Node* frame = KVScale9Node::create(corner, edge, "", size))
        addChild(frame);
    mpPriceButton = KVScaleBar::createWithStyle(style, kPriceButtonWidth);
    // A size is assumed when the button could not be made, so the rest of the layout still has an
    // anchor.
    const engine::Size buttonSize = mpPriceButton != nullptr ? mpPriceButton->getContentSize() : engine::Size(kPriceButtonWidth, 62);
    // Keeps the button 8 units from the right and bottom edges: a 150 x 62 button on a 400 wide
    // card has its middle at 317, 39.
    const engine::Vec2 buttonPosition(W - 8 - buttonSize.width / 2, buttonSize.height / 2 + 8);

    mpGlow = engine::Sprite::createWithSpriteFrameName("stor_glow_01.png");
    if (mpGlow != nullptr)
    {
        mpGlow->setScale(GlowScale(mpGlow, H));
        mpGlow->setOpacity(178);
        mpGlow->setPosition(engine::Vec2(buttonPosition.x, 0.66f * H));
        addChild(mpGlow);
    }
    // The amount at a size that leaves the description a readable one below it.
    mpTitle = makeLabel("T", 7);
    if (mpTitle != nullptr)
    {
        mpTitle->setColor(kTextColour);
        // The placeholder letter gives the row its height before the amount is known. With a card
        // 200 high and a letter 30 high the middle is at 177.
        mpTitle->setPosition(engine::Vec2(buttonPosition.x, H - 8 - mpTitle->getContentSize().height / 2));
        addChild(mpTitle);
    }
    // A description wraps to the button's width, or under a title to the room right of the
    // contents; the fitting below shrinks a tall one.
    const bool descriptionOnly = IsDescriptionOnly();
    // The 17 is the left inset at which FillContents places the contents, followed by one icon and
    // a gap of 8. With a 100 wide icon on a 400 wide card the room starts at 125 and is 267 wide.
    const float roomLeft = 17 + FrameSize("store_ico_bg.png").width + 8;
    mpDescription = makeLabel("T", miDescriptionStyle,
                              static_cast<unsigned>(descriptionOnly ? kPriceButtonWidth : W - 8 - roomLeft));
    if (mpDescription != nullptr)
    {
        mpDescription->setColor(kTextColour);
        // Without a title, a row 20 high near the top edge is assumed.
        const float titleY = mpTitle != nullptr ? mpTitle->getPositionY() : H - 20;
        const float titleHeight = mpTitle != nullptr ? mpTitle->getContentSize().height : 20;
        // Hung from the title, so a wrapped description grows downwards, clear of it; centred in
        // its room, whose width it wraps to, so it never passes the card's edge.
        mpDescription->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // With the title's middle at 177 and a height of 30, the text hangs from 177 - 15 + 2 =
        // 164.
        mpDescription->setPosition(engine::Vec2((roomLeft + W - 8) / 2, titleY - 0.5f * titleHeight + 2));
        addChild(mpDescription);
    }
    if (descriptionOnly)
    {
        if (mpTitle != nullptr)
            mpTitle->setVisible(false);
        if (mpDescription != nullptr)
        {
            // There is no title to hang from, so the text is centred over the price button
            // instead.
            mpDescription->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            mpDescription->setPosition(engine::Vec2(buttonPosition.x, 0.72f * H));
        }
    }
    // Must exist before FillContents, which adds the icons to it and sets its size and place.
    // Touches on icons are later tested in its coordinates.
    mpContents = engine::Node::create();
    mpContents->setAnchorPoint(engine::Vec2(0, 0));
    addChild(mpContents);
    if (frameNode != nullptr)
        addChild(frameNode);
    if (badge != nullptr)
        addChild(badge);
    if (crestNode != nullptr)
        addChild(crestNode);
    if (mpPriceButton != nullptr)
    {
        mpPriceButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        mpPriceButton->setPosition(buttonPosition);
        addChild(mpPriceButton);
        if (engine::Node* content = CreateButtonContent(storeState))
        {
            // The tag is how RefreshStoreState and GetPriceButtonText find this node again. A
            // state without content leaves the button bare.
            content->setPosition(engine::Vec2(buttonSize.width / 2, buttonSize.height / 2));
            mpPriceButton->addChild(content, 1, kButtonContentTag);
        }
    }
    // An offer with nothing to show makes init fail.
    if (!FillContents())
        return false;
    // An amount with no text leaves its row to the description.
    if (mpTitle != nullptr && mpTitle->isVisible() && mpTitle->getString().empty())
    {
        mpTitle->setVisible(false);
        // The base FillContents writes a number, so this serves overrides that set an empty
        // amount. The description hangs by its top edge and so starts 8 units below the card's.
        if (mpDescription != nullptr && !descriptionOnly)
            mpDescription->setPositionY(H - 8);
    }
    // Runs once the text is in, so an override can measure it, and before the fitting, which works
    // out its room from the position set here.
    PlaceDescription();
    // After the contents: the old price goes beside the amount they set.
    if (mpOldPrice != nullptr && (storeState == 0 || storeState == 3))
        PlaceOldPrice();

    // The description shrinks until it leaves room for the button.
    if (mpDescription != nullptr)
    {
        // Under a title the description has the room between the title and the button.
        const bool underTitle = mpTitle != nullptr && mpTitle->isVisible();
        // A text hanging at 164 over a button whose top is at 70 has 94 units. In the
        // description-only modes the room is the card's height less the button's: 200 - 62 = 138.
        const float room = underTitle || !descriptionOnly
                               ? mpDescription->getPositionY() - (buttonPosition.y + buttonSize.height / 2)
                               : H - buttonSize.height;
        // The height is tested before each change, so a text that already fits keeps its style.
        // The result of the last style, 0, is not tested in the loop but by the scaling below.
        for (int fitted : {6, 4, 2, 0})
        {
            if (mpDescription->getContentSize().height <= room)
                break;
            if (const LocalisationManager* texts = LocalisationManager::GetInstance())
                texts->ApplyFontStyle(mpDescription, fitted);
            miDescriptionStyle = fitted;
        }
        // Still too tall at the smallest style: the text shrinks into the room, never under the button.
        const float height = mpDescription->getContentSize().height;
        // The content size ignores the scale, so the ratio applies directly: 120 high in a room of
        // 90 gives 0.75. The check on the room keeps the scale from becoming zero or negative.
        if (height > room && room > 0)
            mpDescription->setScale(mpDescription->getScale() * room / height);
    }
    return true;
}

// Makes no price button, badges or old price. The touch and refresh methods test for a missing
// button and so work on a preview as well.
bool InAppTableCell::InitPreviewLayout()
{
    mbPreview = true;
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    if (KVScale9Node* frame = KVScale9Node::create("tile_border_05.png", "tile_border_06.png", "", size))
        addChild(frame);
    mpGlow = engine::Sprite::createWithSpriteFrameName("stor_glow_01.png");
    float glowX = W - 8 - kPriceButtonWidth / 2;
    if (mpGlow != nullptr)
    {
        mpGlow->setScale(GlowScale(mpGlow, H));
        mpGlow->setOpacity(178);
        // Puts the glow's right edge 8 units from the card's, which takes its scaled width.
        glowX = W - 8 - scaledSize(mpGlow).width / 2;
        mpGlow->setPosition(engine::Vec2(glowX, H / 2));
        addChild(mpGlow);
    }
    mpTitle = makeLabel("T", 9);
    const bool descriptionOnly = IsDescriptionOnly();
    const float roomLeft = 17 + FrameSize("store_ico_bg.png").width + 8;
    mpDescription = makeLabel("T", 6, static_cast<unsigned>(descriptionOnly ? kPriceButtonWidth : W - 8 - roomLeft));
    for (engine::Label* label : {mpTitle, mpDescription})
        if (label != nullptr)
        {
            label->setColor(kTextColour);
            addChild(label);
        }
    if (descriptionOnly)
    {
        if (mpTitle != nullptr)
            mpTitle->setVisible(false);
        if (mpDescription != nullptr)
        {
            mpDescription->setAnchorPoint(engine::Vec2(0.5f, 0));
            mpDescription->setPosition(engine::Vec2(W - 8 - mpDescription->getContentSize().width / 2, H / 2));
        }
    }
    mpContents = engine::Node::create();
    mpContents->setAnchorPoint(engine::Vec2(0, 0));
    addChild(mpContents);
    // The result is ignored, so a preview of an offer without contents or pictures still succeeds
    // and keeps its frame.
    FillContents();
    if (!descriptionOnly && mpTitle != nullptr && mpDescription != nullptr)
    {
        // Stacked once their texts are in, so a wrapped description cannot grow over the amount,
        // in the room right of the contents; a tall pair shrinks the description until it fits.
        const float room = H - 16;
        for (int fitted : {6, 4, 2, 0})
        {
            // The room leaves 8 units free above and below the pair. The title keeps its style and
            // only the description gives way.
            if (mpTitle->getContentSize().height + mpDescription->getContentSize().height <= room)
                break;
            if (const LocalisationManager* texts = LocalisationManager::GetInstance())
                texts->ApplyFontStyle(mpDescription, fitted);
        }
        const float titleHeight = mpTitle->getContentSize().height;
        // On a card 100 high the room is 84; with a title of 30, a description of 80 is limited to
        // 54 and scaled by 0.675 below.
        const float descriptionHeight = std::min(mpDescription->getContentSize().height, room - titleHeight);
        // A title that fills the room alone would leave zero or less for the description; the text
        // then keeps its scale.
        if (descriptionHeight > 0 && mpDescription->getContentSize().height > descriptionHeight)
            mpDescription->setScale(descriptionHeight / mpDescription->getContentSize().height);
        const float x = (roomLeft + W - 8) / 2;
        // Centres the pair on the card: with 30 and 54 the top is at 50 + 42 = 92, the title's
        // middle at 77 and the description's at 35.
        const float top = H / 2 + (titleHeight + descriptionHeight) / 2;
        mpTitle->setPosition(engine::Vec2(x, top - titleHeight / 2));
        mpDescription->setPosition(engine::Vec2(x, top - titleHeight - descriptionHeight / 2));
    }
    PlaceDescription();
    return true;
}

// Hands back the percent badge for the caller to add, and sets mpOldPrice when the linked offer is
// found. The badge is set in either case.
void InAppTableCell::BuildDiscount(engine::Node*& badge)
{
    const float H = getContentSize().height;
    char percent[16];
    // A 32-bit int takes at most 11 characters with its sign, so the percent sign and the
    // terminator still fit in 16.
    std::snprintf(percent, sizeof percent, "%i%%", mpOffer->GetDiscountPercent());
    // One line on a red pill over the card's corner: it reads as the card's badge, and white on
    // red with a dark rim reads on any card.
    engine::Label* text = makeLabel(std::string(percent) + " " + localised("inapp_discount"), kDiscountFontStyle);
    const engine::Size textSize = text != nullptr ? text->getContentSize() : engine::Size(80, 24);
    // Divided by the scale that is applied afterwards: a text 92 wide asks for 120 / 0.6 = 200,
    // which shrinks back to 120 and leaves 14 on either side.
    KVScaleBar* pill = KVScaleBar::createWithStyle(kDiscountButtonStyle, (textSize.width + 28) / kDiscountPillScale);
    // Measured before the pill gets its scale below, hence the extra factor.
    const engine::Size pillSize = pill != nullptr ? scaledSize(pill) * kDiscountPillScale : textSize;
    badge = engine::Node::create();
    badge->setContentSize(pillSize);
    badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Vec2 middle(pillSize.width / 2, pillSize.height / 2);
    if (pill != nullptr)
    {
        pill->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        pill->setScale(kDiscountPillScale);
        pill->setPosition(middle);
        badge->addChild(pill);
    }
    if (text != nullptr)
    {
        text->setColor(kWhite);
        text->enableOutline(kPriceRim, 2);
        text->setPosition(middle);
        badge->addChild(text, 1);
    }
    // Clear of the contents' picture below it, half over the card's top edge.
    badge->setPosition(engine::Vec2(pillSize.width / 2 - 6, H - 2));

    // Without the linked offer there is no old price to show.
    const Config* config = Config::GetInstance();
    const InAppDefinition* linked = config != nullptr ? config->GetInAppDefinition(mpOffer->GetLinkedOfferId()) : nullptr;
    if (linked == nullptr)
        return;
    // Offers that are not store products show their old price with the rune icon.
    engine::Node* price = CreatePriceLabel(linked->GetPriceText(), 4, kTextColour,
                                           mpOffer->IsStoreProduct() ? "" : "gui_rune_02.png", mfPriceScale, 0.6f);
    // As tall as its letters, not as the button it was made for, so it fits the amount's row.
    float letters = 0;
    // CreatePriceLabel makes a node 62 high with its children at 31. The height becomes that of
    // the tallest child, and the children move to the new middle.
    for (engine::Node* child : price->getChildren())
        letters = std::max(letters, scaledSize(child).height);
    price->setContentSize(engine::Size(price->getContentSize().width, letters));
    for (engine::Node* child : price->getChildren())
        child->setPositionY(letters / 2);
    mpOldPrice = engine::Node::create();
    // In states 1 and 2 the node has no parent yet, and without this reference it would be freed
    // before RefreshStoreState can place it. The destructor releases it.
    mpOldPrice->retain();
    const engine::Size priceSize = price->getContentSize();
    mpOldPrice->setContentSize(priceSize);
    mpOldPrice->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Vec2 centre(priceSize.width / 2, priceSize.height / 2);
    price->setPosition(centre);
    mpOldPrice->addChild(price);
    // A thin red stroke across the old price, not a block that hides its figures.
    if (engine::Sprite* strike = engine::Sprite::createWithSpriteFrameName("store_price_drop_02.png"))
    {
        const engine::Size strikeSize = strike->getContentSize();
        if (strikeSize.width > 0 && strikeSize.height > 0)
        {
            // Makes the stroke 6 units wider than the price and 4 thick whatever the picture's
            // size: for a price 94 wide, a 50 x 10 picture is scaled by 2 and 0.4.
            strike->setScaleX((priceSize.width + 6) / strikeSize.width);
            strike->setScaleY(4.0f / strikeSize.height);
        }
        strike->setRotation(-10);
        strike->setPosition(centre);
        mpOldPrice->addChild(strike, 1);
    }
}

// Does nothing without an old price. It reads the title's current width, so the amount must be set
// before it is called.
void InAppTableCell::PlaceOldPrice()
{
    if (mpOldPrice == nullptr || mpPriceButton == nullptr)
        return;
    const float width = mpOldPrice->getContentSize().width;
    const engine::Vec2 button = mpPriceButton->getPosition();
    // Beside the amount when there is one, else left of the price button: inside the card.
    if (mpTitle != nullptr && mpTitle->isVisible())
    {
        // The amount and the old price share the amount's row, centred over the button.
        const float titleWidth = scaledSize(mpTitle).width;
        // With an amount 40 wide and a price 60 wide the row is 112: it starts 56 left of the
        // button's middle, the amount's middle is 36 left of it and the price's 26 right.
        const float left = button.x - (titleWidth + 12 + width) / 2;
        mpTitle->setPositionX(left + titleWidth / 2);
        mpOldPrice->setPosition(engine::Vec2(left + titleWidth + 12 + width / 2, mpTitle->getPositionY()));
    }
    else
        mpOldPrice->setPosition(engine::Vec2(button.x - mpPriceButton->getContentSize().width / 2 - 10 - width / 2, button.y));
    // Keeps a node already on the card from being added a second time.
    if (mpOldPrice->getParent() == nullptr)
        addChild(mpOldPrice, 2);
}

// Lays the text and the optional icon out from the left on the middle line of a node 62 high, then
// makes the node as wide as both. A text 80 wide and an icon 30 wide give 80 + 6 + 30 = 116.
engine::Node* InAppTableCell::CreatePriceLabel(const std::string& text, int fontStyle, const engine::Color3B& color,
                                               const std::string& iconName, float labelScale, float iconScale)
{
    engine::Node* node = engine::Node::create();
    engine::Label* label = makeLabel(text, fontStyle);
    float width = 0;
    if (label != nullptr)
    {
        label->setScale(labelScale);
        label->setColor(color);
        // The colour decides on the rim: white button texts get it, the old price in the dark text
        // colour does not.
        if (color == kWhite)
            label->enableOutline(kPriceRim, 2);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(engine::Vec2(0, 31));
        node->addChild(label);
        width = scaledSize(label).width;
    }
    float total = width;
    if (!iconName.empty())
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconName))
        {
            icon->setScale(iconScale);
            icon->setAnchorPoint(engine::Vec2(0, 0.5f));
            icon->setPosition(engine::Vec2(width + 6, 31));
            node->addChild(icon);
            total = width + 6 + scaledSize(icon).width;
        }
    node->setContentSize(engine::Size(total, 62));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return node;
}

// Returns null when the animation is not there or cannot be made, and the button then stays
// without content. The outer node has the animation's size and a centred anchor, so callers place
// it like a price label.
engine::Node* InAppTableCell::CreateLoadingAnimation()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = "Animations/loading_01.sam";
    if (files == nullptr || !files->isFileExist(path))
        return nullptr;
    SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(files->fullPathForFilename(path));
    if (animation == nullptr)
        return nullptr;
    animation->PlaySection("01", true);
    engine::Node* node = engine::Node::create();
    node->setContentSize(animation->getContentSize());
    animation->setPosition(engine::Vec2(animation->getContentSize().width / 2, animation->getContentSize().height / 2));
    node->addChild(animation);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return node;
}

// States 0 and 3 show the price, 1 the loading animation and 2 the buy text. For another state it
// returns null, which both callers accept.
engine::Node* InAppTableCell::CreateButtonContent(int storeState)
{
    const int mode = mpOffer->GetMode();
    const std::string icon = (mode == 2 || mode == 11) ? "gui_rune_02.png" : "";
    switch (storeState)
    {
    case 0:
    case 3:
    {
        std::string text;
        // Owned is tested first, so a bought offer no longer shows a price. In modes 5 to 9 the
        // price text is a key to be looked up; in the others, such as 10, it is shown as it is.
        if (IsOwned())
            text = localised("bought_button");
        else if (mode >= 5 && mode <= 9)
            text = localised(mpOffer->GetPriceText());
        else
            text = mpOffer->GetPriceText();
        return CreatePriceLabel(text, 9, kWhite, icon, mfPriceScale, 1.0f);
    }
    case 1:
        return CreateLoadingAnimation();
    case 2:
        return CreatePriceLabel(localised("sh_buy"), 9, kWhite, icon, mfPriceScale, 1.0f);
    default:
        return nullptr;
    }
}

std::string InAppTableCell::GetPriceButtonText() const
{
    engine::Node* content = mpPriceButton != nullptr ? mpPriceButton->getChildByTag(kButtonContentTag) : nullptr;
    if (content == nullptr)
        return "";
    // Returns the first label's text. The content may also be the loading animation, and with no
    // label among its children the result is empty.
    for (engine::Node* child : content->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            return label->getString();
    return "";
}

void InAppTableCell::RefreshStoreState(int storeState)
{
    miStoreState = storeState;
    if (mpPriceButton == nullptr)
        return;
    // The old content goes first, so the button never holds two nodes with this tag. Its style and
    // the card's layout stay as init made them.
    mpPriceButton->removeChildByTag(kButtonContentTag, true);
    if (engine::Node* content = CreateButtonContent(storeState))
    {
        content->setPosition(engine::Vec2(mpPriceButton->getContentSize().width / 2, mpPriceButton->getContentSize().height / 2));
        mpPriceButton->addChild(content, 1, kButtonContentTag);
    }
    // A card built in state 1 or 2 gets its old price here, the first time a state with a price
    // arrives.
    if (mpOldPrice != nullptr && mpOldPrice->getParent() == nullptr && (storeState == 0 || storeState == 3))
        PlaceOldPrice();
}

// The node takes the background's size and not the picture's, so the icons of a card are equally
// large to lay out and to touch. A picture that is not found leaves the bare background.
engine::Node* InAppTableCell::CreateContentIcon(const std::string& iconName)
{
    engine::Node* node = engine::Node::create();
    const engine::Size size = FrameSize("store_ico_bg.png");
    node->setContentSize(size);
    const engine::Vec2 middle(size.width / 2, size.height / 2);
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("store_ico_bg.png"))
    {
        background->setPosition(middle);
        node->addChild(background, 0, kIconBackgroundTag);
    }
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconName))
    {
        icon->setPosition(middle);
        node->addChild(icon, 1);
    }
    return node;
}

bool InAppTableCell::FillContents()
{
    // Both lists are read at their front below, so neither may be empty.
    if (mpOffer->GetContents().empty() || mpOffer->GetPictureNames().empty())
        return false;
    if (mpTitle != nullptr)
        mpTitle->setString(std::to_string(mpOffer->GetContents().front().miAmount));
    if (mpDescription != nullptr)
        mpDescription->setString(localised(mpOffer->GetTextKey()));
    engine::Node* icon = CreateContentIcon(mpOffer->GetPictureNames().front());
    // The first tag matches the first content, which is how onTouchEnded gets from an icon to its
    // content.
    mpContents->addChild(icon, 0, kFirstContentTag);
    icon->setAnchorPoint(engine::Vec2(0, 0));
    mpContents->setContentSize(icon->getContentSize());
    // Centred in height: an icon 100 high on a card 200 high sits at y 50.
    mpContents->setPosition(engine::Vec2(17, (getContentSize().height - mpContents->getContentSize().height) / 2));
    return true;
}

bool InAppTableCell::IsTouchOnButton(const engine::Vec2& point) const
{
    if (mpPriceButton == nullptr)
        return false;
    // The point comes in the parent's space, while the button's box is in the cell's own, so it
    // goes through world space. Without a parent it is taken as a world point already.
    const engine::Vec2 world = getParent() != nullptr ? getParent()->convertToWorldSpace(point) : point;
    return mpPriceButton->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

bool InAppTableCell::onTouchBegan(const engine::Vec2& point)
{
    const bool pressed = IsTouchOnButton(point) && !IsOwned();
    if (mpPriceButton != nullptr)
        mpPriceButton->setScale(pressed ? 0.9f : 1.0f);
    // True tells the caller that the price button took the touch; the button shrinks to 0.9
    // meanwhile.
    return pressed;
}

// Returns whether the touch ended on the button of an offer not yet owned; the purchase itself is
// left to the caller. The icons are tested as well, and a bubble does not change the result.
bool InAppTableCell::onTouchEnded(const engine::Vec2& point)
{
    const bool pressed = IsTouchOnButton(point) && !IsOwned();
    // Restored wherever the finger lifts, so the button does not stay small after a touch that
    // slid off it.
    if (mpPriceButton != nullptr)
        mpPriceButton->setScale(1.0f);
    if (mpOffer->GetContents().empty() || mpContents == nullptr)
        return pressed;
    const engine::Vec2 world = getParent() != nullptr ? getParent()->convertToWorldSpace(point) : point;
    const engine::Vec2 inContents = mpContents->convertToNodeSpace(world);
    const auto& contents = mpOffer->GetContents();
    for (int i = 0;; ++i)
    {
        engine::Node* icon = mpContents->getChildByTag(kFirstContentTag + i);
        // Icons are numbered without gaps, so the first missing tag marks the end of the row.
        if (icon == nullptr)
            break;
        if (!icon->getBoundingBox().containsPoint(inContents))
            continue;
        // A bundle may have more pictures than contents; such an extra icon has nothing to
        // explain.
        if (static_cast<std::size_t>(i) >= contents.size())
            break;
        const InAppDefinition::Content& content = contents[static_cast<std::size_t>(i)];
        // Stays empty for kinds not handled below and for an entity that is not found, and then no
        // bubble opens.
        std::string title, text;
        if (content.miKind == 1 && content.miType == 2)
        {
            title = "p_rune";
            text = "p_rune_desc";
        }
        else if (content.miKind == 2 && content.miType == 31)
        {
            title = "inapp_workers_name";
            text = "inapp_workers_desc";
        }
        else if (content.miKind == 3)
        {
            const Config* config = Config::GetInstance();
            if (const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(content.miType) : nullptr)
            {
                title = entity->GetNameKey();
                // Both keys come from one name: "abc" gives the title "abc" and the text
                // "abc_desc".
                text = title + "_desc";
            }
        }
        else if (content.miKind == 4)
        {
            title = mpOffer->GetTextKey() + "_name";
            text = mpOffer->GetTextKey() + "_desc";
        }
        // The bubble hangs in the scene and not in the card, so it gets the world point.
        if (!title.empty())
            ShowBubble(title, text, world);
        break;
    }
    return pressed;
}

void InAppTableCell::ShowBubble(const std::string& titleKey, const std::string& textKey, const engine::Vec2& worldPoint)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (scene == nullptr)
        return;
    // Must go out before mpBubble is assigned, because the handler releases whatever that member
    // holds, this card's included.
    postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
    mpBubble = EntityBubble::createWithTexts(localised(titleKey), localised(textKey), false);
    if (mpBubble == nullptr)
        return;
    // The cell's own reference keeps the pointer valid even if the scene drops the bubble first.
    // RemoveBubble gives it back.
    mpBubble->retain();
    mpBubble->popIn();
    mpBubble->setPosition(worldPoint);
    scene->addChild(mpBubble, INT_MAX);
    // Without this, a second tap after 2 seconds would have its bubble closed 1 second later by
    // the first tap's timer.
    stopActionByTag(kBubbleActionTag);
    engine::Action* later = engine::Sequence::create(engine::DelayTime::create(3.0f),
                                                     engine::CallFunc::create([this] { RemoveBubble(); }));
    later->setTag(kBubbleActionTag);
    runAction(later);
}

void InAppTableCell::RemoveBubble()
{
    if (mpBubble == nullptr)
        return;
    EntityBubble* bubble = mpBubble;
    // Cleared before the fade and the release, so a further call finds nothing. The timer, the
    // event and the destructor may each come here for the same bubble.
    mpBubble = nullptr;
    // A bubble already taken out of the scene needs no fade and is just released.
    if (bubble->getParent() != nullptr)
        bubble->fadeOutAndCleanup(true);
    bubble->release();
}
