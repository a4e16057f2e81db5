/*
 * Builds nodes through the UI helper functions and checks what comes back: frames, positions,
 * scales, z orders, enabled states and timing. The helpers return only the outer node, so the
 * tests find the parts inside it by type, by tag or by the sprite frame they show. Tile tests
 * first set which resource ids the Profile singleton holds as unlocked, because that changes how a
 * tile looks. Tests that depend on time put the node on the stage with show() and step it with
 * run(), while the snapshot test draws its result and reads pixels back.
 */
#include "UI/GUIHelper.h"

#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/PulsateScale.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"
#include "UI/KVLongPressMenuItemSprite.h"
#include "UI/KVScale9Node.h"
#include "WidgetStage.h"

#include "actions/Sequence.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Frames are compared by rectangle alone, so frames that a test must tell apart need different
// rectangles. A null node, a node that is not a sprite and a name without a frame all give false.
bool showsFrame(const Node* node, const std::string& name)
{
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    const engine::SpriteFrame* expected = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return sprite != nullptr && expected != nullptr && sprite->getSpriteFrame()->getRect().equals(expected->getRect());
}

// Looks only at direct children and returns the first match, or null when there is none. The
// static cast is valid because showsFrame has already proved the child to be a sprite.
const Sprite* childShowing(const Node* parent, const std::string& name)
{
    for (const Node* child : parent->getChildren())
        if (showsFrame(child, name))
            return static_cast<const Sprite*>(child);
    return nullptr;
}

// Collects direct children only, in the order the parent holds them, which is why tests can read
// labels[0] as the first line. Classes derived from T are included too.
template <typename T>
std::vector<T*> childrenOf(Node* parent)
{
    std::vector<T*> found;
    for (Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

// Holds one resource definition with id 3, the id that the tests insert into UnlockedResources.
// Tests that leave the insert out get the look of a resource not yet unlocked.
class GUIHelperTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        _bread.SetId(3);
        _bread.msIconImage = "res_bread.png";
    }

    // Buttons are expected to hand back this very address as their user data, so it lives in the
    // fixture and not in a temporary.
    ResourceDefinition _bread;
};

TEST_F(GUIHelperTest, TileShowsTheIconAndTheCounterInTheCorner)
{
    Profile::GetInstance()->UnlockedResources.insert(3);
    KVScale9Node* tile = CreateResourceTile(&_bread, 5, Size(80, 70), true, true, false);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(showsFrame(tile->GetPiece(KVScale9Node::kTopLeft), "tile_01_01.png"));
    const Sprite* icon = childShowing(tile, "res_bread.png");
    ASSERT_NE(icon, nullptr);
    // The icon sits at the middle of the tile: 80 / 2 = 40 and 70 / 2 = 35.
    EXPECT_EQ(icon->getPosition(), Vec2(40, 35));
    EXPECT_EQ(icon->getLocalZOrder(), 2);
    EXPECT_EQ(icon->getOpacity(), 100);
    EXPECT_FALSE(icon->isSilhouette());

    // The counter is found by its tag, which the helper has to keep at 1201 for this lookup.
    auto* counter = dynamic_cast<KVCounter*>(tile->getChildByTag(1201));
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->GetValue(), 5);
    // With the anchor at the counter's bottom right corner, (75, 5) leaves 5 points to the tile's
    // right edge at 80 and 5 to its bottom.
    EXPECT_EQ(counter->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(counter->getPosition(), Vec2(75, 5));
    EXPECT_EQ(counter->getLocalZOrder(), 3);

    // The border is itself a scale-9 node inside the tile. Its z order of 5 puts it above the icon
    // at 2 and the counter at 3.
    std::vector<KVScale9Node*> borders = childrenOf<KVScale9Node>(tile);
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_EQ(borders[0]->getLocalZOrder(), 5);
    const Size& border = borders[0]->getContentSize();
    // The position is the tile's centre less half the border's size, so a border 90 wide would
    // stand at x = 40 - 45 = -5.
    EXPECT_EQ(borders[0]->getPosition(), Vec2(40 - border.width / 2, 35 - border.height / 2));
}

TEST_F(GUIHelperTest, EmptyLockedOrUnknownResourcesLookEmpty)
{
    // The rows separate two effects. Having none, or being locked, changes the background to
    // tile_02, while a resource that is not unlocked or is locked turns the icon into a
    // silhouette. An unlocked resource with amount 0 therefore keeps its normal icon.
    struct Case
    {
        int amount;
        bool unlocked, locked;
        const char* corner;
        bool silhouette;
    };
    const Case cases[] = {
        {0, true, false, "tile_02_01.png", false},
        {5, false, false, "tile_01_01.png", true},
        {5, true, true, "tile_02_01.png", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.amount << " unlocked " << c.unlocked << " locked " << c.locked);
        // The profile is shared by all rows, so an id inserted for one row would otherwise still
        // count as unlocked in the next.
        Profile::GetInstance()->UnlockedResources.clear();
        if (c.unlocked)
            Profile::GetInstance()->UnlockedResources.insert(3);
        KVScale9Node* tile = CreateResourceTile(&_bread, c.amount, Size(80, 70), false, false, c.locked);
        EXPECT_TRUE(showsFrame(tile->GetPiece(KVScale9Node::kTopLeft), c.corner));
        EXPECT_EQ(childShowing(tile, "res_bread.png")->isSilhouette(), c.silhouette);
        // The counter exists in every row but is hidden together with the icon's details, so
        // amount 0 of an unlocked resource still shows its number.
        EXPECT_EQ(tile->getChildByTag(1201)->isVisible(), !c.silhouette);
        EXPECT_TRUE(childrenOf<KVScale9Node>(tile).empty());
    }
}

// The four calls differ only in the amount and the last two flags. The last flag keeps a button
// enabled at amount 0, and the one before it locks the tile, which disables the button even with 4
// in stock.
TEST_F(GUIHelperTest, TileButtonsAreDisabledWhenEmptyUnlessKeptEnabled)
{
    Profile::GetInstance()->UnlockedResources.insert(3);
    engine::MenuItemSprite* full = CreateResourceTileButton(&_bread, 2, nullptr, Size(80, 70), false, false, false, false);
    engine::MenuItemSprite* empty = CreateResourceTileButton(&_bread, 0, nullptr, Size(80, 70), false, false, false, false);
    engine::MenuItemSprite* kept = CreateResourceTileButton(&_bread, 0, nullptr, Size(80, 70), false, false, false, true);
    engine::MenuItemSprite* locked = CreateResourceTileButton(&_bread, 4, nullptr, Size(80, 70), false, false, true, false);
    EXPECT_TRUE(full->isEnabled());
    EXPECT_FALSE(empty->isEnabled());
    EXPECT_TRUE(kept->isEnabled());
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_EQ(full->getUserData(), &_bread);
    // Pressing shrinks the picture, not the button: an 80 by 70 tile is drawn at 72 by 63 while
    // the item's own size stays 80 by 70.
    EXPECT_FLOAT_EQ(full->getSelectedImage()->getScale(), 0.9f);
    EXPECT_EQ(full->getNormalImage()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(full->getContentSize().equals(Size(80, 70)));
}

// The hold has two stages here. After three steps of 0.1 s the item already reports a long press,
// but the callback has not run; it comes with the fourth step, and exactly once.
TEST_F(GUIHelperTest, LongPressTileHoldsForThreeTenthsOfASecond)
{
    Profile::GetInstance()->UnlockedResources.insert(3);
    int holds = 0;
    KVLongPressMenuItemSprite* item = CreateResourceTileLongPressButton(
        &_bread, 2, nullptr, [&](engine::Ref*) { ++holds; }, nullptr, Size(80, 70), false, false, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getUserData(), &_bread);
    EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), 0.9f);
    // The item has to be on the stage so that run() can advance its hold time; selected() then
    // stands in for the finger going down.
    show(item);
    item->selected();
    run(0.3f, 0.1f);
    EXPECT_TRUE(item->IsLongPressed());
    EXPECT_EQ(holds, 0);
    run(0.1f, 0.1f);
    EXPECT_EQ(holds, 1);

    // Amount 0 and the locked flag each disable the item on their own. This variant takes no flag
    // that keeps an empty tile enabled.
    EXPECT_FALSE(CreateResourceTileLongPressButton(&_bread, 0, nullptr, nullptr, nullptr, Size(80, 70), false, false,
                                                   false)->isEnabled());
    EXPECT_FALSE(CreateResourceTileLongPressButton(&_bread, 3, nullptr, nullptr, nullptr, Size(80, 70), false, false,
                                                   true)->isEnabled());
}

// The node is laid out as label, gap, icon. With a label 40 wide, a gap of 7 and an icon 30 wide,
// the icon starts at 47 and the node is 77 wide. The height is the icon's alone, and the label is
// centred on it.
TEST_F(GUIHelperTest, AmountStandsBeforeItsCurrencyIcon)
{
    struct Case
    {
        bool small;
        int currency;
        const char* icon;
        float gap, scale;
    };
    // Currencies 2 and 3 share the rune icon. The small form narrows the gap to 5, uses a
    // different coin picture at 0.7 and shrinks the rune to half.
    const Case cases[] = {
        {false, 1, "gui_coins.png", 7, 1},    {false, 3, "gui_rune.png", 7, 1}, {false, 2, "gui_rune.png", 7, 1},
        {true, 1, "gui_coins_02.png", 5, 0.7f}, {true, 3, "gui_rune.png", 5, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.small ? "small " : "") << c.currency);
        Node* node = c.small ? CreateSmallAmountWithCurrencyIcon(250, c.currency) : CreateAmountWithCurrencyIcon(250, c.currency);
        std::vector<Label*> labels = childrenOf<Label>(node);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), "250");
        const Sprite* icon = childShowing(node, c.icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->getScale(), c.scale);
        // The width is read from the label and not written as a number, since it depends on the
        // font.
        const float labelWidth = labels[0]->getContentSize().width;
        // The scaled size is needed here because the small icons are shrunk, and the node must fit
        // what is drawn.
        const Size iconSize = icon->getScaledContentSize();
        EXPECT_FLOAT_EQ(icon->getPositionX(), labelWidth + c.gap);
        EXPECT_FLOAT_EQ(labels[0]->getPositionY(), iconSize.height / 2);
        EXPECT_TRUE(node->getContentSize().equals(Size(labelWidth + c.gap + iconSize.width, iconSize.height)));
        EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

// The helper scales and moves the sprites it is given, so the test reads the results from its own
// left and right pointers.
TEST_F(GUIHelperTest, ExchangeShowsBothSidesAtHeight75WithTheirCounters)
{
    Sprite* left = Sprite::createWithSpriteFrameName("gui_coins.png");
    Sprite* right = Sprite::createWithSpriteFrameName("res_bread.png");
    Node* node = CreateExchangeNode(left, 120, right, 3, Size(300, 110), 1);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(left->getScaledContentSize().height, 75);
    EXPECT_FLOAT_EQ(right->getScaledContentSize().height, 75);
    const float leftWidth = left->getScaledContentSize().width;
    // The left icon keeps 12 points from the side and 10 from the top. Its centre is half of its
    // 75 points lower, at y = 110 - 10 - 37.5 = 62.5; the right icon mirrors the side margin.
    EXPECT_EQ(left->getPosition(), Vec2(leftWidth / 2 + 12, 110 - 10 - 37.5f));
    EXPECT_FLOAT_EQ(right->getPositionX(), 300 - right->getScaledContentSize().width / 2 - 12);

    auto* leftCounter = dynamic_cast<KVCounter*>(node->getChildByTag(4455));
    auto* rightCounter = dynamic_cast<KVCounter*>(node->getChildByTag(4456));
    ASSERT_NE(leftCounter, nullptr);
    ASSERT_NE(rightCounter, nullptr);
    EXPECT_EQ(leftCounter->GetValue(), 120);
    EXPECT_EQ(rightCounter->GetValue(), 3);
    const Size counter = leftCounter->getContentSize();
    // The counter sits inside the icon's lower right corner: half its width in from the right edge
    // and half its height up from the bottom edge, which lies at 62.5 - 37.5 = 25.
    EXPECT_FLOAT_EQ(leftCounter->getPositionX(), left->getPositionX() + leftWidth / 2 - counter.width / 2);
    EXPECT_FLOAT_EQ(leftCounter->getPositionY(), left->getPositionY() - 37.5f + counter.height / 2);

    std::vector<Label*> signs = childrenOf<Label>(node);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]->getString(), "=");
    EXPECT_NEAR(signs[0]->getScaledContentSize().width, 32, 0.01f);
    EXPECT_EQ(signs[0]->getPosition(), Vec2(150, 63));

    // The last argument picks the sign between the two sides: 1 gives an equals sign, 0 an arrow
    // picture in the centre, and 5 gives nothing, leaving just two icons and two counters.
    Node* arrow = CreateExchangeNode(Sprite::createWithSpriteFrameName("gui_coins.png"), 1,
                                     Sprite::createWithSpriteFrameName("gui_rune.png"), 1, Size(300, 110), 0);
    ASSERT_NE(childShowing(arrow, "resource_tooltip_05.png"), nullptr);
    EXPECT_EQ(childShowing(arrow, "resource_tooltip_05.png")->getPosition(), Vec2(150, 55));
    Node* bare = CreateExchangeNode(Sprite::createWithSpriteFrameName("gui_coins.png"), 1,
                                    Sprite::createWithSpriteFrameName("gui_rune.png"), 1, Size(300, 110), 5);
    EXPECT_EQ(bare->getChildrenCount(), 4u);
}

// The layout numbers in these tests count on the coin picture being 32 by 32: 32 is added for its
// width and 16 is half its height.
class TextWithIconTest : public GUIHelperTest
{
protected:
    Sprite* icon() { return Sprite::createWithSpriteFrameName("gui_coins_02.png"); }
    static std::vector<Label*> lines(Node* node) { return childrenOf<Label>(node); }
    // Measures text with a label made with the same 2 that the tests pass to CreateTextWithIcon,
    // so limits built from it match the widths the helper works with.
    float widthOf(const std::string& text)
    {
        Label* label = LocalisationManager::GetInstance()->CreateLabel(text, 2, engine::TextHAlignment::LEFT, 0);
        return label->getContentSize().width;
    }
};

TEST_F(TextWithIconTest, ShortTextKeepsTheIconThreePointsAfterIt)
{
    Sprite* coin = icon();
    Node* node = CreateTextWithIcon("Ten coins", 2, 0, engine::Color3B(10, 20, 30), coin, 300);
    std::vector<Label*> labels = lines(node);
    ASSERT_EQ(labels.size(), 1u);
    const Size line = labels[0]->getContentSize();
    EXPECT_EQ(labels[0]->getString(), "Ten coins");
    EXPECT_TRUE(labels[0]->getColor() == engine::Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(coin->getPositionX(), line.width + 3);
    const float height = line.height;
    EXPECT_TRUE(node->getContentSize().equals(Size(line.width + 3 + 32, height)));
    // The block runs from 0 to its height; the icon centred on the line.
    EXPECT_FLOAT_EQ(labels[0]->getPositionY(), 0);
    EXPECT_FLOAT_EQ(coin->getPositionY() + 16, line.height / 2);
}

// The limit is one point more than the first four words with their space, so "five" no longer
// fits. Wrapping happens just once: the second line takes the remaining words even though it is
// wider than the limit.
TEST_F(TextWithIconTest, ALongTextPutsAllTheRestUnfittedOnLineTwo)
{
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    // Every word but the text's last is measured with the space that follows it.
    const float maxWidth = widthOf("one two three four ") + 1;
    Sprite* coin = icon();
    Node* node = CreateTextWithIcon(text, 2, 0, engine::Color3B::WHITE, coin, maxWidth);
    std::vector<Label*> labels = lines(node);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "one two three four");
    // The second line keeps the space after its last word, while the first line has lost its own.
    EXPECT_EQ(labels[1]->getString(), "five six seven eight nine ten eleven twelve ");
    EXPECT_GT(labels[1]->getContentSize().width, maxWidth);
    // No room after the second line: the icon takes a line of its own at the left.
    EXPECT_FLOAT_EQ(coin->getPositionX(), 0);
    EXPECT_FLOAT_EQ(coin->getPositionY(), 0);
    const float h0 = labels[0]->getContentSize().height, h1 = labels[1]->getContentSize().height;
    // Heights build up from the bottom: the icon fills 0 to 32, the second line starts at 32 and
    // the first line stands on top of that.
    EXPECT_FLOAT_EQ(labels[1]->getPositionY(), 32);
    EXPECT_FLOAT_EQ(labels[0]->getPositionY(), 32 + h1);
    EXPECT_FLOAT_EQ(node->getContentSize().height, h0 + h1 + 32);
}

TEST_F(TextWithIconTest, AlignmentsMoveLinesAndIconTogether)
{
    const float oneLine = widthOf("Gold and glory");
    struct Case
    {
        int alignment;
        float lineX;
    };
    // The widest line is the second with the icon; the first stands right or centred against it.
    for (const Case& c : {Case{1, 0.5f}, Case{2, 1.0f}})
    {
        SCOPED_TRACE(c.alignment);
        Sprite* coin = icon();
        Node* node = CreateTextWithIcon("Gold and glory for all the brave", 2, c.alignment, engine::Color3B::WHITE, coin,
                                        oneLine + 1);
        std::vector<Label*> labels = lines(node);
        ASSERT_EQ(labels.size(), 2u);
        const float width = node->getContentSize().width;
        const float first = labels[0]->getContentSize().width;
        const float second = labels[1]->getContentSize().width;
        // Which branch applies depends on the font's widths. The icon stays behind the second line
        // only if text, gap and icon, 35 points more than the text, fit the same limit.
        if (second + 3 + 32 > oneLine + 1)
        {
            // The icon on its own line.
            EXPECT_FLOAT_EQ(coin->getPositionX(), (width - 32) * c.lineX);
        }
        else
        {
            // Text and icon move as one block here, so the free width is what remains after both,
            // and the icon keeps its 3 point gap.
            EXPECT_FLOAT_EQ(labels[1]->getPositionX(), (width - (second + 35)) * c.lineX);
            EXPECT_FLOAT_EQ(coin->getPositionX(), labels[1]->getPositionX() + second + 3);
        }
        EXPECT_FLOAT_EQ(labels[0]->getPositionX(), (width - first) * c.lineX);
    }
}

// The smaller of the two ratios decides, and never more than 1. For a 40 by 20 node, 100 by 100
// would allow 2.5 but leaves 1; 20 by 100 gives 20 / 40 = 0.5. The last call starts from a node
// already at 0.5 and must still reach 5 / 20 = 0.25.
TEST_F(GUIHelperTest, ScaleToFitOnlyShrinks)
{
    EXPECT_EQ(ScaleNodeToFit(nullptr, Size(10, 10)), nullptr);
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    EXPECT_EQ(ScaleNodeToFit(node, Size(100, 100)), node);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    ScaleNodeToFit(node, Size(20, 100));
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    ScaleNodeToFit(node, Size(100, 5));
    EXPECT_FLOAT_EQ(node->getScale(), 0.25f);
}

// Nodes that are not sprites are still copied as holders of position, z order and children, so the
// tree keeps its shape. The label leaves a child in the copy, but not one that is a label.
TEST_F(GUIHelperTest, CloneCopiesSpritesAndTheirLayoutOnly)
{
    Node* source = Node::create();
    source->setContentSize(Size(50, 40));
    source->setAnchorPoint(Vec2(0.25f, 0.75f));
    source->setRotation(15);
    Sprite* coin = Sprite::createWithSpriteFrameName("gui_coins.png");
    coin->setPosition(5, 6);
    coin->setRotation(30);
    coin->setAnchorPoint(Vec2(0, 1));
    source->addChild(coin, 4);
    Node* group = Node::create();
    group->setPosition(7, 8);
    group->addChild(Sprite::createWithSpriteFrameName("gui_rune.png"));
    group->addChild(LocalisationManager::GetInstance()->CreateLabel("text", 2, engine::TextHAlignment::LEFT, 0));
    source->addChild(group, 1);

    Sprite* copy = CloneNodeAsSprites(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getRotation(), 15);
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_TRUE(copy->getContentSize().equals(Size(50, 40)));
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    // The coin was added first with z order 4 and the group second with 1, so these indices follow
    // the order of adding, not the z order.
    Node* coinCopy = copy->getChildren().at(0);
    Node* groupCopy = copy->getChildren().at(1);
    EXPECT_TRUE(showsFrame(coinCopy, "gui_coins.png"));
    EXPECT_EQ(coinCopy->getPosition(), Vec2(5, 6));
    EXPECT_FLOAT_EQ(coinCopy->getRotation(), 30);
    EXPECT_EQ(coinCopy->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(coinCopy->getLocalZOrder(), 4);
    EXPECT_EQ(groupCopy->getPosition(), Vec2(7, 8));
    EXPECT_EQ(groupCopy->getLocalZOrder(), 1);
    ASSERT_EQ(groupCopy->getChildrenCount(), 2u);
    EXPECT_TRUE(showsFrame(groupCopy->getChildren().at(0), "gui_rune.png"));
    EXPECT_TRUE(childrenOf<Label>(groupCopy).empty());
}

// The node stands away from the origin with a centred anchor, so a snapshot that ignored either
// would miss part of it. The blue square in its lower left corner shows which way up the picture
// is.
TEST_F(GUIHelperTest, SnapshotPutsTheNodesBottomLeftAtTheTextureOrigin)
{
    Node* node = Node::create();
    node->setContentSize(Size(32, 32));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 20);
    node->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 32, 32));
    node->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 8, 8));

    Sprite* snapshot = RenderNodeToSprite(node);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getParent(), nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(100, 20));
    EXPECT_TRUE(snapshot->getContentSize().equals(Size(32, 32)));
    node->setScale(0.5f);
    EXPECT_TRUE(RenderScaledNodeToSprite(node)->getContentSize().equals(Size(16, 16)));
    // The picture is complete when the call returns: the node may go at once.
    snapshot->retain();
    support::drainAutoreleasePool();

    snapshot->setAnchorPoint(Vec2(0, 0));
    snapshot->setPosition(10, 10);
    draw(snapshot);
    // The snapshot covers 10 to 42 on both axes. Pixel (12, 12) is its point (2, 2), inside the
    // blue 8 by 8 square; (40, 12) would be blue only if left and right were swapped, and (45, 45)
    // lies outside it.
    EXPECT_TRUE(pixel(12, 12).near({0, 0, 255, 255}, 2)) << pixel(12, 12);
    EXPECT_TRUE(pixel(26, 26).near({255, 0, 0, 255}, 2)) << pixel(26, 26);
    EXPECT_TRUE(pixel(40, 12).near({255, 0, 0, 255}, 2)) << "upright, not mirrored: " << pixel(40, 12);
    EXPECT_TRUE(pixel(45, 45).near({0, 0, 0, 255}, 2)) << pixel(45, 45);
    snapshot->release();
}

TEST_F(GUIHelperTest, BoingEndsAtTheBaseScale)
{
    engine::Sequence* boing = CreateBoingAction(0.2f, 1.0f, 1.0f);
    ASSERT_NE(boing, nullptr);
    EXPECT_NEAR(boing->getDuration(), 0.96f, 1e-5f);
    Node* node = Node::create();
    show(node);
    node->runAction(boing);
    run(0.01f, 0.01f); // the action starts timing on the frame after it is run
    // Both start values lie outside the range the scale can take, so the first frame replaces
    // them.
    float low = 2, high = 0;
    // These 95 steps cover 0.95 s of the 0.96 s action, so it must still be running afterwards.
    // The two further steps carry it past its end, where the scale has to be exactly the base
    // value.
    for (int frame = 0; frame < 95; ++frame)
    {
        run(0.01f, 0.01f);
        low = std::min(low, node->getScale());
        high = std::max(high, node->getScale());
    }
    EXPECT_NEAR(high, 1.3f, 0.002f);
    EXPECT_NEAR(low, 0.86f, 0.002f);
    EXPECT_GT(node->getNumberOfRunningActions(), 0);
    run(0.02f, 0.01f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// Base 1, swing 0.1 and period 2 s give a range of 0.9 to 1.1. The 400 steps of 0.01 s cover two
// full periods, and the action must go on running after them.
TEST_F(GUIHelperTest, PulsateSwingsOnceEveryPeriod)
{
    Node* node = Node::create();
    show(node);
    node->runAction(CreatePulsateAction(1.0f, 0.1f, 2.0f));
    float low = 2, high = 0;
    std::vector<float> scales;
    for (int frame = 0; frame < 400; ++frame)
    {
        run(0.01f, 0.01f);
        scales.push_back(node->getScale());
        low = std::min(low, node->getScale());
        high = std::max(high, node->getScale());
    }
    EXPECT_NEAR(low, 0.9f, 0.005f);
    EXPECT_NEAR(high, 1.1f, 0.005f);
    // Down in the first half of each period, up in the second: lowest near 1 s and 3 s.
    const auto lowest = std::min_element(scales.begin(), scales.begin() + 200) - scales.begin();
    // Index i holds the scale after i + 1 steps, so index 100 is about 1 s. The margin of 3 frames
    // allows for the turning point being flat and the start being a frame late.
    EXPECT_NEAR(static_cast<double>(lowest), 100, 3);
    EXPECT_NEAR(scales[299], 0.9f, 0.005f);
    EXPECT_NEAR(scales[199], 1.1f, 0.005f);
    EXPECT_GT(node->getNumberOfRunningActions(), 0);
}

} // namespace
