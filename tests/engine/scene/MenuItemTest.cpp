/*
 * Checks menu items on their own, without a menu or touches: when activation reaches the callback,
 * how the rectangle is worked out and which image a sprite item shows in each state. Tests drive
 * the items directly through activate, selected, unselected and setEnabled. Bare sized nodes serve
 * as images, so no texture or drawing surface is needed. Each test gets a Director, and pooled
 * objects are freed before it is purged.
 */
#include "scene/MenuItem.h"
#include "scene/MenuItemSprite.h"

#include "actions/DelayTime.h"
#include "director/Director.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// A size is enough here, since the item is judged by the position, visibility and parent of its
// images and never drawn.
Node* image(float width, float height)
{
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

} // namespace

class MenuItemTest : public ::testing::Test
{
protected:
    void SetUp() override { Director::createInstance(); }
    void TearDown() override
    {
        // Nodes from create() wait in the autorelease pool. Draining it first destroys them while
        // the Director still exists.
        support::drainAutoreleasePool();
        Director::getInstance()->purgeDirector();
    }
};

TEST_F(MenuItemTest, ActivationCallsTheCallbackWithTheItemOnlyWhileEnabled)
{
    std::vector<Ref*> senders;
    MenuItem* item = MenuItem::create([&](Ref* sender) { senders.push_back(sender); });
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(item->isEnabled());
    item->activate();
    item->setEnabled(false);
    item->activate();
    // Two activations, but only the one made while enabled is recorded.
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], item);

    MenuItem::create()->activate(); // no callback: nothing to call
}

TEST_F(MenuItemTest, RectIsTheContentPlacedByPositionAndAnchor)
{
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(40, 20));
    item->setPosition(100, 50);
    // The corner is the position less the anchor's share of the size: 100 - 0.5 * 40 = 80 and 50 -
    // 0.5 * 20 = 40.
    EXPECT_TRUE(item->rect().equals(Rect(80, 40, 40, 20)));
    item->setAnchorPoint(Vec2(0, 1));
    // Anchored at the top left, x stays 100 and y becomes 50 - 1 * 20 = 30.
    EXPECT_TRUE(item->rect().equals(Rect(100, 30, 40, 20)));
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState)
{
    Node* normal = image(40, 20);
    Node* selected = image(40, 20);
    Node* disabled = image(40, 20);
    // A centred anchor makes the placement visible: the image must move to (20, 10) for its corner
    // to reach the origin.
    normal->setAnchorPoint(Vec2(0.5f, 0.5f));
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_EQ(normal->getPosition(), Vec2(20, 10)) << "bottom-left corner at the item's origin";
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);
    EXPECT_EQ(item->getChildByTag(3), disabled);

    // Reads the visibility in the order normal, selected, disabled; exactly one should be true in
    // each state.
    auto shown = [&]() {
        return std::vector<bool>{normal->isVisible(), selected->isVisible(),
                                 disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    item->unselected();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    item->setEnabled(true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(MenuItemTest, SpriteItemWithoutOptionalImagesFallsBackToTheNormalOne)
{
    Node* normal = image(10, 10);
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr, MenuCallback());
    item->selected();
    EXPECT_TRUE(normal->isVisible()) << "no selected image";
    item->unselected();
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible()) << "no disabled image";
}

TEST_F(MenuItemTest, SettingAnImageItAlreadyHoldsChangesNothing)
{
    Node* normal = image(10, 10);
    Node* selected = image(10, 10);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, nullptr);
    // The running action is a witness: removing and adding the image again would clean it up and
    // drop the count to 0.
    normal->runAction(DelayTime::create(5.0f));
    // Taken after runAction, because the action manager holds a reference of its own to the node.
    const auto normalRefs = normal->getReferenceCount();
    const auto selectedRefs = selected->getReferenceCount();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(nullptr);
    EXPECT_EQ(normal->getParent(), item);
    EXPECT_EQ(selected->getParent(), item);
    EXPECT_EQ(normal->getReferenceCount(), normalRefs);
    EXPECT_EQ(selected->getReferenceCount(), selectedRefs);
    EXPECT_EQ(normal->getNumberOfRunningActions(), 1) << "not cleaned up";
    normal->stopAllActions(); // the action manager would keep the node alive
}

TEST_F(MenuItemTest, ReplacingTheNormalImageRemovesTheOldOneAndTakesTheNewSize)
{
    Node* first = image(10, 10);
    Node* second = image(30, 15);
    MenuItemSprite* item = MenuItemSprite::create(first, nullptr, nullptr);
    item->setNormalImage(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 15));
    // Null is accepted as an image: the old one is removed and the item shrinks to an empty size.
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getContentSize(), Size());
    EXPECT_EQ(item->getChildrenCount(), 0u);
}
