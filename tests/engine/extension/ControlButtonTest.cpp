/*
 * Drives a button with simulated touches and frame steps, then checks its layout, its look in each
 * state, its zoom and the events it sends. The fixture builds the button from a label of fixed
 * size and an empty background, places it in the running scene and logs its control events in
 * order. Touch points are in scene coordinates, so the expected events follow from the button's
 * place and size.
 */
#include "extension/ControlButton.h"

#include "ExtensionStage.h"
#include "actions/Action.h"
#include "extension/Scale9Sprite.h"
#include "scene/Scene.h"
#include "text/LabelProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;
using engine::extension::Control;
using engine::extension::ControlButton;
using engine::extension::Scale9Sprite;

namespace {

// A text node of a fixed size, so layouts do not depend on fonts.
class FixedLabel : public engine::Node, public engine::LabelProtocol
{
public:
    // The new object's one reference goes to the autorelease pool, so the node lives on only if
    // something retains it, as a parent does, before the pool is cleared.
    static FixedLabel* create(const std::string& text, const Size& size)
    {
        auto* label = new FixedLabel();
        label->init();
        label->setString(text);
        label->setContentSize(size);
        label->autorelease();
        return label;
    }
    void setString(const std::string& text) override { _text = text; }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

// Derives from Ref because targets are passed as Ref pointers and handlers are cast to members of
// Ref. The cast handler may only be called on a real EventLog.
struct EventLog : engine::Ref
{
    void onEvent(engine::Ref*, Control::EventType event) { events.push_back(event); }
    std::vector<int> events;
};

class ControlButtonTest : public ExtensionStage
{
protected:
    ControlButton* makeButton()
    {
        label = FixedLabel::create("Play", Size(60, 20));
        background = Scale9Sprite::create();
        ControlButton* button = ControlButton::create(label, background);
        button->setPosition(Vec2(120, 80));
        _scene->addChild(button);
        // 0x1ff sets the nine lowest bits, 1 to 256, so the log gets everything from TOUCH_DOWN to
        // VALUE_CHANGED.
        button->addTargetWithActionForControlEvents(&log, static_cast<Control::Handler>(&EventLog::onEvent),
                                                    0x1ff);
        return button;
    }

    // Filled by makeButton and not owned here: the pointers are good while the button keeps its
    // parts.
    FixedLabel* label = nullptr;
    Scale9Sprite* background = nullptr;
    EventLog log;
};

TEST_F(ControlButtonTest, TheBackgroundWrapsTheLabelWithItsMargins)
{
    ControlButton* button = makeButton();
    // 60 + 16 by 20 + 4: margins of 8 at each side and 2 above and below. The label sits at half
    // of that, (38, 12).
    EXPECT_TRUE(background->getContentSize().equals(Size(76, 24)));
    EXPECT_TRUE(button->getContentSize().equals(Size(76, 24)));
    EXPECT_TRUE(label->getPosition().equals(Vec2(38, 12)));

    // A preferred size replaces the margins: the width becomes 100, and the height of 0 gives way
    // to the label's own 20, not 24.
    button->setPreferredSize(Size(100, 0));
    EXPECT_TRUE(background->getContentSize().equals(Size(100, 20)));
    EXPECT_TRUE(button->getContentSize().equals(Size(100, 20)));
}

TEST_F(ControlButtonTest, StatesFallBackToNormal)
{
    ControlButton* button = makeButton();
    button->setTitleForState("Go!", Control::HIGHLIGHTED);
    button->setTitleColorForState(engine::Color3B(255, 0, 0), Control::HIGHLIGHTED);
    EXPECT_EQ("Play", button->getTitleForState(Control::DISABLED));
    EXPECT_EQ(engine::Color3B::WHITE, button->getTitleColorForState(Control::DISABLED));
    EXPECT_EQ(label, button->getTitleLabelForState(Control::HIGHLIGHTED));
    EXPECT_EQ(background, button->getBackgroundSpriteForState(Control::DISABLED));

    Scale9Sprite* pressed = Scale9Sprite::create();
    button->setBackgroundSpriteForState(pressed, Control::HIGHLIGHTED);
    // A background for a state other than the current one stays hidden until that state comes.
    EXPECT_FALSE(pressed->isVisible());

    touchBegan(120, 80);
    EXPECT_EQ("Go!", label->getString());
    EXPECT_EQ(engine::Color3B(255, 0, 0), label->getColor());
    EXPECT_EQ(pressed, button->getBackgroundSprite());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(background->isVisible());
    touchEnded(120, 80);
    EXPECT_EQ("Play", label->getString());
    EXPECT_EQ(background, button->getBackgroundSprite());

    button->setTitleForState("", Control::HIGHLIGHTED); // removed: NORMAL's shows
    EXPECT_EQ("Play", button->getTitleForState(Control::HIGHLIGHTED));
}

TEST_F(ControlButtonTest, PressingZoomsUnlessSelectedOrDisabled)
{
    ControlButton* button = makeButton();
    touchBegan(120, 80);
    ASSERT_NE(nullptr, button->getActionByTag(ControlButton::ZOOM_ACTION_TAG));
    step(2); // the first frame starts the action; the second runs it a third of 0.05 s
    // One frame is 1/60 s, a third of the 0.05 s zoom, so a third of the extra 0.1 is reached.
    EXPECT_NEAR(1.0f + 0.1f / 3.0f, button->getScale(), 1e-3f);
    step(2);
    // Three running frames make 0.05 s, the whole zoom.
    EXPECT_FLOAT_EQ(1.1f, button->getScale());
    touchEnded(120, 80);
    step(4);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());

    button->setSelected(true);
    button->setHighlighted(true);
    step(4);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());
    // Selection is taken back first, so that being disabled is the only thing left to stop the
    // zoom.
    button->setSelected(false);
    button->setEnabled(false);
    button->setHighlighted(true);
    step(4);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());
}

TEST_F(ControlButtonTest, DraggingOutAndBackSendsExitThenEnter)
{
    makeButton(); // 76 x 24 around (120, 80)
    touchBegan(120, 80);
    touchMoved(125, 80);
    // The button spans x 82 to 158. The step from 125 to 200 crosses the edge and gives DRAG_EXIT;
    // 210 is still outside and gives DRAG_OUTSIDE.
    touchMoved(200, 80);
    touchMoved(210, 80);
    touchMoved(120, 82);
    touchEnded(120, 82);
    EXPECT_EQ((std::vector<int>{Control::TOUCH_DOWN, Control::DRAG_INSIDE, Control::DRAG_EXIT, Control::DRAG_OUTSIDE,
                                Control::DRAG_ENTER, Control::TOUCH_UP_INSIDE}),
              log.events);

    log.events.clear();
    touchBegan(120, 80);
    touchCancelled(120, 80);
    touchBegan(120, 80);
    // Released outside without a move in between: no drag event comes before TOUCH_UP_OUTSIDE.
    touchEnded(10, 10);
    EXPECT_EQ((std::vector<int>{Control::TOUCH_DOWN, Control::TOUCH_CANCEL, Control::TOUCH_DOWN,
                                Control::TOUCH_UP_OUTSIDE}),
              log.events);
}

TEST_F(ControlButtonTest, ADisabledOrHiddenButtonRefusesTouches)
{
    ControlButton* button = makeButton();
    button->setEnabled(false);
    EXPECT_EQ(Control::DISABLED, button->getState());
    touchBegan(120, 80);
    EXPECT_FALSE(button->isPushed());
    touchEnded(120, 80);
    button->setEnabled(true);
    // Hides the parent, not the button, so the refusal has to look up the tree.
    _scene->setVisible(false);
    touchBegan(120, 80);
    EXPECT_FALSE(button->isPushed());
    EXPECT_TRUE(log.events.empty());
}

} // namespace
