/*
 * Tests the density computed from screen facts and the path of accelerometer samples to a
 * listener. Density is checked first as a pure function of a ScreenInfo, then through a
 * replaceable platform query whose answer is kept. For the accelerometer, the fixture registers a
 * listener with the director's event dispatcher; samples handed to the shared
 * ENAccelerometerDispatcher arrive there and are collected for comparison.
 */
#include "platform/Device.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerAcceleration.h"
#include "platform/ENAccelerometerDispatcher.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Acceleration;
using engine::ENAccelerometerDispatcher;
using engine::InterfaceOrientation;
using engine::ScreenInfo;

namespace {

TEST(DeviceTest, DensityFollowsTheIdiomAndScale)
{
    const struct
    {
        const char* name;
        // The values are: scale known, scale, idiom known, idiom. A pad has 132 per unit of scale
        // and a phone 163, so a 3x phone gives 489. An unknown idiom counts as a phone (2 * 163 =
        // 326) and an unknown scale as 1, whatever the field beside the flag holds.
        ScreenInfo screen;
        int dpi;
    } cases[] = {
        {"retina pad", {true, 2.0f, true, engine::kUserInterfaceIdiomPad}, 264},
        {"retina phone", {true, 2.0f, true, engine::kUserInterfaceIdiomPhone}, 326},
        {"3x phone", {true, 3.0f, true, engine::kUserInterfaceIdiomPhone}, 489},
        {"pad", {true, 1.0f, true, engine::kUserInterfaceIdiomPad}, 132},
        {"other idiom", {true, 1.0f, true, 5}, 160},
        {"no idiom answer", {true, 2.0f, false, engine::kUserInterfaceIdiomPad}, 326},
        {"no scale answer", {false, 3.0f, true, engine::kUserInterfaceIdiomPad}, 132},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::computeDeviceDPI(c.screen), c.dpi);
    }
}

TEST(DeviceTest, DensityAsksThePlatformOnce)
{
    int queries = 0;
    // The query captures a local counter by reference, so it must be replaced before this test
    // returns.
    engine::setScreenQuery([&queries] {
        ++queries;
        return ScreenInfo{true, 2.0f, true, engine::kUserInterfaceIdiomPad};
    });
    EXPECT_EQ(engine::getDeviceDPI(), 264);
    EXPECT_EQ(engine::getDeviceDPI(), 264);
    EXPECT_EQ(queries, 1);
    engine::setScreenQuery(nullptr);
}

TEST(DeviceTest, ADesktopScreenWithoutAViewCountsAsAPad)
{
    // Resetting the query must also drop a density kept from an earlier one, or the 264 of the
    // test above would be returned below.
    engine::setScreenQuery(nullptr);
    const ScreenInfo screen = engine::queryScreen();
    EXPECT_EQ(screen.idiom, engine::kUserInterfaceIdiomPad);
    EXPECT_EQ(engine::getDeviceDPI(), 132);
}

class AccelerometerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Director::createInstance();
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->setEnabled(true);
        // The listener copies each sample, so the checks do not depend on how long the event's
        // object lives.
        dispatcher->addListenerWithFixedPriority(
            engine::EventListenerAcceleration::create(
                [this](Acceleration* acceleration, engine::Event*) { _received.push_back(*acceleration); }),
            1);
        engine::setAccelerometerEnabled(true);
    }
    void TearDown() override
    {
        // The listener holds a pointer to this fixture, so the director is ended while the fixture
        // still exists.
        engine::Director::getInstance()->end();
        engine::Director::getInstance()->mainLoop();
        ENAccelerometerDispatcher::destroy();
    }

    std::vector<Acceleration> _received;
};

TEST_F(AccelerometerTest, SamplesTurnWithTheInterfaceOrientation)
{
    // The sample is x = 0.1, y = 0.5; the different sizes make a swap visible as well as a sign
    // change. LANDSCAPE_RIGHT gives (-y, x) = (-0.5, 0.1) and LANDSCAPE_LEFT gives (y, -x) = (0.5,
    // -0.1). Height and time pass through unchanged.
    const struct
    {
        InterfaceOrientation orientation;
        double x, y;
    } cases[] = {
        {InterfaceOrientation::LANDSCAPE_RIGHT, -0.5, 0.1},
        {InterfaceOrientation::PORTRAIT_UPSIDE_DOWN, -0.5, -0.1},
        {InterfaceOrientation::LANDSCAPE_LEFT, 0.5, -0.1},
        {InterfaceOrientation::PORTRAIT, 0.1, 0.5},
    };
    ENAccelerometerDispatcher* dispatcher = ENAccelerometerDispatcher::sharedAccelerometerDispather();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        _received.clear();
        dispatcher->setInterfaceOrientation(c.orientation);
        dispatcher->accelerometer(Acceleration{0.1, 0.5, -0.8, 12.5});
        // Delivery has to happen within the accelerometer() call, since the sample is looked for
        // right after it.
        ASSERT_EQ(_received.size(), 1u);
        EXPECT_DOUBLE_EQ(_received[0].x, c.x);
        EXPECT_DOUBLE_EQ(_received[0].y, c.y);
        EXPECT_DOUBLE_EQ(_received[0].z, -0.8);
        EXPECT_DOUBLE_EQ(_received[0].timestamp, 12.5);
    }
}

TEST_F(AccelerometerTest, SamplesAreDroppedWhileDisabledAndTheIntervalIsKept)
{
    engine::setAccelerometerInterval(0.05f);
    EXPECT_FLOAT_EQ(ENAccelerometerDispatcher::sharedAccelerometerDispather()->getAccelerometerInterval(), 0.05f);
    // The listener stays registered, so an empty list shows that the sample was stopped by the
    // disabled state.
    engine::setAccelerometerEnabled(false);
    ENAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer(Acceleration{1, 2, 3, 4});
    EXPECT_TRUE(_received.empty());
}

} // namespace
