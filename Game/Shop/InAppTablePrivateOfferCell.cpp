/*
 * Lays out a card whose main items take whatever height the other rows leave. The work has two
 * steps. FillContents stacks the price and the extras from the bottom up, creates the main icons
 * without placing them, and records in mfMainRowBottom where their row may start. PlaceDescription
 * hangs the text from the top, then scales and places those icons in the gap between, so it
 * depends on FillContents having run. mbPriceBesideItems carries the choice of where the price
 * stands from the first step to the second.
 */
#include "Shop/InAppTablePrivateOfferCell.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVCounter.h"
#include "UI/KVScaleBar.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <string>

namespace {

std::string localisedText(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    // Without a manager the key itself is shown, so the label still has text.
    return texts != nullptr ? texts->GetString(key) : key;
}

// The card's margins and the gap between its rows.
constexpr float kSideMargin = 20.0f;
constexpr float kTopMargin = 30.0f;
constexpr float kBottomMargin = 17.0f;
constexpr float kRowGap = 12.0f;
// The main items grow to fill the card, but no further than a size that stays sharp.
constexpr float kMostIconScale = 1.4f;

} // namespace

InAppTablePrivateOfferCell* InAppTablePrivateOfferCell::create(InAppDefinition* offer, int storeState,
                                                               int descriptionStyle,
                                                               ITableCellDestructionListener* owner, float priceScale)
{
    // This check must come first, since SizeFor reads the offer's picture lists before init runs.
    if (offer == nullptr)
        return nullptr;
    auto* cell = new InAppTablePrivateOfferCell(owner);
    return Created(cell, cell->init(offer, SizeFor(offer), storeState, descriptionStyle, priceScale));
}

engine::Size InAppTablePrivateOfferCell::SizeFor(const InAppDefinition* offer)
{
    // Both lists must be short for the narrow card: one picture with two extras gives 376 wide,
    // while a second picture or a third extra gives 475.
    const bool narrow = offer->GetPictureNames().size() < 2 && offer->GetSecondPictureNames().size() < 3;
    return engine::Size(narrow ? 376 : 475, 350);
}

bool InAppTablePrivateOfferCell::FillContents()
{
    const InAppDefinition* offer = GetOffer();
    const auto& pictures = offer->GetPictureNames();
    const auto& extras = offer->GetSecondPictureNames();
    if (pictures.empty())
        return false;
    const float W = getContentSize().width;
    if (mpDescription != nullptr)
    {
        mpDescription->setMaxLineWidth(static_cast<unsigned>(W - 2 * kSideMargin));
        mpDescription->setString(localisedText(offer->GetTextKey()));
    }
    const auto& contents = offer->GetContents();
    const float backgroundWidth = FrameSize("store_ico_bg.png").width;
    const auto counterOn = [&contents, backgroundWidth](engine::Node* icon, std::size_t content) {
        // Amounts are listed for the main pictures first and the extras after them, so with 2
        // pictures the first extra reads contents[2]. An icon beyond the end of the list simply
        // gets no counter.
        if (content >= contents.size())
            return;
        if (KVCounter* counter = KVCounter::create(contents[content].miAmount, 0, 2))
        {
            counter->setAnchorPoint(engine::Vec2(1, 0));
            counter->setPosition(engine::Vec2(backgroundWidth, 8));
            icon->addChild(counter, 2);
        }
    };

    // Bottom up, each centred: the price, the free extras under their heading; the main items
    // take the room left under the description (placed with it). Under extras the price stands
    // beside the main items, which would otherwise be squeezed smaller than the extras.
    float bottom = kBottomMargin;
    mbPriceBesideItems = !extras.empty();
    // Without a price button nothing is reserved, and the next row starts at the bottom margin.
    if (mpPriceButton != nullptr && !mbPriceBesideItems)
    {
        const engine::Size button = mpPriceButton->getContentSize();
        mpPriceButton->setPosition(engine::Vec2(W / 2, bottom + button.height / 2));
        bottom += button.height + kRowGap;
    }
    float widest = 0;
    if (!extras.empty())
    {
        const float n = static_cast<float>(extras.size());
        // There is one gap fewer than there are icons, hence the last 6 taken off. With a
        // background 100 wide, 3 extras take 106 * 3 - 6 = 312 and start at 81.5 on a card 475
        // wide.
        const float total = (backgroundWidth + 6) * n - 6;
        float tallestExtra = 0;
        for (std::size_t i = 0; i < extras.size(); ++i)
        {
            engine::Node* icon = CreateContentIcon(extras[i]);
            icon->setAnchorPoint(engine::Vec2(0, 0));
            counterOn(icon, pictures.size() + i);
            icon->setPosition(engine::Vec2((W - total) / 2 + (backgroundWidth + 6) * static_cast<float>(i), bottom));
            mpContents->addChild(icon, 0, kFirstContentTag + static_cast<int>(pictures.size() + i));
            tallestExtra = std::max(tallestExtra, icon->getContentSize().height);
        }
        widest = total;
        bottom += tallestExtra + 6;
        const LocalisationManager* texts = LocalisationManager::GetInstance();
        if (engine::Label* heading = texts != nullptr ? texts->CreateLabel(localisedText("inapp_free_tools"), 4,
                                                                            engine::TextHAlignment::CENTER, 0)
                                                      : nullptr)
        {
            heading->setColor(engine::Color3B(97, 62, 34));
            heading->setAnchorPoint(engine::Vec2(0.5f, 0));
            heading->setPosition(engine::Vec2(W / 2, bottom));
            mpContents->addChild(heading);
            bottom += heading->getContentSize().height;
        }
        bottom += kRowGap;
    }
    // PlaceDescription measures the main items' room from here, so this is stored only after the
    // rows below have added their heights.
    mfMainRowBottom = bottom;

    mvMainIcons.clear();
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        engine::Node* icon = CreateContentIcon(pictures[i]);
        // Anchored at the centre, an icon can later be scaled without drifting from its place in
        // the row.
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        counterOn(icon, i);
        mpContents->addChild(icon, 0, kFirstContentTag + static_cast<int>(i));
        mvMainIcons.push_back(icon);
    }
    widest = std::max(widest, (backgroundWidth + 6) * static_cast<float>(pictures.size()) - 6);
    // At the origin, positions inside the contents are the same as positions on the card, which
    // the layout of the main row relies on.
    mpContents->setPosition(engine::Vec2(0, 0));
    mpContents->setContentSize(engine::Size(widest, getContentSize().height));
    return true;
}

void InAppTablePrivateOfferCell::PlaceDescription()
{
    const engine::Size size = getContentSize();
    // The description hangs under the corner badge, across the card.
    float top = size.height - kTopMargin;
    if (mpDescription != nullptr)
    {
        mpDescription->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        mpDescription->setPosition(engine::Vec2(size.width / 2, top));
        // A long text keeps at most a third of the card: the items are what is sold.
        const float height = mpDescription->getContentSize().height;
        const float most = size.height / 3;
        // On a card 350 high the limit is about 116.7, so a text 175 high is drawn at about 0.67.
        // The room below is reduced by the scaled height, not the full one.
        if (height > most)
            mpDescription->setScale(most / height);
        top -= height * mpDescription->getScale() + kRowGap;
    }
    // The main items, larger when the room allows, in the middle of what is left.
    const float room = std::max(1.0f, top - mfMainRowBottom);
    if (mvMainIcons.empty())
        return;
    const engine::Size icon = mvMainIcons.front()->getContentSize();
    const float count = static_cast<float>(mvMainIcons.size());
    const float widthAt1 = (icon.width + 6) * count - 6;
    // The smallest of three limits wins: the cap, the room's height and the free width. With icons
    // 100 high and a room of 120, the height gives 1.2.
    float scale = kMostIconScale;
    if (icon.height > 0)
        scale = std::min(scale, room / icon.height);
    const float left = kSideMargin;
    // Beside the price the row ends a gap before the button's left edge, so the button's x must be
    // settled before this runs.
    const float right = mpPriceButton != nullptr && mbPriceBesideItems
                            ? mpPriceButton->getPositionX() - mpPriceButton->getContentSize().width / 2 - kRowGap
                            : size.width - kSideMargin;
    if (widthAt1 > 0)
        scale = std::min(scale, std::max(0.1f, right - left) / widthAt1);
    // The gaps scale with the icons. Two icons 100 wide at 1.2 give a step of 127.2 and a row of
    // 247.2, which is then centred between left and right.
    const float step = (icon.width + 6) * scale;
    const float rowWidth = step * count - 6 * scale;
    const float y = mfMainRowBottom + room / 2;
    for (std::size_t i = 0; i < mvMainIcons.size(); ++i)
    {
        mvMainIcons[i]->setScale(scale);
        mvMainIcons[i]->setPosition(
            engine::Vec2(left + (right - left - rowWidth) / 2 + step * static_cast<float>(i) + icon.width * scale / 2, y));
    }
    // Only the height is set here; the button keeps its x, from which the row's right end was
    // worked out.
    if (mpPriceButton != nullptr && mbPriceBesideItems)
        mpPriceButton->setPositionY(y);
    if (mpGlow != nullptr)
        mpGlow->setPosition(engine::Vec2(size.width / 2, y));
}
