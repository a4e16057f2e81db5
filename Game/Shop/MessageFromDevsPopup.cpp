/*
 * Shows a message with a rune reward, a coin reward and an OK button, in a popup whose height
 * follows its text. init makes the text and both tiles first, because their sizes decide the
 * height, and only then builds the frame and background and places everything. The popup only
 * displays the amounts; nothing here credits them. The button and the back key both end in
 * OkCallback, which closes the popup and runs the opener's callback.
 */
#include "Shop/MessageFromDevsPopup.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <utility>

namespace marrowick {
namespace korvalle {
namespace popups {

namespace {

const engine::Color3B kBrown(110, 77, 56);

// Without a localisation manager the label falls back to a system font, and style and maxWidth are
// ignored.
engine::Label* makeLabel(const std::string& text, int style, unsigned int maxWidth)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(text, style, engine::TextHAlignment::CENTER, maxWidth);
    return engine::Label::createWithSystemFont(text, "sans", 20.0f);
}

// Without a localisation manager the key itself is shown.
std::string text(const char* key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : std::string(key);
}

} // namespace

void MessageFromDevsPopup::Register()
{
    KVPopupFactory::SetCreateFunction("marrowick::korvalle::popups::MessageFromDevsPopup::create",
                                      [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
                                          // The amounts must be stored as std::int32_t: any_cast
                                          // does not convert, so a long or an unsigned value
                                          // throws.
                                          return create(std::any_cast<KVScene*>(arguments.at(0)),
                                                        std::any_cast<std::function<void()>>(arguments.at(1)),
                                                        std::any_cast<std::int32_t>(arguments.at(2)),
                                                        std::any_cast<std::int32_t>(arguments.at(3)));
                                      });
}

MessageFromDevsPopup::MessageFromDevsPopup(KVScene* scene, std::function<void()> closedCallback, int runes, int coins)
    : KVPopup(scene, kType), mClosedCallback(std::move(closedCallback)), miRunes(runes), miCoins(coins)
{
}

MessageFromDevsPopup* MessageFromDevsPopup::create(KVScene* scene, std::function<void()> closedCallback, int runes,
                                                   int coins)
{
    auto* popup = new MessageFromDevsPopup(scene, std::move(closedCallback), runes, coins);
    return Created(popup, popup->init());
}

// Makes a tile whose background and icon are centred on the node's origin, its lower left corner,
// and not on its middle. The picture therefore appears half a tile left of and below the position
// given to the tile, which the placing in init allows for. Both sprite frames must be loaded
// beforehand.
engine::Node* MessageFromDevsPopup::CreateRewardNode(const std::string& frameName, int amount)
{
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("store_ico_bg.png");
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frameName);
    const engine::Size size = background->getContentSize();
    // The amount is written as unsigned, so it must not be negative.
    engine::Label* label = makeLabel("+" + std::to_string(static_cast<unsigned int>(amount)), 7,
                                     static_cast<unsigned int>(size.width));
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Node* tile = engine::Node::create();
    tile->setContentSize(size);
    tile->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    tile->addChild(background);
    tile->addChild(icon);
    if (label != nullptr)
    {
        label->setColor(kBrown);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Puts the label's top edge at the picture's bottom edge: for a tile 100 high and a label
        // 20 high the centre is at -50 - 10 = -60.
        label->setPosition(engine::Vec2(-7, -(size.height / 2) - (label->getContentSize().height / 2)));
        tile->addChild(label);
    }
    return tile;
}

bool MessageFromDevsPopup::init()
{
    if (!KVPopup::init())
        return false;
    engine::Label* body = makeLabel(text("message_from_devs_desc"), 2, static_cast<unsigned int>(kWidth - 80));
    mpRuneTile = CreateRewardNode("store_rune_ico_01.png", miRunes);
    mpCoinTile = CreateRewardNode("store_coin_ico_02.png", miCoins);
    const engine::Size tile = mpRuneTile->getContentSize();
    // The popup is as tall as its words and tiles need, up to its full height: at the full height
    // a short welcome left the middle of the popup empty.
    const float topRow = KVGUIBackground::TopRowHeight(true);
    const float textHeight = body != nullptr ? body->getContentSize().height : 0.0f;
    // Adds up the column from top to bottom; the last 40 is what the background is smaller than
    // the popup. A top row of 60, a text of 100 and a tile of 120 need 60 + 20 + 100 + 120 + 50 +
    // 40 = 390, plus kTextToTiles. Change these terms together with the positions below, or the
    // gap between text and tiles is no longer kTextToTiles.
    const float needed = topRow + 20 + textHeight + kTextToTiles + tile.height + 50 + 40;
    const float height = std::min(kHeight, std::ceil(needed));
    setContentSize(engine::Size(kWidth, height));
    const engine::Vec2 middle(kWidth / 2, height / 2);
    if (KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                                   engine::Size(kWidth, height)))
    {
        frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        frame->setPosition(middle);
        addChild(frame, 0);
    }
    KVGUIBackground* background = KVGUIBackground::create(engine::Size(kWidth - 40, height - 40), true);
    if (background == nullptr)
        return false;
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(middle);
    addChild(background, 1);
    KVScaleBar* heading = background->GetTopRow();
    // Without a heading bar the row counts as 0 high, but its width is still needed to place the
    // text, tiles and button.
    const engine::Size headingSize = heading != nullptr ? heading->getContentSize() : engine::Size(kWidth - 40, 0);
    if (engine::Label* title = makeLabel(text("message_from_devs_header"), 7, 0))
    {
        title->setColor(engine::Color3B(243, 231, 217));
        title->setPosition(engine::Vec2(headingSize.width / 2, headingSize.height / 2));
        if (heading != nullptr)
            heading->addChild(title);
    }
    if (body != nullptr)
    {
        body->setColor(kBrown);
        body->setAnchorPoint(engine::Vec2(0.5f, 1));
        // Anchored at its top edge, so the text grows downwards from 20 below the heading.
        body->setPosition(engine::Vec2(headingSize.width / 2, background->getContentSize().height - headingSize.height - 20));
        background->addChild(body);
    }
    mpBody = body;
    // The added half tile cancels the tile's own offset: with a heading 600 wide the rune picture
    // is centred at 108 and the coin picture at 300. In height the picture covers 50 to
    // tile.height + 50, which leaves 50 beneath it for the amount.
    mpRuneTile->setPosition(engine::Vec2(headingSize.width * 0.18f + tile.width * 0.5f, tile.height + 50));
    background->addChild(mpRuneTile);
    mpCoinTile->setPosition(engine::Vec2(headingSize.width / 2 + mpCoinTile->getContentSize().width * 0.5f,
                                         mpRuneTile->getPositionY()));
    background->addChild(mpCoinTile);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    // The menu belongs to the popup and not to the background, so the button's position counts
    // from the popup's corner, which lies 20 left of and below the background's.
    addChild(mpMenu, 3);
    if (KVButton* ok = KVButton::create(2, "", text("ok_button"), [this](engine::Ref*) { OkCallback(); }, tile.width))
    {
        ok->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // A button 120 wide under a heading 600 wide is centred at 450 + 48 = 498, to the right of
        // the coin picture.
        ok->setPosition(engine::Vec2(headingSize.width * 0.75f + ok->getContentSize().width * 0.4f,
                                     mpRuneTile->getPositionY() - tile.height * 0.4f));
        mpMenu->addChild(ok);
    }
    return true;
}

void MessageFromDevsPopup::SetInteractive(bool interactive)
{
    // Null until init has reached the menu.
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void MessageFromDevsPopup::OkCallback()
{
    ClosePopup();
    // Copied first: the popup may be gone once the action has run.
    const std::function<void()> action = mClosedCallback;
    // Emptied so that a later call, such as the back key after the button, does not run the action
    // again.
    mClosedCallback = nullptr;
    if (action)
        action();
}

// Leaving with the back key counts as pressing OK, so the opener's callback runs either way.
void MessageFromDevsPopup::CloseFromBackButton(float)
{
    OkCallback();
}

} // namespace popups
} // namespace korvalle
} // namespace marrowick
