/*
 * Builds the book of five day cards from the reward table and the profile's zero-based day, then
 * carries today's claim through to closing. init picks the block and today's entry, and the strip
 * and card builders draw them inside a clipping node. A tap on the claim button activates a hidden
 * reward button and then runs ClaimReward. That ends in OnRewardReceived at once for currency, or
 * after HandleEvent sees the discovery popup go. OnRewardReceived saves the profile and closes the
 * book, first sliding in the next block after a fifth day. The flags mbClaimed,
 * mbWaitingForDiscovery and mbReceived keep each stage from running twice.
 */
#include "Popups/DailyRewardPopup.h"

#include "Popups/PopupHelpers.h"

#include "Config/Config.h"
#include "Config/DailyRewardDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/PuzzleInfoLine.h"
#include "Progress/Profile.h"
#include "UI/EntityBubble.h"
#include "UI/GUIHelper.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/MathHelper.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseExponentialOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "events/Touch.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstdio>

namespace {

constexpr int kShowSound = 122;
constexpr float kStartScale = 0.078f;
constexpr float kRibbonTailDrop = 12.0f; // a tail's middle under the ribbon's
const engine::Size kCardSize(150, 258);
// A card is 150 wide, so a step of 162 leaves 12 between neighbours.
constexpr float kCardStep = 162.0f;
// The upper frame's share of a card; 258 - 182 leaves 76 for the lower frame.
constexpr float kCardTopHeight = 182.0f;
constexpr float kLabelY = 280.0f;
// Five cards: four steps of 162 plus one card of 150 make 798. It has to follow when the card
// size, the step or kCardsPerStrip changes.
constexpr float kStripWidth = 798.0f;
constexpr float kStripGap = 10.0f;
constexpr float kTooltipWidth = 230.0f;
constexpr float kTooltipGap = 5.0f;
const engine::Color4B kBrown(110, 77, 56, 255);
// Both a shade darker than the book's first colours, which read below 3 : 1 on the pack's cards.
const engine::Color4B kPaleBrown(155, 120, 92, 255);
const engine::Color4B kSpecialOrange(170, 95, 0, 255);

// Without a localisation manager the key itself is shown, so callers get a string either way.
std::string text(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

// The system font fallback ignores both style and maxWidth, so a label made that way can be wider
// than asked.
engine::Label* makeLabel(const std::string& value, int style, unsigned int maxWidth)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(value, style, engine::TextHAlignment::CENTER, maxWidth);
    return engine::Label::createWithSystemFont(value, "sans", 20.0f);
}

// The format must take a string and then an int, in that order. Text beyond 255 characters is cut,
// and the result is still terminated.
std::string formatted(const char* format, const std::string& first, int number)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, first.c_str(), number);
    return buffer;
}

// An id of -1 means no piece. That case and a missing configuration both give null, so callers
// test the result instead of the id.
const PuzzleDefinition* puzzleOf(int id)
{
    const Config* config = Config::GetInstance();
    return config != nullptr && id != -1 ? config->GetPuzzleDefinition(id) : nullptr;
}

bool wasTaken(int definitionId)
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && profile->IsDailyAlternativeRewardTaken(definitionId);
}

engine::Sprite* sprite(const char* frame, float scale)
{
    engine::Sprite* made = engine::Sprite::createWithSpriteFrameName(frame);
    if (made != nullptr)
        made->setScale(scale);
    return made;
}

} // namespace

void DailyRewardPopup::Register()
{
    // The any_cast needs the first argument to be stored as exactly KVScene*; a pointer stored
    // under another type throws bad_any_cast.
    KVPopupFactory::SetCreateFunction("DailyRewardPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

DailyRewardPopup* DailyRewardPopup::create(KVScene* scene)
{
    auto* popup = new DailyRewardPopup(scene);
    return Created(popup, popup->init());
}

// The tooltip hangs in the scene and is retained here, so it would not go with the popup's own
// children. It has to be faded out and released by hand.
DailyRewardPopup::~DailyRewardPopup()
{
    unregisterFromAllEvents(this);
    RemoveTooltip();
}

bool DailyRewardPopup::init()
{
    if (!KVPopup::init())
        return false;
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    if (config == nullptr || profile == nullptr)
        return false;
    mvDefinitions = config->GetDailyRewardDefinitions();
    miCurrentDay = profile->GetDailyRewardDay();
    // The last entry's day serves as the length of the cycle, which is right as long as the table
    // is sorted by day. CreateDaysStrip and OnRewardReceived wrap their indices with it.
    miDayCount = mvDefinitions.empty() ? 0 : mvDefinitions.back()->miDay;

    // The first zero-based day of the block that holds today: day 7 gives 5 * (7 / 5) = 5, so the
    // block covers days 5 to 9.
    const int blockStart = 5 * (miCurrentDay / 5);
    const int count = static_cast<int>(mvDefinitions.size());
    for (int index = 0; index < count; ++index)
    {
        // Wide: a damaged save may hold any day.
        if (static_cast<long long>(mvDefinitions[static_cast<std::size_t>(index)]->miDay) ==
            static_cast<long long>(miCurrentDay) + 1)
        {
            mpTodayDefinition = mvDefinitions[static_cast<std::size_t>(index)];
            break;
        }
        // The first index moves on at most once per pass, past entries that belong to earlier
        // blocks. With current day 7 and a table of days 1, 2, 3 and so on, passes 0 to 4 skip
        // days 1 to 5 and leave it at 5, where day 6 opens the block. Pass 7 then finds day 8 as
        // today's entry and stops.
        if (miFirstIndex < count - 1 && mvDefinitions[static_cast<std::size_t>(miFirstIndex)]->miDay <= blockStart)
            ++miFirstIndex;
    }
    if (mpTodayDefinition == nullptr)
    {
        // A book without today's card would have no way out.
        engine::log("DailyRewardPopup::init: the daily reward table has no definition for day %lld; no popup",
                    static_cast<long long>(miCurrentDay) + 1);
        return false;
    }

    const int specialId = profile->GetNextDailyAlternativeRewardDay();
    mpSpecialDefinition = specialId != -1 ? config->GetDailyRewardDefinition(specialId) : nullptr;

    const float height = specialId != -1 ? kBookHeightWithPrize : kBookHeight;
    mpBook = KVScale9Node::createWithSixPieces("gui_book_01.png", "gui_book_05.png", "gui_book_06.png", "gui_book_02.png",
                                               "gui_book_12.png", "gui_book_09.png", engine::Size(kBookWidth, height));
    if (mpBook == nullptr)
        return false;
    addChild(mpBook);
    const engine::Size book = mpBook->getContentSize();

    // The ribbon's middle height: its tails hang from it.
    float ribbonY = book.height - 62;
    engine::Sprite* ribbon = engine::Sprite::createWithSpriteFrameName("ribbon.png");
    if (ribbon != nullptr)
    {
        ribbonY = book.height - 18 - ribbon->getContentSize().height / 2;
        // Stretching to 872 lets the ribbon stand out 7.5 past each side of a book 857 wide. Only
        // the width is scaled, so the unscaled height still gives its middle.
        ribbon->setScaleX(872.0f / ribbon->getContentSize().width);
        ribbon->setPosition(book.width / 2, book.height - 18 - ribbon->getContentSize().height / 2);
        mpBook->addChild(ribbon, 5);
        if (engine::Label* title = makeLabel(text("dailyreward_h"), 9, 0))
        {
            title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            title->setTextColor(engine::Color4B(250, 241, 229, 255));
            title->setPosition(ribbon->getPosition() + engine::Vec2(0, 4));
            // The title is added to the book and not to the ribbon, whose horizontal stretch it
            // would otherwise inherit.
            mpBook->addChild(title, 5);
        }
    }
    const std::string ribbonFile = engine::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
    mpRightRibbonEnd = SamAnim::SamAnimNode::Create(ribbonFile);
    mpLeftRibbonEnd = SamAnim::SamAnimNode::Create(ribbonFile);
    for (SamAnim::SamAnimNode* end : {mpRightRibbonEnd, mpLeftRibbonEnd})
    {
        if (end == nullptr)
            continue;
        const engine::Size size = end->getContentSize();
        end->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Each tail overlaps the book by 6: the right one's left edge lies 6 inside the book's
        // right edge, and the left one mirrors that.
        const float x = end == mpRightRibbonEnd ? book.width + size.width / 2 - 6 : 6 - size.width / 2;
        // Just under the ribbon's middle, so that it hangs from the ribbon's end behind it.
        end->setPosition(x, ribbonY - kRibbonTailDrop);
        end->SetFlipX(end == mpLeftRibbonEnd);
        // The tails stay hidden until PlayRibbonAnimations shows them, once the show action has
        // started the book's growth.
        end->setVisible(false);
        mpBook->addChild(end, -5);
        popuphelpers::HangRibbonEnd(end, ribbon, end == mpLeftRibbonEnd);
    }

    mpStrip = CreateDaysStrip(miFirstIndex, miDayCount, mvDefinitions, miCurrentDay);
    // The window is a little wider than the strip. For a book 857 wide it is 809, so a strip of
    // 798 keeps 5.5 free on each side, and a strip waiting one slide to the right starts at 813.5,
    // out of view.
    const engine::Size stencilSize(book.width - 48, mpStrip->getContentSize().height);
    engine::LayerColor* stencil = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), stencilSize.width,
                                                             stencilSize.height);
    mpClipping = engine::ClippingNode::create(stencil);
    mpClipping->setContentSize(stencilSize);
    mpClipping->setPosition(book.width / 2 - stencilSize.width / 2, book.height - 424);
    mpBook->addChild(mpClipping);
    mpStrip->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpStrip->setPosition(stencilSize.width / 2, 0);
    mpClipping->addChild(mpStrip);

    CreateSpecialPrizeRow();

    mpBook->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The book starts tiny, but the popup takes the unscaled book size below, so its layout does
    // not depend on the growth animation.
    mpBook->setScale(kStartScale);
    setContentSize(book);
    mpBook->setPosition(book.width / 2, book.height / 2);
    RegisterEvents();
    return true;
}

// Lays out the announcement of the next special prize as one centred row: label, a gap of 8, then
// the icon. When the definition, the piece or one of the nodes is missing, no row is added and
// mpSpecialPrizeSprite stays null, which also turns off the tooltip in onTouchBegan.
void DailyRewardPopup::CreateSpecialPrizeRow()
{
    const PuzzleDefinition* piece = mpSpecialDefinition != nullptr ? puzzleOf(mpSpecialDefinition->miPuzzleId) : nullptr;
    if (piece == nullptr)
        return;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s %i %s", text("dailyreward_specialprize_1").c_str(),
                  mpSpecialDefinition->miDay, text("dailyreward_specialprize_2").c_str());
    engine::Label* label = makeLabel(buffer, 5, 0);
    engine::Sprite* background = sprite("store_ico_bg.png", 0.8f);
    engine::Sprite* pieceSprite = piece->CreateSprite(false, false, false, false);
    if (label == nullptr || background == nullptr || pieceSprite == nullptr)
        return;
    label->setTextColor(kBrown);
    pieceSprite->setScale(0.8f);
    const engine::Size labelSize = label->getContentSize();
    // The bounding box includes the background's scale of 0.8, which the content size would leave
    // out, making the row too wide.
    const engine::Size icon = background->getBoundingBox().size;
    const engine::Size row(labelSize.width + 8 + icon.width, std::max(icon.height, labelSize.height));
    mpSpecialRow = engine::Node::create();
    mpSpecialRow->setContentSize(row);
    mpSpecialRow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(labelSize.width / 2, row.height / 2);
    mpSpecialRow->addChild(label);
    background->setPosition(labelSize.width + 8 + icon.width / 2, row.height / 2);
    mpSpecialRow->addChild(background);
    // On the icon background, in the row's space: the background is scaled itself.
    pieceSprite->setPosition(background->getPosition());
    mpSpecialRow->addChild(pieceSprite, 1);
    mpSpecialRow->setPosition(mpBook->getContentSize().width / 2, 76);
    mpBook->addChild(mpSpecialRow, 2);
    mpSpecialPrizeSprite = pieceSprite;
}

// Builds five card places from firstIndex on, for the opening block as well as for the one that
// slides in. The caller sets the anchor and position and adds the strip to the clipping node.
engine::Node* DailyRewardPopup::CreateDaysStrip(int firstIndex, int dayCount,
                                                const std::vector<const DailyRewardDefinition*>& definitions,
                                                int currentDay)
{
    engine::Node* strip = engine::Node::create();
    float height = kLabelY;
    int index = firstIndex;
    const int count = static_cast<int>(definitions.size());
    for (int card = 0; card < kCardsPerStrip; ++card)
    {
        const float x = kCardStep * static_cast<float>(card);
        if (index >= 0 && index < count)
        {
            if (engine::Node* node = CreateRewardNode(kCardSize, definitions[static_cast<std::size_t>(index)]))
            {
                node->setPosition(x, 0);
                strip->addChild(node);
            }
        }
        // The label is made even where the table has no entry for the index. Its number is the
        // index plus one, and its colour compares the index with the zero-based day, so both match
        // the cards only if entry i holds day i + 1.
        if (engine::Label* day = makeLabel(formatted("%s %i", text("dailyreward_day"), index + 1), 7, 130))
        {
            ScaleNodeToFit(day, engine::Size(130, 50));
            day->setTextColor(index == currentDay ? kBrown : kPaleBrown);
            day->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            day->setPosition(x + kCardSize.width / 2, kLabelY);
            strip->addChild(day, 2);
            // Labels are centred on kLabelY, so half of each rises above it. The strip grows to
            // hold the tallest one, because the stencil takes its height from the strip and would
            // otherwise cut the tops off.
            height = std::max(height, kLabelY + day->getBoundingBox().size.height / 2);
        }
        // Wraps to the start of the cycle: with 28 days, a strip that starts at 25 shows the
        // indices 25, 26, 27, 0 and 1.
        index = dayCount > 0 ? (index + 1) % dayCount : index + 1;
    }
    strip->setContentSize(engine::Size(kStripWidth, height));
    return strip;
}

// A piece that was already taken, or has no definition, makes this false, and the card then falls
// back to its currency reward. Card drawing and ClaimReward both rely on this one test.
bool DailyRewardPopup::IsSpecialCard(const DailyRewardDefinition* definition) const
{
    return definition != nullptr && definition->miPuzzleId != -1 && !wasTaken(definition->miId) &&
           puzzleOf(definition->miPuzzleId) != nullptr;
}

// The definition must not be null, though IsSpecialCard would accept that. The card's look depends
// on two questions: whether it is special, which wins for the frame, and whether it is today's,
// which decides between a claim button and a mark.
engine::Node* DailyRewardPopup::CreateRewardNode(const engine::Size& cardSize, const DailyRewardDefinition* definition)
{
    const bool special = IsSpecialCard(definition);
    // Table days count from one and the profile's from zero, so day 8 in the table becomes 7 here.
    // The wide type keeps the subtraction from overflowing for the smallest int.
    const long long day = static_cast<long long>(definition->miDay) - 1;
    // A hand-edited table must not make a claim take currency away.
    const int amount = std::max(0, definition->miRewardAmount);
    if (definition->miRewardAmount < 0)
        engine::log("DailyRewardPopup: day %d has the amount %d; it gives nothing", definition->miDay,
                    definition->miRewardAmount);
    const bool today = miCurrentDay == day;
    engine::Node* card = engine::Node::create();
    card->setContentSize(cardSize);

    const float bottomHeight = cardSize.height - kCardTopHeight;
    engine::Node* top = nullptr;
    engine::Node* bottom = nullptr;
    if (special)
    {
        top = CreateCardFrame(engine::Size(cardSize.width, kCardTopHeight), "daily_bg_03.png", "daily_bg_04.png", "daily_bg_12.png");
        bottom = CreateCardFrame(engine::Size(cardSize.width, bottomHeight), "daily_bg_09.png", "daily_bg_10.png", "daily_bg_15.png");
    }
    else if (today)
    {
        top = CreateCardFrame(engine::Size(cardSize.width, kCardTopHeight), "daily_bg_05.png", "daily_bg_06.png", "daily_bg_13.png");
        bottom = CreateCardFrame(engine::Size(cardSize.width, bottomHeight), "daily_bg_07.png", "daily_bg_08.png", "daily_bg_14.png");
    }
    else
    {
        top = CreateCardFrame(engine::Size(cardSize.width, kCardTopHeight), "daily_border_01.png", "daily_border_02.png", "");
        bottom = CreateCardFrame(engine::Size(cardSize.width, bottomHeight), "daily_bg_01.png", "daily_bg_02.png", "daily_bg_11.png");
    }
    top->setAnchorPoint(engine::Vec2(0, 1));
    top->setPosition(0, cardSize.height);
    card->addChild(top, 0);
    bottom->setAnchorPoint(engine::Vec2(0, 0));
    // The lower frame is drawn upside down. Anchored at its own bottom left and placed at height
    // 76, it reaches down to 0, so its end bar forms the card's bottom edge and its open side
    // meets the upper frame.
    bottom->setScaleY(-1.0f);
    bottom->setPosition(0, bottomHeight);
    card->addChild(bottom, 1);

    engine::Label* label = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* icon = nullptr;
    // Not null whenever special is true, since IsSpecialCard has looked up the same id. The icon
    // and the reward below use it without another test.
    const PuzzleDefinition* piece = special ? puzzleOf(definition->miPuzzleId) : nullptr;
    if (special)
    {
        label = makeLabel(text("dailyreward_specialprize_h"), 5, static_cast<unsigned int>(cardSize.width - 26));
        if (label != nullptr)
            ScaleNodeToFit(label, engine::Size(cardSize.width - 26, 47));
        background = sprite("yellow_ray.png", 1.0f);
        icon = piece->CreateSprite(false, false, false, false);
    }
    else
    {
        label = makeLabel("+" + text(std::to_string(amount)), 9, 0);
        background = sprite("store_ico_bg.png", 0.9f);
        icon = sprite((definition->msText + ".png").c_str(), 0.8f);
    }
    if (label != nullptr)
    {
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setTextColor(special ? kSpecialOrange : kBrown);
        label->setPosition(cardSize.width / 2, cardSize.height - 30);
        card->addChild(label, 2);
    }
    const engine::Vec2 picture(cardSize.width / 2, 140);
    if (background != nullptr)
    {
        background->setPosition(picture);
        // The special prize's rays shine behind its words and stay on their own card.
        if (special)
        {
            const float width = background->getContentSize().width;
            if (width > cardSize.width)
                background->setScale(cardSize.width / width);
        }
        card->addChild(background, special ? 1 : 2);
    }
    if (icon != nullptr)
    {
        icon->setPosition(picture);
        card->addChild(icon, 3);
    }

    if (today)
    {
        engine::Menu* menu = engine::Menu::create();
        menu->setAnchorPoint(engine::Vec2(0, 0));
        menu->setPosition(0, 0);
        card->addChild(menu, 2);
        mpClaimMenu = menu;
        auto* reward = special ? new RewardInfo{kButtonRewardPackage, piece->miID, piece->miID, 0}
                               : new RewardInfo{KVRewardButton::GetRewardTypeForCurrency(definition->miRewardType), -1,
                                                amount, 0};
        // This button carries the reward and is never seen; it sits at the picture's place in the
        // same menu, and the visible claim button activates it.
        KVRewardButton* hidden = KVRewardButton::create(1, {reward}, nullptr, false, false, 0, 1.0f);
        if (hidden != nullptr)
        {
            hidden->setPosition(picture);
            hidden->setVisible(false);
            menu->addChild(hidden);
        }
        // Two labels with the same text, one per button state, because a node can have just one
        // parent.
        engine::Label* normal = KVButton::CreateLabel(text("dailyreward_claim"));
        engine::Label* pressed = KVButton::CreateLabel(text("dailyreward_claim"));
        ScaleNodeToFit(normal, engine::Size(108, 45));
        ScaleNodeToFit(pressed, engine::Size(108, 45));
        KVButton* claim = KVButton::createWithContent(2, normal, pressed, nullptr, 132);
        if (claim != nullptr)
        {
            claim->SetCallbackWithSound([this, hidden](engine::Ref*) {
                // This test has to come before the hidden button is activated. ClaimReward has its
                // own, but by then a second tap would already have activated the reward again.
                if (mbClaimed)
                    return;
                activateMenuItem(hidden);
                ClaimReward();
            });
            claim->setPosition(cardSize.width / 2, 40);
            menu->addChild(claim);
        }
    }
    else if (engine::Sprite* mark = miCurrentDay > day ? sprite("gui_almanac_check_sign.png", 1.0f)
                                                       : sprite("gui_lock.png", 0.8f))
    {
        mark->setPosition(cardSize.width / 2, 40);
        card->addChild(mark, 2);
    }
    return card;
}

// Draws a frame that is open at the bottom: an end bar along the top and two sides below it, plus
// a fill if an image is named. Two such frames, one flipped, make a whole card. Missing images are
// left out and the rest is still drawn.
engine::Node* DailyRewardPopup::CreateCardFrame(const engine::Size& size, const std::string& endImage,
                                                const std::string& middleImage, const std::string& fillImage)
{
    engine::Node* frame = engine::Node::create();
    frame->setContentSize(size);
    KVScaleBar* bar = KVScaleBar::create(endImage, middleImage, size.width);
    const float barHeight = bar != nullptr ? bar->getContentSize().height : 0;
    if (bar != nullptr)
    {
        bar->setAnchorPoint(engine::Vec2(0, 1));
        bar->setPosition(0, size.height);
        frame->addChild(bar, 1);
    }
    // What the bar leaves for the sides. With a bar 20 high in a frame of 182, the sides are 162
    // long and centred at 81.
    const float sideLength = std::max(0.0f, size.height - barHeight);
    float thickness = 0;
    for (const float turn : {-90.0f, 90.0f})
    {
        engine::Sprite* side = engine::Sprite::createWithSpriteFrameName(middleImage);
        // A sprite without width would cause a division by zero in the scaling below.
        if (side == nullptr || side->getContentSize().width <= 0)
            continue;
        thickness = side->getContentSize().height;
        side->setRotation(turn);
        // The sides reuse the bar's middle image turned by 90 degrees, so its width runs along the
        // edge and is stretched to the side's length, while its height becomes the edge's
        // thickness.
        side->setScaleX(sideLength / side->getContentSize().width);
        side->setPosition(turn < 0 ? thickness / 2 : size.width - thickness / 2, sideLength / 2);
        frame->addChild(side, 1);
    }
    if (!fillImage.empty())
    {
        if (engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName(fillImage))
        {
            const engine::Size inside(std::max(0.0f, size.width - 2 * thickness), sideLength);
            const engine::Size own = fill->getContentSize();
            if (own.width > 0 && own.height > 0)
            {
                fill->setScale(inside.width / own.width, inside.height / own.height);
                fill->setPosition(size.width / 2, sideLength / 2);
                frame->addChild(fill, 0);
            }
        }
    }
    return frame;
}

void DailyRewardPopup::ShowPopup(float duration)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(kShowSound, false, 0.0f, 1.0f);
    KVPopup::ShowPopup(duration);
}

engine::FiniteTimeAction* DailyRewardPopup::CreateShowAnimationAction(float)
{
    // The returned action is instant; the growth itself runs on the book, from 0.078 past full
    // size to 1.085 and back to 1 in 0.2 seconds. Stopping older actions and resetting the scale
    // first lets it start afresh if it is shown again. The duration passed in has no effect.
    return engine::CallFunc::create([this] {
        mpBook->stopAllActions();
        mpBook->setScale(kStartScale);
        mpBook->runAction(engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.1f, 1.085f)),
                                                   engine::EaseSineInOut::create(engine::ScaleTo::create(0.1f, 1.0f))));
        PlayRibbonAnimations();
    });
}

void DailyRewardPopup::PlayRibbonAnimations()
{
    for (SamAnim::SamAnimNode* end : {mpRightRibbonEnd, mpLeftRibbonEnd})
    {
        if (end == nullptr)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}

void DailyRewardPopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    // Once claimed, the card stays closed even when a popup above goes.
    if (mpClaimMenu != nullptr)
        mpClaimMenu->setEnabled(interactive && !mbClaimed);
}

void DailyRewardPopup::RemoveTooltip()
{
    if (mpTooltip == nullptr)
        return;
    // The fade starts while the popup's own reference still holds the bubble. Then that reference
    // is given up and the pointer cleared, so a second call does nothing.
    mpTooltip->fadeOutAndCleanup(true);
    mpTooltip->release();
    mpTooltip = nullptr;
}

bool DailyRewardPopup::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Any touch that arrives here closes the open tooltip first, so two are never up together, and
    // touching the prize again replaces the bubble.
    RemoveTooltip();
    if (mpSpecialPrizeSprite == nullptr || mpSpecialDefinition == nullptr || touch == nullptr)
        return false;
    engine::Rect box = mpSpecialPrizeSprite->getBoundingBox();
    // The bounding box is in the row's space, while the touch location is in world space, so the
    // box is converted before the test.
    ConvertRectToWorldSpace(mpSpecialPrizeSprite, box);
    if (box.containsPoint(touch->getLocation()))
    {
        mpTooltip = CreateSpecialPrizeTooltip(mpSpecialDefinition->miPuzzleId);
        if (mpTooltip != nullptr && mpScene != nullptr)
        {
            // Pairs with the release in RemoveTooltip and keeps the pointer valid even if the
            // scene drops the bubble first.
            mpTooltip->retain();
            mpTooltip->setPosition(mpSpecialPrizeSprite->getParent()->convertToWorldSpace(mpSpecialPrizeSprite->getPosition()));
            mpScene->addChild(mpTooltip, INT_MAX);
            mpTooltip->popIn();
        }
        else
        {
            // Nothing was retained on this path, so the pointer is cleared to keep RemoveTooltip
            // from releasing a reference the popup does not hold.
            mpTooltip = nullptr;
        }
    }
    return true;
}

// Lists the texts for the piece's flags first, then its description keys, stacked from top to
// bottom under the piece's name.
EntityBubble* DailyRewardPopup::CreateSpecialPrizeTooltip(int puzzleId)
{
    const PuzzleDefinition* piece = puzzleOf(puzzleId);
    if (piece == nullptr)
        return nullptr;
    std::vector<std::string> keys;
    for (const std::int32_t flag : piece->GetFlagList())
        keys.push_back(GetPuzzlePropertyTextKey(flag, piece));
    keys.insert(keys.end(), piece->mvDescriptionKeys.begin(), piece->mvDescriptionKeys.end());

    std::vector<engine::Node*> lines;
    float height = 0;
    for (const std::string& key : keys)
    {
        engine::Node* line = CreatePuzzleInfoLine(4, key, true, kTooltipWidth);
        if (line == nullptr)
            continue;
        line->setAnchorPoint(engine::Vec2(0, 0));
        // The gap is counted between lines and not before the first, and lines that could not be
        // made add nothing. Heights of 30, 20 and 25 give 30 + 5 + 20 + 5 + 25 = 85.
        height += (lines.empty() ? 0 : kTooltipGap) + line->getContentSize().height;
        lines.push_back(line);
    }
    engine::Node* content = engine::Node::create();
    content->setContentSize(engine::Size(kTooltipWidth, height));
    // Lines are anchored at their bottom left, so y runs down from the full height. In the example
    // of 85 they land at 55, 30 and 0.
    float y = height;
    for (engine::Node* line : lines)
    {
        y -= line->getContentSize().height;
        line->setPosition(0, y);
        content->addChild(line);
        y -= kTooltipGap;
    }
    return EntityBubble::createPanel(text(piece->msNameKey), content, nullptr);
}

// Runs after the hidden reward button was activated, so a special prize's discovery popup is
// expected to be open or queued by the time it is looked for below.
void DailyRewardPopup::ClaimReward()
{
    if (mbClaimed)
        return;
    SetInteractive(false);
    mbClaimed = true;
    RemoveTooltip();
    // Read before the event goes out, so a listener that changes the taken mark in the profile
    // cannot switch the branch taken below.
    const bool specialClaim = IsSpecialCard(mpTodayDefinition);
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventDailyRewardCollected("DailyRewardCollected", kMRWEventDailyRewardCollected));
    if (!specialClaim)
    {
        OnRewardReceived();
        return;
    }
    // A discovery that neither opened nor waits in the queue would leave the book open for good.
    if (mpScene != nullptr && mpScene->GetPopupOfType(KVPopupTypePuzzleDiscovery) == nullptr &&
        !mpScene->IsPopupQueued(KVPopupTypePuzzleDiscovery))
    {
        engine::log("DailyRewardPopup::ClaimReward: the special prize's discovery popup did not open");
        OnRewardReceived();
        return;
    }
    // From here on the book stays open until HandleEvent is told that the discovery popup is gone.
    mbWaitingForDiscovery = true;
}

void DailyRewardPopup::RegisterEvents()
{
    if (MRWEventManager::GetInstance() != nullptr)
        registerForEvent(this, kMRWEventPopupDestroyed);
}

// Watches for the end of the discovery popup and ignores the closing of others, as well as
// anything that arrives while no special claim is waiting. It returns false on every path, also
// when it has acted on the event.
bool DailyRewardPopup::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventPopupDestroyed || !mbWaitingForDiscovery)
        return false;
    // The cast gives null when the event carries another kind of data, and the event is then
    // passed over.
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    const KVPopup* popup = data != nullptr ? data->GetValue() : nullptr;
    if (popup != nullptr && popup->GetPopupType() == KVPopupTypePuzzleDiscovery)
    {
        mbWaitingForDiscovery = false;
        OnRewardReceived();
    }
    return false;
}

// Both claim paths end here, and mbReceived makes sure that the save and the closing are started
// once.
void DailyRewardPopup::OnRewardReceived()
{
    if (mbReceived)
        return;
    mbReceived = true;
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    // Day 4 of a block, counted from zero, is its fifth card: 9 % 5 is 4 and brings in the next
    // block, while 7 % 5 is 2 and closes the book at once.
    if (miCurrentDay % 5 != 4 || mpStrip == nullptr || mpClipping == nullptr)
    {
        CloseBook();
        return;
    }
    const int next = miDayCount > 0 ? (miFirstIndex + 5) % miDayCount : miFirstIndex + 5;
    engine::Node* incoming = CreateDaysStrip(next, miDayCount, mvDefinitions, miCurrentDay);
    incoming->setAnchorPoint(engine::Vec2(0.5f, 0));
    const float width = mpStrip->getContentSize().width;
    // The new strip waits one strip width and one gap to the right, 798 + 10 = 808, which puts it
    // outside the clipping window.
    incoming->setPosition(mpStrip->getPositionX() + width + kStripGap, mpStrip->getPositionY());
    mpClipping->addChild(incoming);
    // Both strips run the same action, so the gap between them holds during the slide. With the
    // old strip centred at 404.5 and the new one at 1212.5, a move of -808 leaves the new one
    // exactly where the old one stood.
    for (engine::Node* strip : {mpStrip, incoming})
        strip->runAction(engine::EaseExponentialOut::create(engine::Sequence::create(
            engine::DelayTime::create(0.3f), engine::MoveBy::create(1.0f, engine::Vec2(-(width + kStripGap), 0)))));
    mpStrip = incoming;
    // The delay counts from the start of the slide. The slide takes 0.3 + 1.0 seconds, so the new
    // block rests in view for one second before the book closes.
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseAfterSlide),
                                       engine::CallFunc::create([this] { CloseBook(); })));
}

void DailyRewardPopup::CloseBook()
{
    ClosePopup();
}
