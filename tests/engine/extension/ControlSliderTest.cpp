/*
 * Checks how a slider turns touch positions into values, how it keeps its range and value
 * consistent, and how its thumbs show its state. The fixture puts a slider of known geometry into
 * the running scene and records the value at each VALUE_CHANGED event. Expected values can thus be
 * worked out from the touch's x alone.
 */
#include "extension/ControlSlider.h"

#include "ExtensionStage.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using engine::extension::Control;
using engine::extension::ControlSlider;

namespace {

// Gives the sprite a size without an image, so the geometry depends on no asset.
Sprite* blank(float width, float height)
{
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, width, height));
    return sprite;
}

struct ValueRecorder : engine::Ref
{
    void onChanged(engine::Ref* sender, Control::EventType)
    {
        // Reads the value back during the event, so the slider must store it before sending. The
        // cast relies on sliders being the only senders.
        values.push_back(static_cast<ControlSlider*>(sender)->getValue());
    }
    std::vector<float> values;
};

// A slider with a 200-point track and a 20-point thumb, centred at (120, 80): the track runs
// from x 20 to 220.
class ControlSliderTest : public ExtensionStage
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the scene that the slider is added to.
        ExtensionStage::SetUp();
        slider = ControlSlider::create(blank(200, 10), blank(200, 10), blank(20, 20), blank(20, 20));
        slider->setPosition(Vec2(120, 80));
        _scene->addChild(slider);
        slider->addTargetWithActionForControlEvents(
            &recorder, static_cast<Control::Handler>(&ValueRecorder::onChanged), Control::VALUE_CHANGED);
    }

    // A refused tap returns the value from before it, so callers can test refusal too.
    float valueOfTap(float x)
    {
        touchBegan(x, 80);
        touchEnded(x, 80);
        return slider->getValue();
    }

    ControlSlider* slider = nullptr;
    ValueRecorder recorder;
};

TEST_F(ControlSliderTest, TouchesMapTheTrackOntoTheRange)
{
    EXPECT_FLOAT_EQ(0.0f, valueOfTap(120)); // no range set yet: touches give 0

    slider->setMaximumValue(100);
    // (120 - 20) / 200 of the range 0 to 100 is 50.
    EXPECT_FLOAT_EQ(50.0f, valueOfTap(120));
    EXPECT_FLOAT_EQ(0.0f, valueOfTap(20));
    EXPECT_FLOAT_EQ(100.0f, valueOfTap(228)); // beyond the track, inside the thumb's reach
    // In the slider's own space, where the track starts at 0: the tap at 228 stops at 200.
    EXPECT_FLOAT_EQ(200.0f, slider->getThumbSprite()->getPositionX());
    EXPECT_FLOAT_EQ(200.0f, slider->getProgressSprite()->getTextureRect().size.width);
    EXPECT_FLOAT_EQ(50.0f, valueOfTap(120));
    EXPECT_FLOAT_EQ(100.0f, slider->getProgressSprite()->getTextureRect().size.width);
    EXPECT_FLOAT_EQ(0.0f, valueOfTap(11)); // up to half a thumb left of the track

    recorder.values.clear();
    slider->setValue(30);
    // Setting the value sends an event of its own; it is dropped so that the list shows the tap
    // alone.
    recorder.values.clear();
    EXPECT_FLOAT_EQ(30.0f, valueOfTap(5)); // too far left: refused, the value stays
    EXPECT_TRUE(recorder.values.empty());
}

TEST_F(ControlSliderTest, RangeSettersKeepTheRangeOpenAndClampTheValue)
{
    slider->setMinimumValue(5);
    // The maximum moves to one above the new minimum, and the value is raised to 5.
    EXPECT_FLOAT_EQ(6.0f, slider->getMaximumValue());
    EXPECT_FLOAT_EQ(5.0f, slider->getValue());

    slider->setMaximumValue(100);
    recorder.values.clear();
    // Clamped to 100 both times.
    slider->setValue(150);
    slider->setValue(150);
    EXPECT_EQ((std::vector<float>{100, 100}), recorder.values); // sent also when unchanged
}

TEST_F(ControlSliderTest, DisablingDimsOnlyTheThumbAndRefusesTouches)
{
    slider->setEnabled(false);
    EXPECT_EQ(128, slider->getThumbSprite()->getOpacity());
    EXPECT_EQ(255, slider->getBackgroundSprite()->getOpacity());
    EXPECT_EQ(255, slider->getProgressSprite()->getOpacity());
    touchBegan(120, 80);
    EXPECT_FALSE(slider->isSelected());
    touchEnded(120, 80);
    slider->setEnabled(true);
    EXPECT_EQ(255, slider->getThumbSprite()->getOpacity());
}

TEST_F(ControlSliderTest, HoldingShowsTheSelectedThumbUntilReleasedOrCancelled)
{
    slider->setMaximumValue(100);
    touchBegan(70, 80);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_FALSE(slider->getThumbSprite()->isVisible());
    EXPECT_TRUE(slider->getSelectedThumbSprite()->isVisible());
    touchMoved(170, 80);
    // (170 - 20) / 200 of 100. Cancelling below keeps this value and does not go back to the one
    // before the touch.
    EXPECT_FLOAT_EQ(75.0f, slider->getValue());
    touchCancelled(170, 80);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_TRUE(slider->getThumbSprite()->isVisible());
    EXPECT_FALSE(slider->getSelectedThumbSprite()->isVisible());
    EXPECT_FLOAT_EQ(75.0f, slider->getValue());
}

} // namespace
