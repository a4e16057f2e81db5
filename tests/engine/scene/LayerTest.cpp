/*
 * Checks the layer classes against a small real drawing surface and the Director's event
 * dispatcher. The input tests switch a layer's listeners on and off, push hand-built events
 * through the dispatcher and count what arrives. The drawing tests look at corner colours and at
 * pixels read back after a frame. The fixture fetches and enables the dispatcher before each test,
 * and the delivery tests call onEnter and onExit by hand instead of adding the layer to a scene.
 */
#include "SpriteFixture.h"

#include "director/Director.h"
#include "events/Acceleration.h"
#include "events/EventAcceleration.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "events/EventListener.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"

#include <vector>

using namespace engine;
using testsupport::Pixel;

namespace {

// The tolerance is far below one 8-bit colour step (1/255, about 0.0039), so a corner that is off
// by a single step already fails.
void expectCorner(const Color4F& corner, float r, float g, float b, float a)
{
    EXPECT_NEAR(corner.r, r, 1e-4f);
    EXPECT_NEAR(corner.g, g, 1e-4f);
    EXPECT_NEAR(corner.b, b, 1e-4f);
    EXPECT_NEAR(corner.a, a, 1e-4f);
}

// Counts the touches it is offered.
class CountingLayer : public Layer
{
public:
    // The pool takes over the reference from new, so the layer lives until the next drain unless
    // something else retains it.
    static CountingLayer* create()
    {
        auto* layer = new CountingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override
    {
        // Counts first, then lets the base handler decide whether the touch is claimed. The base
        // gets null for both arguments, so this works only while it answers without reading them.
        ++began;
        return Layer::onTouchBegan(nullptr, nullptr);
    }
    void onKeyPressed(EventKeyboard::KeyCode, Event*) override { ++keys; }
    void onAcceleration(Acceleration*, Event*) override { ++tilts; }
    int began = 0;
    int keys = 0;
    int tilts = 0;
};

} // namespace

class LayerTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        _dispatcher = Director::getInstance()->getEventDispatcher();
        // Dispatch is switched on explicitly, so the tests don't depend on the state in which the
        // dispatcher starts.
        _dispatcher->setEnabled(true);
    }

    // Hands one BEGAN touch straight to the dispatcher, past the view, so no coordinate conversion
    // by the view takes part. No end event follows: a listener that claims the touch is never told
    // that it finished.
    void touch(float x, float y)
    {
        Touch* point = new Touch();
        point->setTouchInfo(0, x, y);
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({point});
        _dispatcher->dispatchEvent(&event);
        // Gives up the reference from new, which kept the touch alive throughout the dispatch.
        point->release();
    }

    EventDispatcher* _dispatcher = nullptr;
};

TEST_F(LayerTest, NewLayerCoversTheWindowFromTheOrigin)
{
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getContentSize().equals(Size(SIZE, SIZE)));
    EXPECT_TRUE(layer->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The anchor of (0.5, 0.5) is ignored for placement. If it counted, the box of a 64-point
    // layer would start at (-32, -32).
    EXPECT_TRUE(layer->getBoundingBox().equals(Rect(0, 0, SIZE, SIZE)));
    layer->setTag(3);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 3>");
}

TEST_F(LayerTest, InputSwitchesRegisterAndRemoveOneListenerEach)
{
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    EventListener* first = layer->getTouchListener();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), EventListener::Type::TOUCH_ALL_AT_ONCE);
    // Switching on twice must keep the same listener; a second registration would deliver each
    // touch twice.
    layer->setTouchEnabled(true);
    EXPECT_EQ(layer->getTouchListener(), first);

    // The extra reference keeps the listener alive after the layer drops it, so that isRegistered
    // can still be asked.
    first->retain();
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    EXPECT_FALSE(first->isRegistered());
    first->release();

    // A mode change while off only takes effect at the next switch on.
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchEnabled(true);
    auto* single = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->isConsumesTouches());
    // While on, the swallowing flag replaces the listener.
    layer->setSwallowsTouches(false);
    // Fetched again because the earlier pointer belongs to the listener that was just replaced and
    // may be gone.
    single = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->isConsumesTouches());

    layer->setKeyboardEnabled(true);
    ASSERT_NE(layer->getKeyboardListener(), nullptr);
    EXPECT_EQ(layer->getKeyboardListener()->getType(), EventListener::Type::KEYBOARD);
    // Keypad and keyboard are two names for one switch: turning the keyboard on shows here, and
    // turning the keypad off removes the keyboard listener.
    EXPECT_TRUE(layer->isKeypadEnabled());
    layer->setKeypadEnabled(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);

    layer->setAccelerometerEnabled(true);
    ASSERT_NE(layer->getAccelerationListener(), nullptr);
    EXPECT_EQ(layer->getAccelerationListener()->getType(), EventListener::Type::ACCELERATION);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
}

TEST_F(LayerTest, KeysAndTiltsReachARunningLayerOnlyWhileSwitchedOn)
{
    CountingLayer* layer = CountingLayer::create();
    layer->setKeyboardEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->onEnter();
    // Sends one key press and one tilt each time, so the two counters show separately which switch
    // is on.
    auto send = [this] {
        EventKeyboard key(EventKeyboard::KeyCode::KEY_BACK, true);
        _dispatcher->dispatchEvent(&key);
        EventAcceleration tilt(Acceleration{});
        _dispatcher->dispatchEvent(&tilt);
    };
    send();
    EXPECT_EQ(layer->keys, 1);
    EXPECT_EQ(layer->tilts, 1);

    layer->setKeyboardEnabled(false);
    send();
    EXPECT_EQ(layer->keys, 1);
    // With the keyboard off, the same send still delivers the tilt: the switches don't affect each
    // other.
    EXPECT_EQ(layer->tilts, 2);
    layer->setAccelerometerEnabled(false);
    send();
    EXPECT_EQ(layer->tilts, 2);
    layer->onExit();
}

TEST_F(LayerTest, SingleTouchLayerClaimsAndSwallowsEveryTouchByDefault)
{
    CountingLayer* top = CountingLayer::create();
    int below = 0;
    EventListenerTouchOneByOne* lower = EventListenerTouchOneByOne::create();
    lower->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return true;
    };
    // A fixed priority above zero is served after listeners tied to nodes, so this one hears only
    // what the layer lets past.
    _dispatcher->addListenerWithFixedPriority(lower, 10);

    top->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    top->setTouchEnabled(true);
    top->onEnter();
    touch(10, 10);
    EXPECT_EQ(top->began, 1);
    EXPECT_EQ(below, 0);

    // Swaps the listener while the layer is running, so the next touch also shows that the
    // replacement is live at once.
    top->setSwallowsTouches(false);
    touch(10, 10);
    EXPECT_EQ(top->began, 2);
    EXPECT_EQ(below, 1);
    top->onExit();
    // The lambda holds a reference to the local counter, so the listener must not outlast this
    // test.
    _dispatcher->removeListener(lower);
}

TEST_F(LayerTest, ColourLayerStoresStraightCornerColoursAndDrawsThem)
{
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 32, 16);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Straight colour means red stays 1 although alpha is 128/255; premultiplied corners would
    // hold about 0.5 red.
    for (int i = 0; i < 4; ++i)
        expectCorner(layer->getSquareColors()[i], 1, 0, 0, 128.0f / 255);
    EXPECT_TRUE(layer->getSquareVertices()[3].equals(Vec2(32, 16)));

    drawFrame(layer);
    EXPECT_EQ(lastDrawCalls(), 1);
    // Blended over opaque black, red is 255 * 128/255 = 128. Alpha is weighted by itself as well:
    // 128 * 128/255 + 255 * 127/255 = 64 + 127 = 191.
    EXPECT_TRUE(readPixel(16, 8).near(Pixel{128, 0, 0, 191}, 3)) << readPixel(16, 8);
    // The layer is 32 wide and 16 high, so x = 40 lies to its right and y = 20 above it. Both must
    // keep the clear colour.
    EXPECT_TRUE(readPixel(40, 8).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(40, 8);
    EXPECT_TRUE(readPixel(16, 20).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(16, 20);

    layer->changeHeight(32);
    drawFrame(layer);
    EXPECT_TRUE(readPixel(16, 20).near(Pixel{128, 0, 0, 191}, 3)) << readPixel(16, 20);

    LayerColor* window = LayerColor::create(Color4B(0, 0, 255, 255));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getContentSize().equals(Size(SIZE, SIZE)));
}

TEST_F(LayerTest, GradientCornersFollowTheVector)
{
    const Color4B start(255, 0, 0, 255);
    const Color4B end(0, 0, 255, 255);
    struct Case
    {
        const char* name;
        Vec2 vector;
        bool compressed;
        float startShare[4]; // bottom-left, bottom-right, top-left, top-right
    };
    // The start colour fades along the vector. Compressed, the ramp fits the corners exactly, from
    // 1 to 0. Plain, it is as long as the diagonal of a unit square, sqrt(2), so a vector to the
    // right leaves the corners at 0.5 plus or minus 1/(2 * sqrt(2)), which is 0.8536 and 0.1464.
    const Case cases[] = {
        {"default: top is the start", Vec2(0, -1), true, {0, 0, 1, 1}},
        {"to the right, compressed", Vec2(1, 0), true, {1, 0, 1, 0}},
        {"diagonal, compressed", Vec2(1, 1), true, {1, 0.5f, 0.5f, 0}},
        {"to the right, plain", Vec2(1, 0), false, {0.853553f, 0.146447f, 0.853553f, 0.146447f}},
        {"zero vector: solid start", Vec2(0, 0), true, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayerGradient* layer = LayerGradient::create(start, end, c.vector);
        ASSERT_NE(layer, nullptr);
        // Set after creation, so the corner colours have to be worked out again when the mode
        // changes.
        layer->setCompressedInterpolation(c.compressed);
        // With pure red as start and pure blue as end, red equals the start share and blue the
        // rest.
        for (int i = 0; i < 4; ++i)
            expectCorner(layer->getSquareColors()[i], c.startShare[i], 0, 1 - c.startShare[i], 1);
    }
}

TEST_F(LayerTest, GradientOpacitiesScaleWithTheLayerOpacity)
{
    LayerGradient* layer = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 0));
    layer->setOpacity(51);
    // The top edge carries the start opacity, the bottom edge the end one, both times 0.2.
    expectCorner(layer->getSquareColors()[2], 1, 1, 1, 0.2f);
    expectCorner(layer->getSquareColors()[0], 0, 0, 0, 0);

    drawFrame(LayerGradient::create(Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255)));
    // Row 62 of 64 has its centre at 62.5/64, about 0.977 of the way up, which gives green near
    // 249. Row 1 mirrors this for blue, so the limit of 240 leaves room for rounding.
    const Pixel top = readPixel(32, 62);
    const Pixel bottom = readPixel(32, 1);
    EXPECT_GT(top.g, 240) << top;
    EXPECT_GT(bottom.b, 240) << bottom;
}
