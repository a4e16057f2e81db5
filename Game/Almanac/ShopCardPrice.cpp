/*
 * Builds the price line from left to right, the amount first and then the icon, while a running
 * width and height grow with each piece. Those totals then size the line and centre its pieces, so
 * the layout comes last.
 */
#include "Almanac/ShopCardPrice.h"

#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVButton.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <string>

engine::Node* CreateShopCardPrice(int price, int currency)
{
    if (currency < 1 || price < 1)
        return nullptr;
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    const std::string amount = std::to_string(price);
    engine::Label* label = texts != nullptr ? texts->CreateLabel(amount, 2, engine::TextHAlignment::LEFT, 0)
                                            : engine::Label::createWithSystemFont(amount, "sans", 16.0f);
    if (label == nullptr)
        return nullptr;
    label->setColor(engine::Color3B(98, 63, 41));
    engine::Node* line = engine::Node::create();
    float width = label->getContentSize().width;
    float height = label->getContentSize().height;
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    line->addChild(label);
    const std::string icon = GetIconForCurrency(static_cast<CurrencyType>(currency));
    // With no such frame in the cache the line shows the amount alone.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon) != nullptr)
    {
        engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(icon);
        // Only ever shrinks: an icon 48 high gets 0.5, one 20 high stays at 1. The inner max
        // prevents a division by zero.
        const float scale = std::min(1.0f, 24.0f / std::max(1.0f, coin->getContentSize().height));
        coin->setScale(scale);
        coin->setAnchorPoint(engine::Vec2(0, 0.5f));
        coin->setPosition(width + 3, 0);
        line->addChild(coin);
        // The content size ignores the scale, so it is multiplied in.
        width += 3 + coin->getContentSize().width * scale;
        height = std::max(height, coin->getContentSize().height * scale);
    }
    line->setContentSize(engine::Size(width, height));
    // Waits for the final height: with a label 20 high and an icon 24 high, both centres go to 12.
    for (engine::Node* child : line->getChildren())
        child->setPositionY(height / 2);
    line->setAnchorPoint(engine::Vec2(0.5f, 0));
    return line;
}
