/*
 * Drives one long-press item through presses, frames and releases, counting its press, hold and
 * tap callbacks. Each test begins with selected(), lets run() advance time in steps of 0.1
 * seconds, and then ends or interrupts the press, against a hold time of 0.3 seconds.
 */
#include "UI/KVLongPressMenuItemSprite.h"

#include "WidgetStage.h"

#include "scene/Sprite.h"

#include <gtest/gtest.h>

namespace {

class KVLongPressMenuItemSpriteTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        _item = KVLongPressMenuItemSprite::create(
            engine::Sprite::createWithSpriteFrameName("gui_coins.png"),
            engine::Sprite::createWithSpriteFrameName("gui_rune.png"), [this](engine::Ref*) { ++_presses; },
            [this](engine::Ref*) { ++_holds; }, [this](engine::Ref*) { ++_taps; }, 0.3f);
        ASSERT_NE(_item, nullptr);
        show(_item);
    }

    // What the menu does when the finger is lifted on the item.
    void release()
    {
        _item->unselected();
        _item->activate();
    }

    KVLongPressMenuItemSprite* _item = nullptr;
    int _presses = 0, _holds = 0, _taps = 0;
};

TEST_F(KVLongPressMenuItemSpriteTest, ShortHoldIsAPressAndATap)
{
    _item->selected();
    EXPECT_EQ(_presses, 1);
    run(0.2f, 0.1f);
    release();
    run(1.0f, 0.1f);
    EXPECT_EQ(_presses, 1);
    EXPECT_EQ(_holds, 0);
    EXPECT_EQ(_taps, 1);
}

TEST_F(KVLongPressMenuItemSpriteTest, HoldCallsStartTheFrameAfterTheHoldTime)
{
    _item->selected();
    run(0.3f, 0.1f);
    EXPECT_TRUE(_item->IsLongPressed());
    EXPECT_EQ(_holds, 0);
    // The first three steps use up the hold time without a call. From here one call comes with
    // each step, so this step gives 1 and the two after it give 3.
    run(0.1f, 0.1f);
    EXPECT_EQ(_holds, 1);
    run(0.2f, 0.1f);
    EXPECT_EQ(_holds, 3);
    // A long press still ends with the tap.
    release();
    EXPECT_EQ(_taps, 1);
    EXPECT_FALSE(_item->IsLongPressed());
    run(0.5f, 0.1f);
    EXPECT_EQ(_holds, 3);
}

TEST_F(KVLongPressMenuItemSpriteTest, DisablingStopsTheHoldCalls)
{
    _item->selected();
    run(0.4f, 0.1f);
    EXPECT_EQ(_holds, 1);
    _item->setEnabled(false);
    run(0.5f, 0.1f);
    EXPECT_EQ(_holds, 1);
    // Enabled again, the hold time counts from the start.
    _item->setEnabled(true);
    EXPECT_FALSE(_item->IsLongPressed());
    // No second selected() is needed, as enabling alone restarts the count: 0.3 seconds bring no
    // call, and the next step makes the total 2.
    run(0.3f, 0.1f);
    EXPECT_EQ(_holds, 1);
    run(0.1f, 0.1f);
    EXPECT_EQ(_holds, 2);
}

} // namespace
