/*
 * Checks the objects that carry a widget's layout settings: their initial values, how they are
 * copied, and how a widget stores them. clone() yields a new object of the same class, while
 * copyProperties() fills an existing one from a model that may be of the other class. A widget
 * keeps one parameter for each kind, linear and relative, and holds a counted reference to it,
 * which the last test follows through reference counts.
 */
#include "ui/LinearLayoutParameter.h"
#include "ui/RelativeLayoutParameter.h"
#include "ui/Widget.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"

#include <gtest/gtest.h>

using namespace engine::ui;
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

namespace {

class LayoutParameterTest : public ::testing::Test
{
protected:
    // The parameters come from create() and are held by the autorelease pool, so they last until
    // the end of a test and are freed here.
    void TearDown() override { engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(LayoutParameterTest, CreateGivesTheKindAndEmptyValues)
{
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    EXPECT_EQ(linear->getLayoutType(), LayoutParameter::Type::LINEAR);
    EXPECT_EQ(linear->getMargin(), Margin());
    EXPECT_EQ(linear->getGravity(), Gravity::NONE);

    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    EXPECT_EQ(relative->getLayoutType(), LayoutParameter::Type::RELATIVE);
    EXPECT_EQ(relative->getMargin(), Margin(0, 0, 0, 0));
    EXPECT_EQ(relative->getAlign(), Align::NONE);
    EXPECT_TRUE(relative->getRelativeName().empty());
    EXPECT_TRUE(relative->getRelativeToWidgetName().empty());
    EXPECT_FALSE(relative->_placed);
}

TEST_F(LayoutParameterTest, ClonesCopyTheirClassValuesButNotThePlacedFlag)
{
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setMargin(Margin(1, 2, 3, 4));
    relative->setAlign(Align::BELOW_RIGHT);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("other");
    // Set on the source because the flag describes the progress of a layout pass, not a setting: a
    // copy has to start out unplaced.
    relative->_placed = true;

    // clone() is called on the concrete object but may be typed as the base; the dynamic cast
    // proves that the copy has the same class and not just the shared part.
    auto* copy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, relative);
    EXPECT_EQ(copy->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_EQ(copy->getAlign(), Align::BELOW_RIGHT);
    EXPECT_EQ(copy->getRelativeName(), "me");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "other");
    EXPECT_FALSE(copy->_placed);

    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(Gravity::CENTER_HORIZONTAL);
    auto* linearCopy = dynamic_cast<LinearLayoutParameter*>(linear->clone());
    ASSERT_NE(linearCopy, nullptr);
    EXPECT_EQ(linearCopy->getGravity(), Gravity::CENTER_HORIZONTAL);
}

// The margin is common to both classes and is copied in either direction. Settings that just one
// class has can't come from the other, so the receiver keeps its own: PARENT_CENTER and "keep"
// here, RIGHT in the second half.
TEST_F(LayoutParameterTest, AModelOfTheOtherClassGivesOnlyItsMargin)
{
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setMargin(Margin(5, 6, 7, 8));
    linear->setGravity(Gravity::RIGHT);
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(Align::PARENT_CENTER);
    relative->setRelativeName("keep");

    relative->copyProperties(linear);
    EXPECT_EQ(relative->getMargin(), Margin(5, 6, 7, 8));
    EXPECT_EQ(relative->getAlign(), Align::PARENT_CENTER);
    EXPECT_EQ(relative->getRelativeName(), "keep");

    relative->setMargin(Margin(1, 1, 1, 1));
    linear->copyProperties(relative);
    EXPECT_EQ(linear->getMargin(), Margin(1, 1, 1, 1));
    EXPECT_EQ(linear->getGravity(), Gravity::RIGHT);
}

TEST_F(LayoutParameterTest, AWidgetKeepsOneParameterPerKind)
{
    Widget* widget = Widget::create();
    LinearLayoutParameter* first = LinearLayoutParameter::create();
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    // The test's own reference, so that reading the count after the widget let go doesn't depend
    // on the widget. It is given back at the end.
    first->retain();

    // Null is accepted and stores nothing.
    widget->setLayoutParameter(nullptr);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::LINEAR), nullptr);

    widget->setLayoutParameter(first);
    EXPECT_EQ(first->getReferenceCount(), 3u); // pool, test, widget
    widget->setLayoutParameter(relative);
    // Replaces `first`, the parameter of the same kind, and the widget drops its reference: 3
    // becomes 2. The relative one is of another kind and stays.
    widget->setLayoutParameter(second);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::LINEAR), second);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE), relative);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::NONE), nullptr);

    // Storing the stored parameter again must not free it on the way.
    widget->setLayoutParameter(second);
    // The pool and the widget. A count of 3 would mean that storing it again added a reference
    // without dropping the old one.
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::LINEAR), second);

    // Balances the retain above; otherwise `first` would outlive the clearing of the pool in
    // TearDown.
    first->release();
}

} // namespace
