/*
 * Follows a notification bar through its slide in and out, its content changes and its layout on a
 * stage 128 wide. Sliding is governed by a state that ignores requests made in mid slide. New
 * content first appears as a picture that fades in over the old one; interactive content replaces
 * its picture with the live node once the fade is over. The tests step the clock to points before
 * and after these moments.
 */
#include "UI/NotificationBar.h"

#include "UI/KVButton.h"

#include "WidgetStage.h"

#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {

class NotificationBarTest : public WidgetStage
{
protected:
    // Puts a bar on the stage, where it is still in its hidden state until its own show() is
    // called. The null check is an EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    NotificationBar* shownBar()
    {
        NotificationBar* bar = NotificationBar::create(true);
        EXPECT_NE(bar, nullptr);
        show(bar);
        return bar;
    }

    static engine::LayerColor* redSquare()
    {
        engine::LayerColor* square = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 40, 40);
        square->setPosition(-20, -20); // centred on the point it is drawn at
        return square;
    }
};

TEST_F(NotificationBarTest, SlidesInOnlyWhenHiddenAndOutOnlyWhenShown)
{
    NotificationBar* bar = shownBar();
    EXPECT_EQ(bar->GetState(), NotificationBar::kHidden);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getContentSize().height, 100);

    bar->show();
    EXPECT_EQ(bar->GetState(), NotificationBar::kShowing);
    EXPECT_TRUE(bar->isVisible());
    // In the middle of the slide. Neither call below may restart or reverse it: the bar still
    // arrives 0.45 s after the first show().
    run(0.2f);
    bar->hide(); // ignored during the slide
    bar->show();
    run(0.25f);
    EXPECT_EQ(bar->GetState(), NotificationBar::kShown);
    EXPECT_NEAR(bar->getPositionY(), 100, 0.01f);
    EXPECT_EQ(bar->GetBackground()->getOpacity(), 128);

    bar->hide();
    EXPECT_EQ(bar->GetState(), NotificationBar::kHiding);
    run(0.45f);
    EXPECT_EQ(bar->GetState(), NotificationBar::kHidden);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_NEAR(bar->getPositionY(), 0, 0.01f);
    EXPECT_EQ(bar->GetBackground()->getOpacity(), 0);

    // A bar at the top slides down.
    NotificationBar* top = NotificationBar::create(false);
    show(top);
    top->show();
    run(0.45f);
    EXPECT_NEAR(top->getPositionY(), -100, 0.01f);
}

TEST_F(NotificationBarTest, NewContentFadesInWhileTheOldFadesOut)
{
    NotificationBar* bar = shownBar();
    bar->show();
    run(0.45f);
    bar->setContent(redSquare());
    run(0.45f);
    engine::Sprite* first = bar->GetContentSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getOpacity(), 255);
    // The middle of the 128 x 100 bar.
    EXPECT_EQ(first->getPosition(), Vec2(64, 50));

    // The bar drops the old picture after its fade, and the test still reads its parent then.
    first->retain();
    bar->setContent(redSquare());
    engine::Sprite* second = bar->GetContentSprite();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getOpacity(), 0);
    // The two fades have different lengths: at 0.1 s the new picture is half way in, at 0.25 s the
    // old one is gone, and by 0.45 s the new one is opaque.
    run(0.1f);
    EXPECT_GT(second->getOpacity(), 0);
    EXPECT_LT(second->getOpacity(), 255);
    run(0.15f);
    EXPECT_EQ(first->getParent(), nullptr); // gone after 0.2 s
    EXPECT_LT(second->getOpacity(), 255);   // still fading in
    run(0.2f);
    EXPECT_EQ(second->getOpacity(), 255);
    first->release();
}

TEST_F(NotificationBarTest, InteractiveContentGivenTwiceIsAddedOnceAfterTheSecondFade)
{
    NotificationBar* bar = shownBar();
    engine::Node* live = engine::Node::create();
    // The node has no parent for much of this test, so the test holds its own reference.
    live->retain();
    bar->setInteractiveContent(live);
    run(0.2f);
    bar->setInteractiveContent(live);
    run(0.3f); // 0.5 s after the first call: its swap was cancelled with its picture
    EXPECT_EQ(live->getParent(), nullptr);
    // Now 0.45 s after the second call, whose swap has taken place.
    run(0.15f);
    EXPECT_EQ(live->getParent(), bar);
    EXPECT_EQ(live->getPosition(), Vec2(64, 50));
    // Hidden once the live node stands in its place, or the content would be drawn twice.
    EXPECT_FALSE(bar->GetContentSprite()->isVisible());

    // Taken away: back to the origin, detached, its actions kept.
    live->runAction(engine::Sequence::create(engine::DelayTime::create(5), nullptr));
    bar->fadeOutContent();
    EXPECT_EQ(live->getParent(), nullptr);
    EXPECT_EQ(live->getPosition(), Vec2(0, 0));
    // The action survives being detached, so content given again later can go on where it was.
    EXPECT_EQ(live->getNumberOfRunningActions(), 1);
    // A running action holds its node, so it is stopped before the last reference goes.
    live->stopAllActions();
    live->release();
}

TEST_F(NotificationBarTest, BarHeightCloseButtonAndThePicture)
{
    NotificationBar* bar = shownBar();
    KVButton* close = bar->GetCloseButton();
    EXPECT_EQ(close->getPosition(), Vec2(128 - close->getContentSize().width, 50));
    // Moved away on purpose: setting the height it already has must not lay the bar out again,
    // while a new height puts the button back, now at half of 60.
    close->setPosition(1, 1);
    bar->SetBarHeight(100);
    EXPECT_EQ(close->getPosition(), Vec2(1, 1));
    bar->SetBarHeight(60);
    EXPECT_EQ(bar->getContentSize(), engine::Size(128, 60));
    EXPECT_EQ(bar->GetBackground()->getContentSize(), engine::Size(128, 60));
    EXPECT_EQ(close->getPosition(), Vec2(128 - close->getContentSize().width, 30));

    int closed = 0;
    // Without a callback the button does nothing, so the count ends at 1.
    close->activate();
    bar->mCloseCallback = [&closed] { ++closed; };
    close->activate();
    EXPECT_EQ(closed, 1);

    // The picture of a red square reads red at the bar's centre, the dimmed strip elsewhere.
    bar->SetContentVisible(false);
    bar->setContent(redSquare());
    run(0.45f);
    // Shown directly, without the slide, so that the bar is drawn at its resting place.
    bar->setVisible(true);
    draw(bar);
    const testsupport::Pixel centre = pixel(64, 30);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 15);
    // The square covers x from 44 to 84, so x = 10 shows the bar itself.
    const testsupport::Pixel side = pixel(10, 30);
    EXPECT_LT(side.r, 15);
}

TEST_F(NotificationBarTest, InteractiveContentWithAnotherParentStops)
{
    // The renderer's threads make a plain fork unsafe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NotificationBar* bar = shownBar();
    engine::Node* holder = engine::Node::create();
    engine::Node* live = engine::Node::create();
    holder->addChild(live);
    show(holder);
    // The frames run inside the statement too, so the stop is caught whether it comes at the call
    // or at the later swap.
    EXPECT_DEATH(
        {
            bar->setInteractiveContent(live);
            run(0.5f);
        },
        "InteractiveContent already has a parent");
}

} // namespace
