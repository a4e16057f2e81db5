/*
 * Checks the KVCounter number display, the resource counter built on it, the decorated label, the
 * experience bonus on rewards, and the gift counter with its timer. A counter builds its caps,
 * middle and label from a value; an animated change also starts actions and may add floating child
 * counters. The tests put a widget on the stage with show and move its actions on with run. The
 * gift tests also replace the clock, so the time of day in _now and the time of the actions are
 * moved separately.
 */
#include "UI/KVCounter.h"

#include "Config/ResourceDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/TimeManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "UI/GiftMessengerCounter.h"
#include "UI/KVDecoratedLabel.h"
#include "UI/ResourceCounter.h"
#include "UI/RewardAmount.h"
#include "UI/TimerLabel.h"
#include "WidgetStage.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <climits>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Compares the rectangles and not the frame objects, so two names with the same rectangle would
// count as equal. An unknown name gives false.
bool showsFrame(const engine::Sprite* sprite, const std::string& name)
{
    const engine::SpriteFrame* expected = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return expected != nullptr && sprite->getSpriteFrame()->getRect().equals(expected->getRect());
}

class KVCounterTest : public WidgetStage
{
protected:
    // The other counters floating above this one.
    static std::vector<KVCounter*> floatingDifferences(KVCounter* counter)
    {
        // A floating difference is itself a KVCounter added as a child, so the cast is enough to
        // tell it from the container.
        std::vector<KVCounter*> found;
        for (Node* child : counter->getChildren())
            if (auto* difference = dynamic_cast<KVCounter*>(child))
                found.push_back(difference);
        return found;
    }
};

TEST_F(KVCounterTest, ShortNumbersGetBothCapsAndLongOnesStretchTheMiddle)
{
    KVCounter* counter = KVCounter::create(7, KVCounter::kBackgroundPlain, 2);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->GetLabel(), nullptr);
    EXPECT_EQ(counter->GetLabel()->getString(), "7");
    // counter_bg_01 is 18 x 36.
    EXPECT_TRUE(counter->getContentSize().equals(Size(36, 36)));
    // The two caps of 18 already fill the 36, so nothing is left for the middle and its scale is
    // 0.
    EXPECT_FLOAT_EQ(counter->GetMiddle()->getScaleX(), 0);
    // One picture serves both ends and is mirrored for the right one.
    EXPECT_TRUE(counter->GetRightCap()->isFlippedX());

    counter->SetValue(1234567890, KVCounter::kBackgroundPlain);
    const float labelWidth = counter->GetLabel()->getScaledContentSize().width;
    // The number has to be wide enough to need the middle. Up to 36 the width would stay at the
    // two caps and the checks below would not apply.
    ASSERT_GT(labelWidth + 10, 36);
    EXPECT_FLOAT_EQ(counter->getContentSize().width, labelWidth + 10);
    // Caps at the ends, the middle between them.
    EXPECT_FLOAT_EQ(counter->GetLeftCap()->getPositionX(), 9);
    EXPECT_FLOAT_EQ(counter->GetRightCap()->getPositionX(), labelWidth + 10 - 9);
    // The middle piece is 8 wide and is stretched over what the caps leave. At a total width of
    // 100 that would be 64, a scale of 8.
    EXPECT_FLOAT_EQ(counter->GetMiddle()->getScaleX() * 8, labelWidth + 10 - 36);
    EXPECT_EQ(counter->GetContainer()->getPosition(), Vec2((labelWidth + 10) / 2, 18));
}

TEST_F(KVCounterTest, TheSameValueNeitherRedrawsNorAnimates)
{
    KVCounter* counter = KVCounter::create(5, KVCounter::kBackgroundPlain, 2);
    show(counter);
    // The value is compared before anything else is taken over, so even the different background
    // passed here is dropped.
    counter->SetValue(5, KVCounter::kBackgroundLacking);
    // The second argument picks the animation: 0 swells the container and floats the difference, 1
    // lets the container pulse.
    counter->SetValueAnimated(5, 0, KVCounter::kBackgroundLacking);
    counter->SetValueAnimated(5, 1, KVCounter::kBackgroundLacking);
    EXPECT_EQ(counter->GetBackground(), KVCounter::kBackgroundPlain);
    EXPECT_TRUE(floatingDifferences(counter).empty());
    EXPECT_EQ(counter->GetContainer()->getNumberOfRunningActions(), 0);
}

TEST_F(KVCounterTest, TheMarkerValueDrawsNothingAtCreation)
{
    KVCounter* counter = KVCounter::create(INT_MIN, KVCounter::kBackgroundPlain, 2);
    ASSERT_NE(counter, nullptr);
    // INT_MIN stands for no value. The container and the label are not built until a value is set,
    // so code that reads them has to expect null.
    EXPECT_EQ(counter->GetContainer(), nullptr);
    EXPECT_EQ(counter->GetLabel(), nullptr);
    EXPECT_TRUE(counter->getContentSize().equals(Size::ZERO));

    // The first value shown has nothing to float a difference from.
    show(counter);
    // The old value is still the marker here, and 3 less INT_MIN would not even fit into an int.
    counter->SetValueAnimated(3, 0, KVCounter::kBackgroundPlain);
    EXPECT_EQ(counter->GetLabel()->getString(), "3");
    EXPECT_TRUE(floatingDifferences(counter).empty());
}

TEST_F(KVCounterTest, FloatingDifferenceShowsTheSignOfALossOnly)
{
    KVCounter* counter = KVCounter::create(10, KVCounter::kBackgroundPlain, 2);
    show(counter);
    counter->SetValueAnimated(7, 0, KVCounter::kBackgroundPlain);
    EXPECT_EQ(counter->GetLabel()->getString(), "7");
    std::vector<KVCounter*> differences = floatingDifferences(counter);
    ASSERT_EQ(differences.size(), 1u);
    // The minus is part of the number, 7 - 10 = -3. The gain from 7 to 12 further down reads 5,
    // without a plus sign.
    EXPECT_EQ(differences[0]->GetLabel()->getString(), "-3");
    EXPECT_EQ(differences[0]->getLocalZOrder(), -1);
    // Half the counter's width of 36 and twice its height of 36, so the difference starts above
    // the middle of the counter.
    EXPECT_EQ(differences[0]->getPosition(), Vec2(18, 72));

    counter->SetValueAnimated(12, 0, KVCounter::kBackgroundPlain);
    differences = floatingDifferences(counter);
    // No time has passed since the first change, so its difference is still there and the new one
    // comes after it.
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[1]->GetLabel()->getString(), "5");

    // The container swells and settles; the differences rise, fade and go.
    run(0.1f);
    EXPECT_NEAR(counter->GetContainer()->getScale(), 1.6f, 0.05f);
    // After 0.9 seconds in all, the differences have removed themselves and the container is back
    // at its normal size.
    run(0.8f);
    EXPECT_TRUE(floatingDifferences(counter).empty());
    EXPECT_FLOAT_EQ(counter->GetContainer()->getScale(), 1.0f);
}

TEST_F(KVCounterTest, PulseStartsFromOnePointFour)
{
    KVCounter* counter = KVCounter::create(10, KVCounter::kBackgroundPlain, 2);
    show(counter);
    counter->SetValueAnimated(11, 1, KVCounter::kBackgroundPlain);
    // The larger scale is set by the call itself, before any time passes, and the action only
    // brings it back to 1.
    EXPECT_FLOAT_EQ(counter->GetContainer()->getScale(), 1.4f);
    EXPECT_TRUE(floatingDifferences(counter).empty());
    run(0.1f);
    const float halfway = counter->GetContainer()->getScale();
    EXPECT_LT(halfway, 1.4f);
    EXPECT_GT(halfway, 1.0f);
    run(0.15f);
    EXPECT_FLOAT_EQ(counter->GetContainer()->getScale(), 1.0f);
}

TEST_F(KVCounterTest, ALaterBackgroundChangesOnlyTheStoredValue)
{
    KVCounter* counter = KVCounter::create(5, KVCounter::kBackgroundPlain, 2);
    // The sprites are chosen when the counter is first built. A later value stores the new
    // background but keeps the old pictures, so the tile look has to be asked for at creation, as
    // below.
    counter->SetValue(6, KVCounter::kBackgroundTile);
    EXPECT_EQ(counter->GetBackground(), KVCounter::kBackgroundTile);
    EXPECT_TRUE(showsFrame(counter->GetLeftCap(), "counter_bg_01.png"));
    EXPECT_TRUE(showsFrame(counter->GetMiddle(), "counter_bg_02.png"));

    KVCounter* tile = KVCounter::createWithText("3/5", KVCounter::kBackgroundTile, 2);
    EXPECT_TRUE(showsFrame(tile->GetLeftCap(), "tile_counter_01.png"));
    // A text has no number, so the value stays at the marker.
    EXPECT_EQ(tile->GetValue(), INT_MIN);
    EXPECT_EQ(tile->GetLabel()->getString(), "3/5");
}

TEST_F(KVCounterTest, AnUnknownBackgroundFallsBackToThePlainOne)
{
    KVCounter* counter = KVCounter::create(5, 9, 2);
    ASSERT_NE(counter, nullptr);
    // The fallback replaces the stored value as well, so the getter returns the plain background
    // and not 9, and the log names the place.
    EXPECT_EQ(counter->GetBackground(), KVCounter::kBackgroundPlain);
    EXPECT_TRUE(showsFrame(counter->GetLeftCap(), "counter_bg_01.png"));
    EXPECT_TRUE(logContains("KVCounter::Redraw"));
}

TEST_F(KVCounterTest, FittingTheLabelShrinksItButNeverGrowsIt)
{
    KVCounter* counter = KVCounter::createWithText("a rather long caption", KVCounter::kBackgroundPlain, 2);
    counter->FitLabelToWidth(40);
    EXPECT_LE(counter->GetLabel()->getScaledContentSize().width, 40.01f);
    // The width is worked out anew by the rule for numbers: the label plus 10, but at least the 36
    // of the two caps.
    EXPECT_FLOAT_EQ(counter->getContentSize().width, std::max(36.0f, counter->GetLabel()->getScaledContentSize().width + 10));
    // The label was shrunk above and returns to its full size when there is room, but does not
    // pass 1.
    counter->FitLabelToWidth(1000);
    EXPECT_FLOAT_EQ(counter->GetLabel()->getScale(), 1.0f);
}

TEST_F(KVCounterTest, ResourceCounterColoursByWhatIsLacking)
{
    ResourceDefinition bread;
    bread.msIconImage = "res_bread.png";
    ResourceCounter* lacking = ResourceCounter::create(&bread, 3, 5, true);
    ASSERT_NE(lacking, nullptr);
    EXPECT_EQ(lacking->GetCounter()->GetLabel()->getString(), "3/5");
    EXPECT_EQ(lacking->GetCounter()->GetBackground(), KVCounter::kBackgroundLacking);
    ResourceCounter* enough = ResourceCounter::create(&bread, 5, 5, false);
    EXPECT_EQ(enough->GetCounter()->GetLabel()->getString(), "5/5");
    EXPECT_EQ(enough->GetCounter()->GetBackground(), KVCounter::kBackgroundEnough);
    EXPECT_EQ(enough->GetCounter()->getAnchorPoint(), Vec2(0.5f, 0));
}

TEST_F(KVCounterTest, DecoratedLabelWidthsAddUpWithTwiceTheSpacing)
{
    KVDecoratedLabel* header = KVDecoratedLabel::create("text_decoration.png", "Harvest", engine::Color3B(1, 2, 3), 4, 6);
    ASSERT_NE(header, nullptr);
    const float labelWidth = header->GetLabel()->getContentSize().width;
    // text_decoration is 160 x 12.
    EXPECT_FLOAT_EQ(header->getContentSize().width, 160 + labelWidth + 160 + 12);
    EXPECT_FLOAT_EQ(header->GetLabel()->getPositionX(), 160 + 6 + labelWidth / 2);
    // Pieces are placed by their centres: the left piece, a gap, the label and a gap, then 80 as
    // half of the right piece.
    EXPECT_FLOAT_EQ(header->GetRightDecoration()->getPositionX(), 160 + 6 + labelWidth + 6 + 80);
    EXPECT_TRUE(header->GetRightDecoration()->isFlippedX());
    EXPECT_TRUE(header->GetLabel()->getColor() == engine::Color3B(1, 2, 3));

    header->SetText("Harvest moon festival");
    const float longer = header->GetLabel()->getContentSize().width;
    EXPECT_GT(longer, labelWidth);
    EXPECT_FLOAT_EQ(header->getContentSize().width, 320 + longer + 12);
}

TEST_F(KVCounterTest, ExperienceRewardsTakeTheBonusRoundedUp)
{
    Profile::GetInstance()->mfBonusExperience = 0.25f;
    struct Case
    {
        int type, amount, expected;
    };
    // Type 4 gets the bonus: 10 x 1.25 = 12.5 goes up to 13, while 8 x 1.25 is exactly 10 and
    // stays. Types 1 and 2 keep their amount.
    const Case cases[] = {{4, 10, 13}, {4, 8, 10}, {4, 0, 0}, {1, 10, 10}, {2, 10, 10}};
    for (const Case& c : cases)
    {
        TreasureDefinition treasure;
        treasure.miRewardType = c.type;
        treasure.miRewardAmount = c.amount;
        EXPECT_EQ(GetRewardAmountWithExperienceBonus(treasure), c.expected) << c.type << " " << c.amount;
    }
    // The profile is shared, so it is destroyed before the bonus can reach other tests. The last
    // check shows that 10 then stays 10.
    Profile::Destroy();
    TreasureDefinition treasure;
    treasure.miRewardType = 4;
    treasure.miRewardAmount = 10;
    EXPECT_EQ(GetRewardAmountWithExperienceBonus(treasure), 10);
}

class GiftMessengerCounterTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        GiftMessengerManager::Create();
        // The clock reads _now at each call, so a test moves the time by assigning to it.
        TimeManager::SetClock([this] { return _now; });
    }
    void TearDown() override
    {
        // The clock holds a pointer to this fixture, so it has to be taken out before the fixture
        // is gone.
        TimeManager::SetClock(nullptr);
        GiftMessengerManager::Destroy();
        WidgetStage::TearDown();
    }

    // Writes straight into the shared manager. A counter on the stage does not notice until its
    // next refresh.
    static void setGifts(int available, int maximum, std::int64_t next)
    {
        GiftMessengerManager* gifts = GiftMessengerManager::GetInstance();
        gifts->miAvailableGifts = available;
        gifts->miMaxGifts = maximum;
        gifts->miNextRegenerationTime = next;
    }

    std::int64_t _now = 1000;
};

TEST_F(GiftMessengerCounterTest, AllGiftsShowCentredWithoutCaptionOrTimer)
{
    setGifts(3, 3, INT64_MAX);
    GiftMessengerCounter* counter = GiftMessengerCounter::create();
    ASSERT_NE(counter, nullptr);
    show(counter);
    counter->Refresh();
    const Size& size = counter->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 85);
    EXPECT_EQ(counter->GetCountLabel()->getString(), "3/3");
    EXPECT_EQ(counter->GetCountLabel()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(counter->GetCountLabel()->getPosition(), Vec2(size.width / 2, size.height / 2));
    EXPECT_FALSE(counter->GetCaption()->isVisible());
    EXPECT_FALSE(counter->GetTimer()->isVisible());
    // With all gifts present there is nothing to wait for, so no refresh is scheduled.
    EXPECT_EQ(counter->getNumberOfRunningActions(), 0);
}

TEST_F(GiftMessengerCounterTest, BelowTheMaximumCountsDownAndRefreshesASecondAfterTheGift)
{
    setGifts(1, 3, 1100);
    GiftMessengerCounter* counter = GiftMessengerCounter::create();
    show(counter);
    counter->Refresh();
    EXPECT_EQ(counter->GetCountLabel()->getString(), "1/3");
    // 1100 - 1000 = 100 seconds, which is 1 minute 40.
    EXPECT_EQ(counter->GetTimer()->getString(), "00:01:40");
    EXPECT_TRUE(counter->GetCaption()->isVisible());
    EXPECT_TRUE(counter->GetTimer()->isVisible());
    // The count stands on the caption, the caption on the timer.
    const engine::Label* caption = counter->GetCaption();
    EXPECT_FLOAT_EQ(counter->GetCountLabel()->getPositionY(),
                    caption->getPositionY() + caption->getContentSize().height);

    // The refresh comes a second after the gift is due.
    setGifts(2, 3, 1200);
    // The manager and the clock are already ahead, but the label waits for the refresh planned for
    // 1100 - 1000 + 1 = 101 seconds. A run of 100.5 falls short of it, and one more second passes
    // it.
    _now = 1101;
    run(100.5f, 0.5f);
    EXPECT_EQ(counter->GetCountLabel()->getString(), "1/3");
    run(1.0f, 0.5f);
    EXPECT_EQ(counter->GetCountLabel()->getString(), "2/3");
    // Counted from the new time: 1200 - 1101 = 99 seconds.
    EXPECT_EQ(counter->GetTimer()->getString(), "00:01:39");

    // Long overdue: no further refresh.
    _now = 1202;
    // At 1202 even the extra second after 1200 has passed, so there is no delay left to wait for
    // and nothing is scheduled.
    counter->Refresh();
    EXPECT_EQ(counter->getNumberOfRunningActions(), 0);
}

} // namespace
