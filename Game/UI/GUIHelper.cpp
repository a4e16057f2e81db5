/*
 * Builds small pieces of interface: resource tiles and their buttons, amounts with currency icons,
 * exchange displays, text with an icon, bubbles, flattened copies of nodes and ready-made actions.
 * The tile buttons call CreateResourceTile twice, once for each state. Text goes through
 * createLabel, which gives null without a LocalisationManager, so its callers handle a missing
 * label. The layout code measures its children first and sets the holder's content size from them,
 * except in exchange nodes, where the size is given. The action makers only return an action,
 * while FadeOutAndCleanup runs one on the node at once.
 */
#include "UI/GUIHelper.h"

#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/PulsateScale.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"
#include "UI/KVLongPressMenuItemSprite.h"
#include "UI/KVScale9Node.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/RemoveSelf.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Tags for finding the counters under a tile or an exchange node; an exchange node has two, so
// each side has its own. The names are local to this file, so code elsewhere that looks up a tag
// has to repeat the number, and a change here would not show there as a compile error.
constexpr int kTileCounterTag = 1201;
constexpr int kExchangeLeftCounterTag = 4455;
constexpr int kExchangeRightCounterTag = 4456;

Label* createLabel(const std::string& text, int style)
{
    const LocalisationManager* localisation = LocalisationManager::GetInstance();
    return localisation != nullptr ? localisation->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0) : nullptr;
}

// Without a profile nothing counts as unlocked, so tiles then show silhouettes.
bool isUnlocked(int resourceId)
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && profile->IsResourceUnlocked(resourceId);
}

// Empty pieces are kept: "a  b" with two spaces gives "a", "" and "b", and an empty text gives one
// empty word. The result therefore has at least one entry.
std::vector<std::string> splitAtSpaces(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t space = text.find(' ', start);
        // At the last word `space` is npos; the count is then far too large and substr cuts it at
        // the end of the text.
        words.push_back(text.substr(start, space - start));
        if (space == std::string::npos)
            return words;
        start = space + 1;
    }
}

// Lays the amount and the icon out from the left. A label 40 wide, a gap of 7 and an icon of 30 by
// 32 put the icon at x 47, the label's middle at y 16, and give the node a size of 77 by 32.
// Without a label the icon still stands at the gap.
engine::Node* amountWithIcon(int amount, int style, float gap, const char* iconName, float iconScale)
{
    Node* node = Node::create();
    Label* label = createLabel(std::to_string(amount), style);
    Sprite* icon = Sprite::createWithSpriteFrameName(iconName);
    icon->setScale(iconScale);
    icon->setAnchorPoint(Vec2(0, 0));
    const float labelWidth = label != nullptr ? label->getContentSize().width : 0.0f;
    // Read after setScale, since the layout needs the size as drawn.
    const Size iconSize = icon->getScaledContentSize();
    icon->setPosition(labelWidth + gap, 0);
    if (label != nullptr)
    {
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(0, iconSize.height / 2);
        node->addChild(label);
    }
    node->addChild(icon);
    node->setContentSize(Size(labelWidth + gap + iconSize.width, iconSize.height));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

// The icon at height 75, 12 points in from its side, with its counter on its bottom corner.
void addExchangeSide(Node* node, Node* icon, int amount, int tag, bool right)
{
    // For a node of 300 by 150 and an icon of 100 by 150, the scale is 0.5 and the icon is drawn
    // 50 by 75. Its centre is at x 37 on the left or 263 on the right, and at y 102.5.
    const Size& size = node->getContentSize();
    const float height = icon->getContentSize().height;
    icon->setScale(height > 0 ? 75.0f / height : 1.0f);
    const Size scaled = icon->getScaledContentSize();
    const float x = right ? size.width - scaled.width / 2 - 12 : scaled.width / 2 + 12;
    icon->setPosition(x, size.height - 10 - scaled.height / 2);
    node->addChild(icon, 2);
    KVCounter* counter = KVCounter::create(amount, KVCounter::kBackgroundPlain, 2);
    if (counter == nullptr)
        return;
    const Size& counterSize = counter->getContentSize();
    counter->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Lines up the right and bottom edges of the counter and the icon, on both sides of the
    // exchange. With the icon's centre at (37, 102.5), its size 50 by 75 and a counter of 30 by
    // 20, the counter's centre is at (47, 75).
    counter->setPosition(icon->getPositionX() + scaled.width / 2 - counterSize.width / 2,
                         icon->getPositionY() - scaled.height / 2 + counterSize.height / 2);
    node->addChild(counter, 2, tag);
}

// Draws the node once into a texture of the given size, with fractions of a point cut off, and
// returns the texture's sprite. The node keeps its parent and gets its position back.
engine::Sprite* renderToSprite(Node* node, const Size& size)
{
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (target == nullptr)
        return nullptr;
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const Vec2& anchor = node->getAnchorPoint();
    engine::Mat4 translation;
    // At position 0 the node's anchor point lies on the texture's corner. Moving it by the
    // anchor's share of the size, (50, 20) for a centred anchor and 100 by 40, brings the whole
    // node onto the texture.
    engine::Mat4::createTranslation(anchor.x * size.width, anchor.y * size.height, 0, &translation);
    // The node's own position would move it off the texture: only its shape is wanted.
    const Vec2 position = node->getPosition();
    node->setPosition(0, 0);
    target->beginWithClear(0, 0, 0, 0);
    node->visit(renderer, translation, true);
    target->end();
    // Drawn now: the queued commands point into the node, which the caller may drop at once.
    renderer->render();
    node->setPosition(position);
    Sprite* sprite = target->getSprite();
    // The texture's colours were already multiplied by alpha when drawn, so fading the sprite has
    // to scale its colours as well.
    sprite->setOpacityModifyRGB(true);
    // The sprite is a child of the render texture, and leaving that parent could drop its last
    // reference. The retain carries it over until autorelease hands it to the caller.
    sprite->retain();
    sprite->removeFromParentAndCleanup(false);
    sprite->autorelease();
    return sprite;
}

} // namespace

// Stacks the icon at 2, the counter at 3 and the border at 5 over the background. An amount below
// 1 or `locked` selects the other background pictures, while the silhouette depends on the
// resource being unlocked. An unlocked resource with amount 0 thus keeps its normal icon and its
// counter.
KVScale9Node* CreateResourceTile(const ResourceDefinition* resource, int amount, const Size& size, bool withBorder,
                                 bool dimIcon, bool locked)
{
    const bool empty = amount < 1 || locked;
    KVScale9Node* tile = empty ? KVScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", size)
                               : KVScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", size);
    if (tile == nullptr)
        return nullptr;
    ENGINE_ASSERT(resource != nullptr && "a resource tile shows a resource");
    // Read back from the tile, not taken from `size`, so the children are placed by the size the
    // tile really has.
    const Size& tileSize = tile->getContentSize();
    Sprite* icon = Sprite::createWithSpriteFrameName(resource->msIconImage);
    icon->setPosition(tileSize.width / 2, tileSize.height / 2);
    if (dimIcon)
        icon->setOpacity(100);
    tile->addChild(icon, 2);
    if (withBorder)
    {
        const Size borderSize(tileSize.width + 3, tileSize.height + 3);
        if (KVScale9Node* border = KVScale9Node::create("tile_border_01.png", "tile_border_02.png", "", borderSize))
        {
            const Size& laidOut = border->getContentSize();
            // Centres the border by the size it came out with. A tile 100 wide and a border 103
            // wide give x -1.5, so it stands out by 1.5 on each side.
            border->setPosition(tileSize.width / 2 - laidOut.width / 2, tileSize.height / 2 - laidOut.height / 2);
            tile->addChild(border, 5);
        }
    }
    KVCounter* counter = KVCounter::create(amount, KVCounter::kBackgroundPlain, 2);
    if (counter != nullptr)
    {
        counter->setAnchorPoint(Vec2(1, 0));
        counter->setPosition(tileSize.width - 5, 5);
        tile->addChild(counter, 3, kTileCounterTag);
    }
    // The counter is only hidden, so it can still be found by its tag.
    if (!isUnlocked(resource->GetId()) || locked)
    {
        icon->setSilhouette(true);
        if (counter != nullptr)
            counter->setVisible(false);
    }
    return tile;
}

engine::MenuItemSprite* CreateResourceTileButton(const ResourceDefinition* resource, int amount,
                                                 const engine::MenuCallback& callback, const Size& size,
                                                 bool withBorder, bool dimIcon, bool locked, bool keepEnabled)
{
    // A node can have only one parent, so each state of the button needs a tile of its own.
    KVScale9Node* normal = CreateResourceTile(resource, amount, size, withBorder, dimIcon, locked);
    KVScale9Node* selected = CreateResourceTile(resource, amount, size, withBorder, dimIcon, locked);
    if (normal == nullptr || selected == nullptr)
        return nullptr;
    normal->setAnchorPoint(Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The tile shrinks around its middle because its anchor was set to the centre.
    selected->setScale(0.9f);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, callback);
    if (item == nullptr)
        return nullptr;
    // `keepEnabled` lets an empty or locked tile still answer taps; its look does not change.
    if ((locked || amount < 1) && !keepEnabled)
        item->setEnabled(false);
    // Lets a callback find out which resource was tapped. The pointer is not owned, so the
    // resource must outlive the item, and the cast only satisfies the setter: the definition is
    // still to be treated as const.
    item->setUserData(const_cast<ResourceDefinition*>(resource));
    return item;
}

// Differs from CreateResourceTileButton in having three callbacks and no way to keep an empty or
// locked tile enabled.
KVLongPressMenuItemSprite* CreateResourceTileLongPressButton(const ResourceDefinition* resource, int amount,
                                                             const engine::MenuCallback& onTap,
                                                             const engine::MenuCallback& onHold,
                                                             const engine::MenuCallback& onPress, const Size& size,
                                                             bool withBorder, bool dimIcon, bool locked)
{
    KVScale9Node* normal = CreateResourceTile(resource, amount, size, withBorder, dimIcon, locked);
    KVScale9Node* selected = CreateResourceTile(resource, amount, size, withBorder, dimIcon, locked);
    if (normal == nullptr || selected == nullptr)
        return nullptr;
    normal->setAnchorPoint(Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(Vec2(0.5f, 0.5f));
    selected->setScale(0.9f);
    // The callbacks go in as press, hold, tap, the reverse of this function's own parameters. All
    // three have the same type, so the compiler would not notice a swap.
    KVLongPressMenuItemSprite* item = KVLongPressMenuItemSprite::create(normal, selected, onPress, onHold, onTap, 0.3f);
    if (item == nullptr)
        return nullptr;
    if (amount < 1 || locked)
        item->setEnabled(false);
    item->setUserData(const_cast<ResourceDefinition*>(resource));
    return item;
}

// Currency 1 shows coins; every other value shows the rune.
Node* CreateAmountWithCurrencyIcon(int amount, int currency)
{
    return amountWithIcon(amount, 7, 7, currency == 1 ? "gui_coins.png" : "gui_rune.png", 1.0f);
}

Node* CreateSmallAmountWithCurrencyIcon(int amount, int currency)
{
    return currency == 1 ? amountWithIcon(amount, 2, 5, "gui_coins_02.png", 0.7f)
                         : amountWithIcon(amount, 2, 5, "gui_rune.png", 0.5f);
}

// `middle` selects the sign between the sides: 0 a picture, 1 an equals sign, anything else none.
// Both icons become children of the new node, so they must be two separate nodes without a parent.
Node* CreateExchangeNode(Node* leftIcon, int leftAmount, Node* rightIcon, int rightAmount, const Size& size,
                         int middle)
{
    Node* node = Node::create();
    // Must come before the sides are added, since addExchangeSide places them by the node's size.
    node->setContentSize(size);
    addExchangeSide(node, leftIcon, leftAmount, kExchangeLeftCounterTag, false);
    Node* sign = nullptr;
    float offset = 0;
    // The cache is asked first, so a picture that is not loaded just leaves the middle empty.
    if (middle == 0 && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("resource_tooltip_05.png"))
        sign = Sprite::createWithSpriteFrameName("resource_tooltip_05.png");
    else if (middle == 1)
    {
        if (Label* equals = createLabel("=", 10))
        {
            equals->setColor(engine::Color3B(99, 63, 39));
            const float width = equals->getContentSize().width;
            // Brings the sign to a width of 32, so a label 20 wide is scaled by 1.6. The test
            // avoids dividing by zero.
            if (width > 0)
                equals->setScale(32 / width);
            sign = equals;
            offset = 8;
        }
    }
    if (sign != nullptr)
    {
        sign->setAnchorPoint(Vec2(0.5f, 0.5f));
        sign->setPosition(size.width / 2, size.height / 2 + offset);
        node->addChild(sign, 2);
    }
    addExchangeSide(node, rightIcon, rightAmount, kExchangeRightCounterTag, true);
    return node;
}

// Breaks the text into at most two lines and puts the icon after the last one, or below it when
// there is no room. Lines are first placed downwards from y 0, at negative heights, and then
// everything is raised by the total height so that the node's bottom is at 0. Returns null when a
// label cannot be made; the icon has not been added to anything by then.
Node* CreateTextWithIcon(const std::string& text, int fontStyle, int alignment, const engine::Color3B& color,
                         Node* icon, float maxWidth)
{
    const std::vector<std::string> words = splitAtSpaces(text);
    Label* scratch = createLabel("", fontStyle);
    if (scratch == nullptr)
        return nullptr;
    // Counts the words that fit on the first line. If "Collect ten " fits and "Collect ten coins"
    // does not, fitted is 2 and "coins" goes to the second line. If even the first word is too
    // wide, fitted is 0 and the whole text goes there.
    std::size_t fitted = 0;
    std::string measured;
    for (; fitted < words.size(); ++fitted)
    {
        measured += words[fitted] + (fitted + 1 < words.size() ? " " : "");
        scratch->setString(measured);
        if (scratch->getContentSize().width > maxWidth)
            break;
    }
    std::string firstText, secondText;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        // Only the first line is held to maxWidth; the second takes all the remaining words.
        if (i < fitted)
            firstText += (i > 0 ? " " : "") + words[i];
        else
            secondText += words[i] + " ";
    }

    Node* node = Node::create();
    std::vector<Label*> lines;
    for (const std::string* lineText : {&firstText, &secondText})
    {
        // When every word fitted there is no second line, so `lines` has one or two entries and
        // back() below is valid.
        if (lineText == &secondText && fitted == words.size())
            break;
        Label* line = createLabel(*lineText, fontStyle);
        if (line == nullptr)
            return nullptr;
        line->setAnchorPoint(Vec2(0, 0));
        line->setColor(color);
        node->addChild(line);
        lines.push_back(line);
    }
    float y = 0, height = 0, width = 0;
    for (Label* line : lines)
    {
        const Size& size = line->getContentSize();
        y -= size.height;
        line->setPosition(0, y);
        height += size.height;
        width = std::max(width, size.width);
    }

    Label* last = lines.back();
    const float lastWidth = last->getContentSize().width;
    bool iconOnLastLine = false;
    Size iconSize;
    if (icon != nullptr)
    {
        iconSize = icon->getScaledContentSize();
        icon->setAnchorPoint(Vec2(0, 0));
        node->addChild(icon);
        if (lastWidth + 3 + iconSize.width > maxWidth)
        {
            icon->setPosition(last->getPositionX(), last->getPositionY() - iconSize.height);
            height += iconSize.height;
        }
        else
        {
            iconOnLastLine = true;
            icon->setPosition(lastWidth + 3,
                              last->getPositionY() + last->getContentSize().height / 2 - iconSize.height / 2);
            width = std::max(width, lastWidth + iconSize.width + 3);
            if (lines.size() == 2)
            {
                // After two lines the icon sits 3 lower, and the height grows by 3 to match. With
                // lines and icon all 20 high, the icon goes from -40 to -43 and the height to 43,
                // so the icon ends at 0 and the last line at 3.
                icon->setPositionY(icon->getPositionY() - 3);
                height += 3;
            }
        }
    }

    // For a width of 100 and a line of 60, alignment 2 starts it at 40, 1 at 20 and any other
    // value at 0.
    const auto lineStart = [alignment, width](float lineWidth) {
        if (alignment == 2)
            return width - lineWidth;
        if (alignment == 1)
            return (width - lineWidth) / 2;
        return 0.0f;
    };
    for (Label* line : lines)
    {
        const bool withIcon = line == last && iconOnLastLine;
        // The last line and an icon beside it are aligned as one piece, so the icon's width and
        // the gap count here.
        const float lineWidth = line->getContentSize().width + (withIcon ? iconSize.width + 3 : 0.0f);
        line->setPosition(lineStart(lineWidth), line->getPositionY() + height);
    }
    if (icon != nullptr)
    {
        // Needs the last line's final x, so it has to follow the loop above.
        const float x = iconOnLastLine ? last->getPositionX() + lastWidth + 3 : lineStart(iconSize.width);
        icon->setPosition(x, icon->getPositionY() + height);
    }
    node->setContentSize(Size(width, height));
    return node;
}

KVScale9Node* CreateTextBubble(bool withTail, float width, float height)
{
    KVScale9Node* bubble = KVScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", Size(width, height));
    if (bubble != nullptr && withTail)
        AddTextBubbleTail(bubble);
    return bubble;
}

// The tail's top right corner goes 4 points inside the bubble's left edge and 35 below its top:
// (4, 85) for a bubble 120 high with its anchor at the corner. The anchor is read once, here, so a
// later change of anchor does not adjust the tail.
void AddTextBubbleTail(KVScale9Node* bubble)
{
    Sprite* tail = Sprite::createWithSpriteFrameName("text_bubble_tail.png");
    const Vec2& anchor = bubble->getAnchorPointInPoints();
    tail->setAnchorPoint(Vec2(1, 1));
    tail->setPosition(4 - anchor.x, bubble->getContentSize().height - 35 - anchor.y);
    bubble->addChild(tail);
}

// Only shrinks: a node of 200 by 50 in a box of 100 by 100 gets scale 0.5, and one of 50 by 50
// gets 1. The content size does not include the scale, so calling it again gives the same result.
// The node's earlier scale is replaced.
Node* ScaleNodeToFit(Node* node, const Size& box)
{
    if (node == nullptr)
        return nullptr;
    const Size& size = node->getContentSize();
    // An empty side puts no bound on the scale.
    const float byWidth = size.width > 0 ? box.width / size.width : 1.0f;
    const float byHeight = size.height > 0 ? box.height / size.height : 1.0f;
    node->setScale(std::min({byWidth, byHeight, 1.0f}));
    return node;
}

// Rebuilds the tree below the node out of plain sprites. The copy of the node itself is a blank
// sprite with its rotation, anchor and size; pictures come from child sprites. The caller places
// the copy, since the node's position is not taken over.
Sprite* CloneNodeAsSprites(Node* node)
{
    Sprite* copy = Sprite::create();
    copy->setRotation(node->getRotation());
    copy->setAnchorPoint(node->getAnchorPoint());
    copy->setContentSize(node->getContentSize());
    for (Node* child : node->getChildren())
    {
        Sprite* childCopy = nullptr;
        // A child sprite is copied from its frame and the walk stops there; a child of any other
        // type is searched for sprites further down.
        if (auto* sprite = dynamic_cast<Sprite*>(child))
        {
            engine::SpriteFrame* frame = sprite->getSpriteFrame();
            // Atlases may store a frame turned on its side, so the rotated flag has to go along
            // with the rectangle.
            childCopy = frame != nullptr ? Sprite::createWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())
                                         : Sprite::create();
        }
        else
            childCopy = CloneNodeAsSprites(child);
        if (childCopy == nullptr)
            continue;
        childCopy->setRotation(child->getRotation());
        childCopy->setPosition(child->getPosition());
        childCopy->setAnchorPoint(child->getAnchorPoint());
        copy->addChild(childCopy, child->getLocalZOrder());
    }
    return copy;
}

Sprite* RenderNodeToSprite(Node* node)
{
    return renderToSprite(node, node->getContentSize());
}

// Uses the size after scaling, so a node of 100 by 40 at scale 0.5 gets a texture of 50 by 20.
Sprite* RenderScaledNodeToSprite(Node* node)
{
    return renderToSprite(node, node->getScaledContentSize());
}

// Swings around `scale` by less each time and ends exactly on it, so pass the node's resting
// scale. After the delay it takes 0.76 of `duration`, which is 0.38 s for 0.5.
engine::Sequence* CreateBoingAction(float delay, float scale, float duration)
{
    return engine::Sequence::create(engine::DelayTime::create(delay),
                                    engine::ScaleTo::create(0.06f * duration, 1.3f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 0.86f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 1.14f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 0.92f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 1.06f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 0.96f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 1.02f * scale),
                                    engine::ScaleTo::create(0.1f * duration, 1.0f * scale), nullptr);
}

// The amplitude is a share of the scale: scale 1 and amplitude 0.1 pulse between 0.9 and 1.1.
PulsateScale* CreatePulsateAction(float scale, float amplitude, float period)
{
    return PulsateScale::create(scale * (1 - amplitude), scale * (1 + amplitude), period);
}

// The scales are absolute, so this suits a node that rests at scale 1; any other is drawn to
// between 1 and 1.2. One breath takes 1.6 s.
engine::RepeatForever* CreateBreathingAction()
{
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(0.8f, 1.2f)),
                                 engine::EaseSineInOut::create(engine::ScaleTo::create(0.8f, 1.0f)), nullptr));
}

// The turns by 0 are pauses of 0.08 s. The turns are relative and add up to 0, so the node swings
// from whatever rotation it had, but stopping midway can leave it 3 degrees off.
engine::RepeatForever* CreateWiggleAction()
{
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateBy::create(0.08f, -3), engine::RotateBy::create(0.08f, 0), engine::RotateBy::create(0.08f, 3),
        engine::RotateBy::create(0.08f, 0), nullptr));
}

// `scale` is the resting scale that each beat returns to, and the beat goes 8 percent above it.
engine::RepeatForever* CreateHeartbeatAction(float scale)
{
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.08f, 1.08f * scale), engine::ScaleTo::create(0.08f, scale),
        engine::ScaleTo::create(0.08f, 1.08f * scale), engine::ScaleTo::create(0.08f, scale), nullptr));
}

// Shrinks a visible node to half size and hides it, without touching its opacity. With `remove`
// false the node stays in place, hidden and at scale 0.5, so the scale must be set again before it
// is shown.
void FadeOutAndCleanup(engine::Node* node, bool remove)
{
    engine::Vector<engine::FiniteTimeAction*> steps;
    if (node->isVisible())
    {
        steps.pushBack(engine::ScaleTo::create(0.1f, 0.5f));
        steps.pushBack(engine::CallFunc::create([node] { node->setVisible(false); }));
    }
    if (remove)
        steps.pushBack(engine::RemoveSelf::create(true));
    // A hidden node that is to stay needs nothing, and returning here leaves its running actions
    // alone.
    if (steps.empty())
        return;
    // A pulse or another repeating scale action would otherwise work against the shrinking. It
    // also ends a fade-out begun by an earlier call, which then starts over.
    node->stopAllActions();
    node->runAction(engine::Sequence::create(steps));
}
