/*
 * Builds an information panel: a titled background, a band divided into slots, a lock notice over
 * the same band, and a row with two buttons beneath it. initWithSize makes everything in one pass,
 * and its order matters because later pieces are placed from the band and the first button. The
 * slot positions it records and the price content both depend on values the object already holds
 * when it runs. Touch listening is separate and is switched on and off by SetTouchListening.
 */
#include "UI/InfoNode.h"

#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "Config/BaseEntity.h"
#include "Foundation/LocalisationManager.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kBandHeight = 170.0f;
// With the height above, the band covers y 98 to 268; the separators, lock group and triangle are
// all placed from this edge.
constexpr float kBandY = 98.0f;
constexpr float kButtonWidth = 147.0f;
constexpr float kIconGap = 5.0f;
const engine::Color3B kLockTextColour(99, 63, 39);
constexpr float kLockedIconOverhang = 20.0f; // past the button's left edge
// The padlock stands on the button's rounded end, clear of its word.
constexpr float kLockedIconScale = 0.75f;

// Falls back to an empty label when the strings are not there or make none, so callers set colour
// and position without a null test. The text, style and width asked for are then lost.
engine::Label* label(const std::string& text, int style, engine::TextHAlignment alignment, unsigned int width)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* made = strings != nullptr ? strings->CreateLabel(text, style, alignment, width) : nullptr;
    return made != nullptr ? made : engine::Label::create();
}

std::string localised(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : std::string(key);
}

} // namespace

InfoNode::~InfoNode()
{
    // The listener's callbacks hold a bare pointer to this node, so it must be gone before the
    // node is.
    SetTouchListening(false);
}

// Gives the x of the padlock's centre that leaves its left edge 20 outside the button's. With a
// button 147 wide at x 90 the left edge is 16.5; a padlock 60 wide on screen then gets 16.5 + 30 -
// 20 = 26.5. The bounding box includes the scale, so the icon must be scaled before this is
// called.
float InfoNode::LockedIconX() const
{
    if (mpFirstButton == nullptr)
        return 0.0f;
    const float left = mpFirstButton->getPositionX() - mpFirstButton->getContentSize().width / 2;
    const float half = mpLockedIcon != nullptr ? mpLockedIcon->getBoundingBox().size.width / 2 : 0.0f;
    return left + half - kLockedIconOverhang;
}

// Repeated calls are harmless: a second "on" keeps the existing listener, and "off" without one
// does nothing. Without a dispatcher "on" registers nothing, while "off" still clears the pointer.
void InfoNode::SetTouchListening(bool on)
{
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* events = director != nullptr ? director->getEventDispatcher() : nullptr;
    if (on)
    {
        if (mpTouchListener != nullptr || events == nullptr)
            return;
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return onTouchBegan(touch, event);
        };
        mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
        events->addListenerForNode(mpTouchListener, this);
    }
    else if (mpTouchListener != nullptr)
    {
        if (events != nullptr)
            events->removeListener(mpTouchListener);
        mpTouchListener = nullptr;
    }
}

bool InfoNode::initWithSize(const engine::Size& size)
{
    setContentSize(size);
    KVGUIBackground* background = KVGUIBackground::create(size, true);
    addChild(background);

    mpTitleLabel = label("EMPTY", 7, engine::TextHAlignment::LEFT, 0);
    mpTitleLabel->setColor(engine::Color3B(255, 255, 255));
    background->addChild(mpTitleLabel);
    mpTitleLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    if (KVScaleBar* top = background->GetTopRow())
        mpTitleLabel->setPosition(top->getPosition() + engine::Vec2(13, top->getContentSize().height / 2));

    mpBand = KVScaleBar::createWithThreePieces("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", size.width);
    addChild(mpBand, 1);
    // The test avoids a division by zero. Only the scale changes, so getContentSize still gives
    // the unstretched height, and the code below multiplies by the scale or asks for the scaled
    // size.
    if (mpBand->getContentSize().height > 0)
        mpBand->setScaleY(kBandHeight / mpBand->getContentSize().height);
    mpBand->setPosition(engine::Vec2(0, kBandY));

    mpSeparators = engine::Node::create();
    const int rows = GetRowCount();
    const int columns = GetColumnCount();
    // The lower-left corner of the top-left cell. With cells 85 high it is at y 98 + 170 - 85 =
    // 183, and the second row starts at 98.
    const engine::Vec2 start = mpBand->getPosition() +
                               engine::Vec2(0, mpBand->getContentSize().height * mpBand->getScaleY() - GetCellHeight());
    engine::Vec2 cursor = start;
    for (int i = 0; i < rows; ++i)
    {
        for (int j = 0; j < columns; ++j)
        {
            // Slots are stored row by row from the top, so the one in row i and column j has index
            // i * columns + j.
            mvSlotPositions.push_back(cursor);
            cursor.x += GetCellWidth();
            // The vertical lines span every row: one per column gap, not one per row.
            if (j < columns - 1 && i == 0)
            {
                KVScaleBar* line =
                    KVScaleBar::create("separating_line_01.png", "separating_line_02.png", GetCellHeight() * rows);
                mpSeparators->addChild(line, 3);
                // The bar is created lying flat and turned upright about its centre. Its content
                // width is therefore its height on screen, which is why half the width is added to
                // y below. Three columns 100 wide put lines at x 100 and 200.
                line->setRotation(90);
                line->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                line->setPosition(engine::Vec2(start.x + GetCellWidth() * static_cast<float>(j + 1),
                                               mpBand->getPositionY() + line->getContentSize().width / 2));
            }
        }
        cursor.y -= GetCellHeight();
        cursor.x = start.x;
        if (i < rows - 1)
        {
            // One line fewer than there are rows, each on the lower edge of its row. For two rows
            // 85 high the single line is at y 183.
            KVScaleBar* line =
                KVScaleBar::create("separating_line_01.png", "separating_line_02.png", GetCellWidth() * columns);
            mpSeparators->addChild(line, 3);
            line->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            line->setPosition(engine::Vec2(mpBand->getPositionX() + line->getContentSize().width / 2,
                                           start.y - GetCellHeight() * static_cast<float>(i)));
        }
    }
    // Hidden from the start, like the lock group below, so a fresh panel shows a plain band.
    mpSeparators->setVisible(false);
    addChild(mpSeparators, 3);

    mpLockGroup = engine::Node::create();
    // The group's origin is the band's lower-left corner, so its children are placed with the
    // band's scaled size alone.
    mpLockGroup->setPosition(engine::Vec2(0, kBandY));
    mpLockGroup->setVisible(false);
    addChild(mpLockGroup, 3);
    const engine::Size band = mpBand->getScaledContentSize();
    mpLockBorder = KVScale9Node::create("tile_border_19.png", "tile_border_20.png", "tile_border_21.png",
                                        engine::Size(350, 100));
    mpLockBorder->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpLockBorder->setPosition(engine::Vec2(band.width / 2, band.height / 2));
    mpLockIcon = engine::Sprite::createWithSpriteFrameName("gui_lock.png");
    mpLockIcon->setScale(0.8f);
    mpLockIcon->setAnchorPoint(engine::Vec2(0.5f, 1));
    // Hangs by its top edge, 5 below the top of the band.
    mpLockIcon->setPosition(engine::Vec2(band.width / 2, band.height - 5));
    mpDescriptionLabel = label("", 0, engine::TextHAlignment::CENTER, 310);
    mpDescriptionLabel->setColor(kLockTextColour);
    mpDescriptionLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpDescriptionLabel->setPosition(engine::Vec2(band.width * 0.5f, band.height * 0.5f));
    mpLockGroup->addChild(mpLockBorder);
    mpLockGroup->addChild(mpLockIcon);
    mpLockGroup->addChild(mpDescriptionLabel);

    mpMenu = engine::Menu::create();
    addChild(mpMenu, 4);
    // With the menu at the origin, the buttons' positions are also panel coordinates, and the
    // triangle and padlock can be lined up with them directly.
    mpMenu->setPosition(engine::Vec2(0, 0));

    mpFirstButton = KVButton::create(2, "", localised("sh_build"), [this](engine::Ref*) { OnFirstButtonPressed(); },
                                     kButtonWidth);
    mpMenu->addChild(mpFirstButton);
    mpFirstButton->setPosition(engine::Vec2(90, 50));

    mpTriangle = engine::Sprite::createWithSpriteFrameName("triangle_bg.png");
    addChild(mpTriangle);
    // Half its own height below the band's lower edge, so that its top touches the band: a
    // triangle 20 high is centred at y 88.
    mpTriangle->setPosition(
        engine::Vec2(mpFirstButton->getPositionX(), kBandY - mpTriangle->getContentSize().height / 2));

    mpLockedIcon = engine::Sprite::createWithSpriteFrameName("gui_locked.png");
    mpLockedIcon->setScale(kLockedIconScale);
    addChild(mpLockedIcon, 5);
    // On the button's left end, clear of its word.
    mpLockedIcon->setPosition(engine::Vec2(LockedIconX(), mpFirstButton->getPositionY()));
    mpLockedIcon->setVisible(false);

    // Two separate contents are built because a node can have only one parent. Both read mpEntity
    // now; an entity set afterwards does not change them.
    mpSecondButton = KVButton::createWithContent(3, CreatePriceContent(), CreatePriceContent(),
                                                 [this](engine::Ref*) { OnSecondButtonPressed(); }, kButtonWidth);
    mpMenu->addChild(mpSecondButton);
    const float firstLeftMargin = mpFirstButton->getPositionX() - mpFirstButton->getContentSize().width / 2;
    // Mirrors the first button with 6 more of margin. If both are 147 wide, the left margin is
    // 16.5 and the right one 22.5, so a panel 320 wide puts the centre at 320 - 22.5 - 73.5 = 224.
    mpSecondButton->setPosition(engine::Vec2(
        size.width - (firstLeftMargin + 6) - mpSecondButton->getContentSize().width / 2, mpFirstButton->getPositionY()));

    mpTile = KVScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", engine::Size(116, 116));
    addChild(mpTile, 3);
    mpTile->setPosition(engine::Vec2(8, 281));
    return true;
}

// Lays out the price with the amount on the left and the currency icon on the right. Without an
// entity the container is empty but not null, so the button still gets a node.
engine::Node* InfoNode::CreatePriceContent()
{
    engine::Node* container = engine::Node::create();
    if (mpEntity == nullptr)
        return container;
    const auto currency = static_cast<CurrencyType>(mpEntity->miPriceCurrency);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(GetIconForCurrency(currency));
    icon->setAnchorPoint(engine::Vec2(0, 0.5f));
    container->addChild(icon);

    engine::Label* amount = label(std::to_string(mpEntity->GetPrice()), 7, engine::TextHAlignment::LEFT, 0);
    // White figures are lost on the yellow rune button: brown reads there.
    amount->setColor(currency == kCurrencyRunes ? engine::Color3B(99, 63, 39) : engine::Color3B(255, 255, 255));
    amount->setAnchorPoint(engine::Vec2(0, 0.5f));
    amount->enableShadow(GetTextColorForCurrency(currency), engine::Size(2, -2), 0);
    container->addChild(amount);

    const engine::Size labelSize = amount->getContentSize();
    const engine::Size iconSize = icon->getContentSize();
    const float height = std::max(labelSize.height, iconSize.height);
    // The size must cover both parts, since nothing else gives the container one. An amount 40
    // wide and an icon 30 wide make 75, with the icon starting at 45; the taller part sets the
    // height and both are centred on it.
    container->setContentSize(engine::Size(labelSize.width + kIconGap + iconSize.width, height));
    amount->setPosition(engine::Vec2(0, height / 2));
    icon->setPosition(engine::Vec2(labelSize.width + kIconGap, height / 2));
    return container;
}
