/*
 * Checks how a GL view maps design points to frame pixels, how it hands out touch slots, and how
 * the native view feeds it touches and keyboard notices. Touches pushed into a view travel through
 * the Director's event dispatcher to a listener the fixture registers, which logs each callback as
 * one entry in _deliveries for the tests to read. The view passes its design size on to the
 * Director, so the fixture creates a Director before each test and ends it afterwards, with a GL
 * context alive throughout.
 */
#include "platform/GLView.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchAllAtOnce.h"
#include "events/IMEDelegate.h"
#include "events/Touch.h"
#include "extension/ENCustomUITextField.h"
#include "platform/ENEAGLView.h"
#include "renderer/OpenGL.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::Director;
using engine::GLViewProtocol;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

namespace {

// The maths and touches of the GL view, without a window.
class BareView : public GLViewProtocol
{
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// One listener call, not one finger: a batch of five touches adds a single entry, so the length of
// _deliveries counts dispatches. The ids and points share an index.
struct Delivery
{
    std::string phase;
    std::vector<int> ids;
    std::vector<Vec2> points;
};

class GLViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_context.isValid()) << _context.error();
        Director::createInstance();
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = recorder("began");
        listener->onTouchesMoved = recorder("moved");
        listener->onTouchesEnded = recorder("ended");
        listener->onTouchesCancelled = recorder("cancelled");
        Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        Director::getInstance()->end();
        // One pass of the loop follows end(), so work that end() leaves for the next pass still
        // has a GL context: _context is a member and outlives TearDown.
        Director::getInstance()->mainLoop();
    }

    // The phase is captured by value because the callback outlives this call. It also holds the
    // fixture's address, so the fixture must live as long as touches can be dispatched.
    engine::EventListenerTouchAllAtOnce::TouchesCallback recorder(const std::string& phase)
    {
        return [this, phase](const std::vector<engine::Touch*>& touches, engine::Event*) {
            Delivery delivery{phase, {}, {}};
            for (engine::Touch* touch : touches)
            {
                // This is the slot number the view gave the finger, counted from 0, not the
                // platform id passed to handleTouchesBegin.
                delivery.ids.push_back(touch->getID());
                delivery.points.push_back(touch->getLocationInView());
            }
            _deliveries.push_back(delivery);
        };
    }

    // The ids, xs and ys are parallel arrays of one length. The fingers share the spot (10, 20),
    // since the slot tests look at ids alone.
    void begin(std::vector<std::intptr_t> ids)
    {
        std::vector<float> xs(ids.size(), 10.0f), ys(ids.size(), 20.0f);
        _view.handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void end(std::vector<std::intptr_t> ids)
    {
        std::vector<float> xs(ids.size(), 10.0f), ys(ids.size(), 20.0f);
        _view.handleTouchesEnd(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    testsupport::GLContext _context{16, 16};
    BareView _view;
    std::vector<Delivery> _deliveries;
};

TEST_F(GLViewTest, DesignResolutionPoliciesGiveTheirScalesViewportsAndVisibleArea)
{
    // The viewport is in frame pixels, the visible area in design points. designAfter is the
    // design size once the policy has run; the fixed policies rewrite one side of it.
    struct Case
    {
        const char* name;
        Size frame;
        Size design;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        engine::Rect viewport;
        Size designAfter;
        Size visibleSize;
        Vec2 visibleOrigin;
    };
    // SHOW_ALL takes the smaller ratio, 2208 / 1138 = 1.94025 against 1242 / 640 = 1.94063, and
    // splits the 0.24 pixels left over into 0.12 on each side. NO_BORDER takes the larger, 1136 /
    // 960 = 1.18333: the height grows to 757.33, starts at (640 - 757.33) / 2 = -58.67 and shows
    // 640 / 1.18333 = 540.85 points. FIXED_HEIGHT rounds the width up: 2732 / 2.66667 = 1024.5
    // becomes 1025, which overhangs the frame by 1.33 pixels. FIXED_WIDTH replaces the height 500
    // with 768 / 2 = 384.
    const Case cases[] = {
        {"show all 2x", {2048, 1536}, {1024, 768}, ResolutionPolicy::SHOW_ALL, 2, 2, {0, 0, 2048, 1536},
         {1024, 768}, {1024, 768}, {0, 0}},
        {"show all letterbox", {2208, 1242}, {1138, 640}, ResolutionPolicy::SHOW_ALL, 1.94025f, 1.94025f,
         {0, 0.12f, 2208, 1241.76f}, {1138, 640}, {1138, 640}, {0, 0}},
        {"no border", {1136, 640}, {960, 640}, ResolutionPolicy::NO_BORDER, 1.18333f, 1.18333f,
         {0, -58.67f, 1136, 757.33f}, {960, 640}, {960, 540.85f}, {0, 49.58f}},
        {"fixed height", {2732, 2048}, {1000, 768}, ResolutionPolicy::FIXED_HEIGHT, 2.66667f, 2.66667f,
         {-0.67f, 0, 2733.33f, 2048}, {1025, 768}, {1025, 768}, {0, 0}},
        {"fixed width", {1024, 768}, {512, 500}, ResolutionPolicy::FIXED_WIDTH, 2, 2, {0, 0, 1024, 768},
         {512, 384}, {512, 384}, {0, 0}},
        {"exact fit stretches", {1000, 500}, {500, 500}, ResolutionPolicy::EXACT_FIT, 2, 1, {0, 0, 1000, 500},
         {500, 500}, {500, 500}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BareView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        // This reaches the Director too, although the view was never passed to setOpenGLView; the
        // last check in the loop depends on it.
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4f);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4f);
        EXPECT_NEAR(view.getViewPortRect().origin.x, c.viewport.origin.x, 0.01f);
        EXPECT_NEAR(view.getViewPortRect().origin.y, c.viewport.origin.y, 0.01f);
        EXPECT_NEAR(view.getViewPortRect().size.width, c.viewport.size.width, 0.01f);
        EXPECT_NEAR(view.getViewPortRect().size.height, c.viewport.size.height, 0.01f);
        EXPECT_EQ(view.getDesignResolutionSize().width, c.designAfter.width);
        EXPECT_EQ(view.getDesignResolutionSize().height, c.designAfter.height);
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 0.01f);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 0.01f);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 0.01f);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 0.01f);
        // The Director lays out in the design size.
        EXPECT_EQ(Director::getInstance()->getWinSize().width, c.designAfter.width);
    }
}

TEST_F(GLViewTest, ZeroOrNegativeSizesChangeNothing)
{
    _view.setFrameSize(2048, 1536);
    _view.setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    // A zero side rejects the whole call, policy included, which is why SHOW_ALL and the width
    // 1024 are still there.
    _view.setDesignResolutionSize(0, 768, ResolutionPolicy::NO_BORDER);
    _view.setDesignResolutionSize(1024, 0, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(_view.getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(_view.getDesignResolutionSize().width, 1024);

    // A negative side is stored but computes nothing.
    _view.setDesignResolutionSize(-10, 768, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(_view.getScaleX(), 2.0f);
    EXPECT_EQ(_view.getViewPortRect().size.width, 2048.0f);

    // Without a frame size there is nothing to divide by the design size, so the scale stays at 1
    // and the viewport stays empty.
    BareView unsized;
    unsized.setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(unsized.getScaleX(), 1.0f);
    EXPECT_EQ(unsized.getViewPortRect().size.width, 0.0f);
}

TEST_F(GLViewTest, ViewportAndScissorInPointsGoThroughScaleAndOffset)
{
    _view.setFrameSize(1136, 640);
    _view.setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    _view.setViewPortInPoints(10, 30, 100, 50);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Each value truncates toward zero: 10 x 1.18333 = 11.83 -> 11; 30 x 1.18333 - 58.67 = -23.17 -> -23.
    EXPECT_EQ(viewport[0], 11);
    EXPECT_EQ(viewport[1], -23);
    // Sizes take the scale but not the offset: 100 x 1.18333 = 118.33 -> 118, 50 x 1.18333 = 59.17
    // -> 59.
    EXPECT_EQ(viewport[2], 118);
    EXPECT_EQ(viewport[3], 59);

    glEnable(GL_SCISSOR_TEST);
    _view.setScissorInPoints(0, 100, 200, 100);
    EXPECT_TRUE(_view.isScissorEnabled());
    // The box comes back from whole pixels, so up to a pixel is lost on the way; at this scale
    // that is 1 / 1.18333 = 0.85 points, inside the tolerance of 1.
    const engine::Rect box = _view.getScissorRect();
    EXPECT_NEAR(box.origin.x, 0.0f, 1.0f);
    EXPECT_NEAR(box.origin.y, 100.0f, 1.0f);
    EXPECT_NEAR(box.size.width, 200.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GLViewTest, TouchesArriveInDesignPoints)
{
    _view.setFrameSize(2048, 1536);
    _view.setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    const std::intptr_t id = 0x1234;
    const float x = 100, y = 50;
    _view.handleTouchesBegin(1, &id, &x, &y);
    ASSERT_EQ(_deliveries.size(), 1u);
    EXPECT_EQ(_deliveries[0].phase, "began");
    EXPECT_EQ(_deliveries[0].ids, (std::vector<int>{0}));
    EXPECT_EQ(_deliveries[0].points[0], Vec2(50, 25));

    const float x2 = 300, y2 = 400;
    _view.handleTouchesMove(1, &id, &x2, &y2);
    ASSERT_EQ(_deliveries.size(), 2u);
    EXPECT_EQ(_deliveries[1].points[0], Vec2(150, 200));

    _view.handleTouchesCancel(1, &id, &x2, &y2);
    ASSERT_EQ(_deliveries.size(), 3u);
    EXPECT_EQ(_deliveries[2].phase, "cancelled");
    EXPECT_EQ(_view.getTouchCount(), 0);
}

TEST_F(GLViewTest, FiveSlotsAreGivenLowestFirstAndReused)
{
    // Fingers 11 to 15 take slots 0 to 4; 16 finds none free and is left out of the batch without
    // stopping the others.
    begin({11, 12, 13, 14, 15, 16});
    ASSERT_EQ(_deliveries.size(), 1u);
    EXPECT_EQ(_deliveries[0].ids, (std::vector<int>{0, 1, 2, 3, 4}));

    // The sixth finger is never reported, not when it moves nor when it lifts.
    end({16});
    EXPECT_EQ(_deliveries.size(), 1u);

    // Finger 13 held slot 2, the only free one once it lifts, so 17 gets 2. The log then holds
    // began, ended, began.
    end({13});
    begin({17});
    ASSERT_EQ(_deliveries.size(), 3u);
    EXPECT_EQ(_deliveries[2].ids, (std::vector<int>{2}));

    // A finger already down is not restarted.
    begin({17});
    EXPECT_EQ(_deliveries.size(), 3u);
    end({11, 12, 14, 15, 17});
    EXPECT_EQ(_view.getTouchCount(), 0);
}

TEST_F(GLViewTest, UnknownIdsInABatchAreSkippedAndTheKnownOnesStillEnd)
{
    begin({1, 2});
    // The unknown 99 stands between the two known ids, so giving up at it would leave finger 2
    // down and the touch count at 1.
    end({1, 99, 2});
    ASSERT_EQ(_deliveries.size(), 2u);
    EXPECT_EQ(_deliveries[1].phase, "ended");
    EXPECT_EQ(_deliveries[1].ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(_view.getTouchCount(), 0);

    // Moves and ends of ids never begun dispatch nothing.
    const std::intptr_t unknown = 5;
    const float x = 1, y = 1;
    _view.handleTouchesMove(1, &unknown, &x, &y);
    _view.handleTouchesEnd(1, &unknown, &x, &y);
    EXPECT_EQ(_deliveries.size(), 2u);
}

TEST_F(GLViewTest, EAGLViewHandsTouchesOnInCallsOfTen)
{
    engine::ENEAGLView* eaglView =
        engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 64, 64), engine::kEAGLColorFormatRGBA8, 0x88F0);
    ASSERT_NE(eaglView, nullptr);
    engine::GLView* glView = engine::GLView::createWithEAGLView(eaglView);
    EXPECT_EQ(glView->getFrameSize().width, 64.0f);
    EXPECT_EQ(glView->getDesignResolutionSize().height, 64.0f);
    Director::getInstance()->setOpenGLView(glView);

    std::vector<engine::PlatformTouch> touches;
    // Eleven touches go on as ten and then one. The first call fills the five slots and the second
    // finds none free, so a single callback is made.
    for (int i = 0; i < 11; ++i)
        touches.push_back({100 + i, 1.0f * i, 2.0f});
    eaglView->touchesBegan(touches);
    // The GL view tracks the first five.
    ASSERT_EQ(_deliveries.size(), 1u);
    EXPECT_EQ(_deliveries[0].ids.size(), 5u);
    EXPECT_EQ(_deliveries[0].points[3], Vec2(3.0f, 2.0f) * eaglView->getContentScaleFactor());
    eaglView->touchesEnded(touches);
    EXPECT_EQ(glView->getTouchCount(), 0);

    // An eleventh entry goes on in a second call: a finger that lifts behind ten unknown
    // ends is ended, not left down.
    eaglView->touchesBegan({{500, 1.0f, 1.0f}});
    std::vector<engine::PlatformTouch> ends;
    // Ids 600 to 609 fill the first call and dispatch nothing, so the one new entry comes from the
    // second call, which carries 500.
    for (int i = 0; i < 10; ++i)
        ends.push_back({600 + i, 0.0f, 0.0f});
    ends.push_back({500, 1.0f, 1.0f});
    const std::size_t before = _deliveries.size();
    eaglView->touchesEnded(ends);
    EXPECT_EQ(glView->getTouchCount(), 0);
    ASSERT_EQ(_deliveries.size(), before + 1);
    EXPECT_EQ(_deliveries.back().phase, "ended");
}

} // namespace

namespace {

// Records the keyboard notices the input dispatcher hands on.
class KeyboardRecorder : public engine::IMEDelegate
{
public:
    void keyboardWillShow(engine::IMEKeyboardNotificationInfo& info) override { willShow.push_back(info.end); }
    void keyboardDidHide(engine::IMEKeyboardNotificationInfo&) override { ++didHide; }
    std::vector<engine::Rect> willShow;
    int didHide = 0;
};

} // namespace

TEST_F(GLViewTest, EAGLViewTurnsKeyboardNoticesIntoDesignPointsAndFollowsEditBoxMoves)
{
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 1024, 768));
    ASSERT_NE(eaglView, nullptr);
    ASSERT_EQ(eaglView->getContentScaleFactor(), 1.0f);
    engine::GLView* glView = engine::GLView::createWithEAGLView(eaglView);
    Director::getInstance()->setOpenGLView(glView);
    glView->setDesignResolutionSize(512, 384, ResolutionPolicy::SHOW_ALL); // scale 2

    // Nothing registers the recorder by hand: constructing it is enough to be notified, so it must
    // exist before the first notice.
    KeyboardRecorder keyboard;
    using Notice = engine::ENEAGLView::KeyboardNotification;
    const engine::Rect keyboardRect(0, 400, 1024, 368);
    eaglView->onKeyboardNotification(Notice::WILL_SHOW, keyboardRect, keyboardRect, 0.25f);
    ASSERT_EQ(keyboard.willShow.size(), 1u);
    // The keyboard's y runs down and design y runs up: 768 - (400 + 368) = 0 gives the bottom
    // edge, then 1024 / 2 = 512 and 368 / 2 = 184.
    EXPECT_TRUE(keyboard.willShow[0].equals(engine::Rect(0, 0, 512, 184)));
    eaglView->onKeyboardNotification(Notice::DID_SHOW, keyboardRect, keyboardRect, 0.25f);
    EXPECT_TRUE(eaglView->isKeyboardShown());
    // The caret's y is flipped the same way, from 12 points below the keyboard's bottom edge: 768
    // - 780 = -12.
    EXPECT_FLOAT_EQ(eaglView->getCaretRect().origin.y, 768.0f - (400.0f + 368.0f + 12.0f));

    // 50 design points are 100 view points at scale 2; a negative distance goes back.
    eaglView->doAnimationWhenKeyboardMoveWithDuration(0.25f, 50.0f);
    EXPECT_TRUE(eaglView->getFrame().equals(engine::Rect(0, -100, 1024, 768)));
    eaglView->doAnimationWhenKeyboardMoveWithDuration(0.25f, -50.0f);
    EXPECT_TRUE(eaglView->getFrame().equals(engine::Rect(0, 0, 1024, 768)));

    // No new notice comes in here; the view hands on the last WILL_SHOW rectangle again while the
    // keyboard stays up.
    eaglView->doAnimationWhenAnotherEditBeClicked();
    ASSERT_EQ(keyboard.willShow.size(), 2u);
    EXPECT_TRUE(keyboard.willShow[1].equals(keyboard.willShow[0]));

    // With the keyboard up, a touch on the game ends the editing field's hold on it.
    engine::extension::ENCustomUITextField field(engine::Rect(0, 0, 100, 30));
    ASSERT_TRUE(field.becomeFirstResponder());
    eaglView->touchesBegan({{7, 5.0f, 5.0f}});
    EXPECT_FALSE(field.isFirstResponder());
    eaglView->touchesEnded({{7, 5.0f, 5.0f}});

    eaglView->onKeyboardNotification(Notice::DID_HIDE, keyboardRect, keyboardRect, 0.25f);
    EXPECT_FALSE(eaglView->isKeyboardShown());
    EXPECT_EQ(keyboard.didHide, 1);
    // Hiding also clears the caret rectangle, so an old position does not outlast the keyboard.
    EXPECT_TRUE(eaglView->getCaretRect().equals(engine::Rect()));
}
