/*
 * Builds a push button as two parallel trees, one normal and one pressed, each a container with a
 * background bar at depth -1 and a content node found again through kContentTag. Both creation
 * functions end in initWithContent, which makes the bars, centres everything and hands the
 * containers to the menu item base class. The later setters work on these finished trees and
 * change both sides together, so that the two looks stay alike. Labels and icons are remembered
 * separately so that text, colour and opacity can change without a rebuild. The free functions at
 * the end choose style, icon and colour for a currency.
 */
#include "UI/KVButton.h"

#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVScaleBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

const int kButtonFontStyle = 7;
const float kPressedScale = 0.9f;
const Vec2 kCentreAnchor(0.5f, 0.5f);
const Size kShadowOffset(2, -2);
const engine::Color4B kCoinColor(182, 113, 14, 255);
const engine::Color4B kRuneColor(53, 148, 157, 255);
const engine::Color4B kInfluenceColor(213, 154, 14, 255);

// The casts let one comparison check both ends of the range: -1 becomes a huge unsigned number and
// fails just as a style that is too large does.
bool isValidStyle(int style)
{
    return static_cast<unsigned int>(style) < static_cast<unsigned int>(KVScaleBar::kStyleCount);
}

// The gold and the yellow faces are too light for white letters: theirs are a deep brown.
const engine::Color3B kTextOnLightFace(99, 63, 39);

bool hasLightFace(int style)
{
    return style == 1 || style == 10;
}

// False for the styles whose labels show no effect.
bool shadowOfStyle(int style, engine::Color4B* colour)
{
    // The colour is written only when the result is true, so the caller must test the result
    // before using it. Style 4, for example, leaves it untouched.
    switch (style)
    {
    case 1: *colour = kRuneColor; return true;
    case 2: *colour = engine::Color4B(131, 145, 9, 255); return true;
    case 3: *colour = kCoinColor; return true;
    case 5: *colour = engine::Color4B(0, 0, 0, 50); return true;
    case 7: *colour = kInfluenceColor; return true;
    default: return false;
    }
}

// Half the content size, in the node's own coordinates: the position that centres a child whose
// anchor is its middle.
Vec2 centreOf(const Node* node)
{
    const Size& size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

// The text stands left of the icon.
Node* combine(Label* label, Sprite* icon)
{
    Node* node = Node::create();
    const Size& labelSize = label->getContentSize();
    const Size& iconSize = icon->getContentSize();
    // The taller part sets the height and both are centred on it. A label of 60 x 20 and an icon
    // of 30 x 40 give height 40, both parts at y 20 and the icon at x 65.
    const float height = std::max(labelSize.height, iconSize.height);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(0, height / 2);
    icon->setAnchorPoint(Vec2(0, 0.5f));
    icon->setPosition(labelSize.width + 5, height / 2);
    node->addChild(label);
    node->addChild(icon);
    // The automatic button width and the shrinking of long texts are computed from this size, so
    // the joined node has to carry it itself.
    node->setContentSize(Size(iconSize.width + 4 + labelSize.width, height));
    return node;
}

} // namespace

KVButton* KVButton::create(int style, const std::string& iconName, const std::string& text, const Callback& callback,
                           float width)
{
    if (!isValidStyle(style))
    {
        engine::log("KVButton::create style %d is not a button style", style);
        return nullptr;
    }
    if (iconName.empty() && text.empty())
        engine::log("KVButton::create You didn't add any content to this button!");

    auto* button = new KVButton();
    // Set ahead of initWithContent because ApplyTextEffect, called below, already reads the style.
    button->miStyle = style;
    if (!iconName.empty())
    {
        // Two sprites of the same frame are needed because a node can have only one parent, and
        // each container holds its own content.
        button->mpNormalIcon = Sprite::createWithSpriteFrameName(iconName);
        button->mpPressedIcon = Sprite::createWithSpriteFrameName(iconName);
    }
    // An icon without text gets no label, while an icon with text gets both. With neither, an
    // empty label is still made, so the button has a content node and SetText can fill it later.
    if (iconName.empty() || !text.empty())
    {
        button->mpNormalLabel = CreateLabel(text);
        button->mpPressedLabel = CreateLabel(text);
        button->ApplyTextEffect();
    }

    // A kind of content counts only when both of its nodes exist, so the normal and the pressed
    // side are always built from the same parts.
    const bool hasLabels = button->mpNormalLabel != nullptr && button->mpPressedLabel != nullptr;
    const bool hasIcons = button->mpNormalIcon != nullptr && button->mpPressedIcon != nullptr;
    Node* normal = nullptr;
    Node* pressed = nullptr;
    if (hasLabels && hasIcons)
    {
        normal = combine(button->mpNormalLabel, button->mpNormalIcon);
        pressed = combine(button->mpPressedLabel, button->mpPressedIcon);
    }
    else if (hasLabels)
    {
        normal = button->mpNormalLabel;
        pressed = button->mpPressedLabel;
    }
    else if (hasIcons)
    {
        normal = button->mpNormalIcon;
        pressed = button->mpPressedIcon;
    }

    if (normal == nullptr || pressed == nullptr || !button->initWithContent(style, normal, pressed, callback, width))
    {
        engine::log("KVButton::create the button of style %d could not be built", style);
        // The button has not been autoreleased yet, so this function still holds the only
        // reference and deletes it directly.
        delete button;
        return nullptr;
    }
    // From here the autorelease pool holds the reference: the caller must add the button to a
    // parent or retain it to keep it.
    button->autorelease();
    return button;
}

// The label and icon pointers stay null for a button made this way, so SetText does nothing on it
// and a change of style leaves the colours of the content alone.
KVButton* KVButton::createWithContent(int style, Node* normalContent, Node* pressedContent, const Callback& callback,
                                      float width)
{
    auto* button = new KVButton();
    if (!button->initWithContent(style, normalContent, pressedContent, callback, width))
    {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool KVButton::initWithContent(int style, Node* normalContent, Node* pressedContent, const Callback& callback,
                               float width)
{
    if (normalContent == nullptr || pressedContent == nullptr)
        return false;
    if (!isValidStyle(style))
    {
        engine::log("KVButton::createWithContent style %d is not a button style", style);
        return false;
    }
    // With the anchor in the middle, one centre position fits content of any size, and the scaling
    // in LayOutContainers shrinks it evenly towards that point.
    normalContent->setAnchorPoint(kCentreAnchor);
    pressedContent->setAnchorPoint(kCentreAnchor);
    miStyle = style;
    mpNormalContainer = Node::create();
    mpPressedContainer = Node::create();
    if (mpNormalContainer == nullptr || mpPressedContainer == nullptr)
        return false;
    mpNormalContainer->addChild(normalContent, 0, kContentTag);
    mpPressedContainer->addChild(pressedContent, 0, kContentTag);

    // Stored before the layout, because LayOutContainers shrinks the content only for a fixed
    // width.
    mfFixedWidth = width;
    // With the default margin of 15, content 100 wide gives a bar of 130; a width of 200 is taken
    // as it is, with the margins inside it.
    const float barWidth = width > 0 ? width : normalContent->getContentSize().width + 2 * mfMargin;
    if (!CreateBackgrounds(style, barWidth))
        return false;
    LayOutContainers();
    return initWithNormalSprite(mpNormalContainer, mpPressedContainer, nullptr, CreateMenuCallbackWithSound(callback));
}

// Both bars are made before any member changes, so a failure leaves the current backgrounds in
// use. SetButtonStyle relies on this, and it also has to remove the old bars itself.
bool KVButton::CreateBackgrounds(int style, float width)
{
    KVScaleBar* normal = KVScaleBar::createWithStyle(style, width);
    KVScaleBar* pressed = KVScaleBar::createWithStyle(style, width);
    if (normal == nullptr || pressed == nullptr)
        return false;
    mpNormalBackground = normal;
    mpPressedBackground = pressed;
    for (KVScaleBar* background : {normal, pressed})
        background->setAnchorPoint(kCentreAnchor);
    // Depth -1 puts the bar behind the content, which sits at 0.
    mpNormalContainer->addChild(normal, -1);
    mpPressedContainer->addChild(pressed, -1);
    return true;
}

void KVButton::LayOutContainers()
{
    // The size is read back from the finished bar, which also supplies the height, and both
    // containers take it.
    const Size size = mpNormalBackground->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    mpNormalBackground->setPosition(centre);
    mpPressedBackground->setPosition(centre);
    for (Node* container : {mpNormalContainer, mpPressedContainer})
    {
        container->setContentSize(size);
        if (Node* content = container->getChildByTag(kContentTag))
        {
            content->setPosition(centre);
            // A text longer than a button of fixed width shrinks to fit inside it.
            const float room = size.width - 2 * mfMargin;
            const float wide = content->getContentSize().width;
            // A fixed width of 160 leaves room for 130, so a text 200 wide is scaled to 0.65 and
            // one 100 wide stays at 1. Writing 1 explicitly also undoes the shrinking of an
            // earlier layout.
            content->setScale(mfFixedWidth > 0 && room > 0 && wide > room ? room / wide : 1.0f);
        }
        container->setAnchorPoint(kCentreAnchor);
    }
    // The container's anchor is its middle, so the pressed look shrinks in place instead of
    // towards a corner.
    mpPressedContainer->setScale(kPressedScale);
}

void KVButton::ApplyTextEffect()
{
    engine::Color4B shadow;
    const bool hasShadow = shadowOfStyle(miStyle, &shadow);
    for (Label* label : {mpNormalLabel, mpPressedLabel})
    {
        if (label == nullptr)
            continue;
        // A colour a caller chose is kept.
        const engine::Color3B colour = label->getColor();
        if (colour == engine::Color3B::WHITE || colour == kTextOnLightFace)
            label->setColor(hasLightFace(miStyle) ? kTextOnLightFace : engine::Color3B::WHITE);
        // The other branch matters after a change of style: going from 3 to 4 has to clear the
        // shadow that style 3 put on.
        if (hasShadow)
            label->enableShadow(shadow, kShadowOffset, 0);
        else
            label->disableEffect();
    }
}

KVButton::Callback KVButton::CreateMenuCallbackWithSound(const Callback& callback)
{
    // The callback is captured by copy, so the caller's object need not outlive the button. It is
    // tested before the call because calling an empty std::function throws; without an audio
    // manager only the sound is left out.
    return [callback](engine::Ref* sender) {
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlaySound(kClickSound, false, 0.0f, 1.0f);
        if (callback)
            callback(sender);
    };
}

Label* KVButton::CreateLabel(const std::string& text)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    if (strings == nullptr)
    {
        engine::log("KVButton::CreateLabel no localisation manager for '%s'", text.c_str());
        return nullptr;
    }
    Label* label = strings->CreateLabel(text, kButtonFontStyle, engine::TextHAlignment::CENTER, 0);
    // White is one of the two colours that ApplyTextEffect may replace, so a new label still
    // follows the style of its button.
    if (label != nullptr)
        label->setColor(engine::Color3B::WHITE);
    return label;
}

// Only the strings change. The bars, the containers and the content scale keep what the last
// layout gave them.
void KVButton::SetText(const std::string& text)
{
    for (Label* label : {mpNormalLabel, mpPressedLabel})
    {
        if (label != nullptr)
            label->setString(text);
    }
}

void KVButton::SetButtonStyle(int style)
{
    if (style == miStyle)
        return;
    if (!isValidStyle(style))
    {
        engine::log("KVButton::SetButtonStyle style %d is not a button style; the button keeps style %d", style,
                    miStyle);
        return;
    }
    // Taken from the bar and not from mfFixedWidth, which is 0 for a button of automatic width.
    const float width = mpNormalBackground->getContentSize().width;
    // CreateBackgrounds overwrites the members, so the old bars are kept here and removed only
    // once the new ones exist.
    KVScaleBar* oldNormal = mpNormalBackground;
    KVScaleBar* oldPressed = mpPressedBackground;
    if (!CreateBackgrounds(style, width))
        return;
    oldNormal->removeFromParent();
    oldPressed->removeFromParent();
    const Vec2 centre = centreOf(mpNormalContainer);
    mpNormalBackground->setPosition(centre);
    mpPressedBackground->setPosition(centre);
    // Must come before ApplyTextEffect, which picks the text colour and shadow from miStyle.
    miStyle = style;
    ApplyTextEffect();
}

void KVButton::SetMargin(float margin)
{
    if (mfFixedWidth != 0 || mpNormalContainer == nullptr || mpPressedContainer == nullptr)
        return;
    margin = std::max(margin, 0.0f);
    if (margin == mfMargin)
        return;
    mfMargin = margin;
    Node* normal = mpNormalContainer->getChildByTag(kContentTag);
    if (normal == nullptr || mpPressedContainer->getChildByTag(kContentTag) == nullptr)
        return;
    // Content 100 wide with the margin raised from 15 to 20 widens the bars from 130 to 140. The
    // layout then passes the new size to the containers, and SetButtonSize passes it to the touch
    // area.
    const float width = normal->getContentSize().width + 2 * mfMargin;
    mpNormalBackground->SetBarWidth(width);
    mpPressedBackground->SetBarWidth(width);
    LayOutContainers();
    SetButtonSize(mpNormalBackground->getContentSize());
}

void KVButton::SetContentNodes(Node* normalContent, Node* pressedContent)
{
    ENGINE_ASSERT(normalContent != nullptr && pressedContent != nullptr && "a button needs both contents");
    // The labels and icons went with the old contents.
    mpNormalLabel = mpPressedLabel = nullptr;
    mpNormalIcon = mpPressedIcon = nullptr;
    const std::pair<Node*, Node*> pairs[] = {{mpNormalContainer, normalContent}, {mpPressedContainer, pressedContent}};
    for (const auto& [container, content] : pairs)
    {
        content->setAnchorPoint(kCentreAnchor);
        // The old content goes first, so that the tag names just one child when a later call looks
        // it up.
        container->removeChildByTag(kContentTag, true);
        container->addChild(content, 0, kContentTag);
        content->setPosition(centreOf(container));
    }
}

void KVButton::SetContentScaledDown(bool scaledDown)
{
    if (scaledDown == mbContentScaledDown)
        return;
    mbContentScaledDown = scaledDown;
    // The whole normal container is scaled, background included, to the size of the pressed look;
    // the touch area stays as it is.
    mpNormalContainer->setScale(scaledDown ? kPressedScale : 1.0f);
}

void KVButton::SetButtonSize(const Size& size)
{
    // Only the touch area takes the new size. With 200 x 80 both containers move to (100, 40) and
    // keep their own dimensions.
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    mpNormalContainer->setPosition(centre);
    mpPressedContainer->setPosition(centre);
}

void KVButton::SetCallbackWithSound(const Callback& callback)
{
    setCallback(CreateMenuCallbackWithSound(callback));
}

void KVButton::setOpacity(std::uint8_t opacity)
{
    // Null entries are normal here: a button with only an icon has no labels, and one made from
    // ready content has neither.
    for (Node* node : std::initializer_list<Node*>{mpNormalContainer, mpPressedContainer, mpNormalBackground,
                                                   mpPressedBackground, mpNormalIcon, mpPressedIcon, mpNormalLabel,
                                                   mpPressedLabel})
    {
        if (node != nullptr)
            node->setOpacity(opacity);
    }
    MenuItemSprite::setOpacity(opacity);
}

// The styles match shadowOfStyle, so a coin button has the coin colour as its text shadow. No
// currency, or an unlisted one, gets style 4, which has no shadow.
int GetButtonStyleForCurrency(CurrencyType currency)
{
    switch (currency)
    {
    case kCurrencyCoins: return 3;
    case kCurrencyRunes: return 1;
    case kCurrencyInfluence: return 7;
    default: return 4;
    }
}

std::string GetIconForCurrency(CurrencyType currency)
{
    switch (currency)
    {
    // KVButton::create reads an empty name as no icon, so this result can be passed straight to
    // it.
    case kCurrencyNone: return std::string();
    case kCurrencyCoins: return "gui_coins_02.png";
    case kCurrencyRunes: return "gui_rune_02.png";
    case kCurrencyInfluence: return "gui_influence_02.png";
    default: ENGINE_ASSERT(false && "Currency not yet implemented!"); return std::string();
    }
}

std::string GetBigIconForCurrency(CurrencyType currency)
{
    switch (currency)
    {
    case kCurrencyNone: return std::string();
    case kCurrencyCoins: return "gui_coins.png";
    case kCurrencyRunes: return "gui_rune.png";
    case kCurrencyInfluence: return "gui_influence.png";
    default: ENGINE_ASSERT(false && "Currency not yet implemented!"); return std::string();
    }
}

engine::Color4B GetTextColorForCurrency(CurrencyType currency)
{
    // These are the constants used for the button shadows, so a price and its button agree. Unlike
    // the icon functions, this one accepts every value and falls back to the coin colour.
    switch (currency)
    {
    case kCurrencyRunes: return kRuneColor;
    case kCurrencyInfluence: return kInfluenceColor;
    default: return kCoinColor;
    }
}
