/*
 * Checks the check box by playing touches against it and comparing three things: the ordered log
 * of events, the selected state and the drawn pixels. Touch callbacks, event callbacks and the
 * listener-and-selector form all write into one log, so their relative order is tested along with
 * their number. The five images differ in colour, and a cross covers only the centre, so one pixel
 * at the centre and one away from it tell which box and which cross are showing.
 */
#include "ImageStage.h"

#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "ui/CheckBox.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;
using testsupport::Pixel;

namespace {

// Receives the box's events through the listener-and-selector form.
class Recorder : public Ref
{
public:
    // Prefixes its entries with "selector" so that they can be told from the lambda's "callback"
    // entries in the same log.
    void onEvent(Ref*, CheckBox::EventType type)
    {
        log->push_back(type == CheckBox::EventType::SELECTED ? "selector SELECTED" : "selector UNSELECTED");
    }
    // Borrowed from the fixture and null until listen() sets it; onEvent() dereferences it without
    // a check.
    std::vector<std::string>* log = nullptr;
};

const char* touchName(Widget::TouchEventType type)
{
    switch (type)
    {
    case Widget::TouchEventType::BEGAN:
        return "BEGAN";
    case Widget::TouchEventType::MOVED:
        return "MOVED";
    case Widget::TouchEventType::ENDED:
        return "ENDED";
    case Widget::TouchEventType::CANCELED:
        return "CANCELED";
    }
    // Reached only by a value outside the enumerators above, and gives every path a return value.
    return "?";
}

// A 64 x 64 box centred at (120, 80): red box, green pressed box, white cross, magenta disabled
// box, yellow disabled cross (the crosses cover only the centre).
class CheckBoxTest : public ImageStage
{
protected:
    // The create arguments run in this order: box, pressed box, cross, disabled box, disabled
    // cross.
    CheckBox* makeBox()
    {
        CheckBox* box = CheckBox::create("red.png", "green.png", "cross.png", "magenta.png", "dcross.png");
        box->setPosition(Vec2(120, 80));
        _scene->addChild(box);
        return box;
    }
    // Registers all three listener forms on one box. A tap is then expected to log the touch
    // first, the callback next and the selector last.
    void listen(CheckBox* box)
    {
        // Comes before the registration so that no event can find the recorder without a log.
        _recorder.log = &_log;
        box->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            _log.push_back(std::string("touch ") + touchName(type));
        });
        box->addEventListener([this](Ref*, CheckBox::EventType type) {
            _log.push_back(type == CheckBox::EventType::SELECTED ? "callback SELECTED" : "callback UNSELECTED");
        });
        // A pointer to a member of Recorder does not convert by itself to one of its base class,
        // so the cast is needed.
        box->addEventListener(&_recorder, static_cast<CheckBox::EventSelector>(&Recorder::onEvent));
    }

    std::vector<std::string> _log;
    Recorder _recorder;
};

TEST_F(CheckBoxTest, ANewBoxIsUnselectedTakesTouchesAndIsSizedByItsBoxImage)
{
    CheckBox* box = makeBox();
    EXPECT_EQ(box->getDescription(), "CheckBox");
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_EQ(box->getSize(), Size(64, 64));
    draw();
    EXPECT_EQ(pixel(120, 80), RED) << "the cross is hidden";
    // (92, 60) lies 28 left of and 20 below the centre: inside the 64 x 64 box but outside the 16
    // x 16 cross.
    EXPECT_EQ(pixel(92, 60), RED);
}

TEST_F(CheckBoxTest, TouchSequencesReportEventsAndToggle)
{
    struct Step
    {
        int phase; // 0 began, 1 moved, 2 ended
        float x, y;
    };
    // Each case gives the touches, the exact log and the final state. The box spans x 88 to 152
    // and y 48 to 112, so (110, 70) still hits it while (200, 80) and (10, 10) miss. A release
    // outside expects no end event and no toggle, and a touch that began outside expects no event
    // at all.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> events;
        bool selected;
    } cases[] = {
        {"tap inside",
         {{0, 120, 80}, {2, 120, 80}},
         {"touch BEGAN", "touch ENDED", "callback SELECTED", "selector SELECTED"},
         true},
        {"two taps",
         {{0, 120, 80}, {2, 120, 80}, {0, 110, 70}, {2, 110, 70}},
         {"touch BEGAN", "touch ENDED", "callback SELECTED", "selector SELECTED", "touch BEGAN", "touch ENDED",
          "callback UNSELECTED", "selector UNSELECTED"},
         false},
        {"released outside", {{0, 120, 80}, {1, 200, 80}, {2, 200, 80}}, {"touch BEGAN", "touch MOVED"}, false},
        {"began outside", {{0, 10, 10}, {2, 120, 80}}, {}, false},
    };
    for (const auto& c : cases)
    {
        // Removes the last case's box and empties the log, so that neither its events nor its
        // pixels count in this case.
        _scene->removeAllChildren();
        _log.clear();
        CheckBox* box = makeBox();
        listen(box);
        for (const Step& step : c.steps)
        {
            if (step.phase == 0)
                touchBegan(step.x, step.y);
            else if (step.phase == 1)
                touchMoved(step.x, step.y);
            else
                touchEnded(step.x, step.y);
        }
        EXPECT_EQ(_log, c.events) << c.name;
        EXPECT_EQ(box->getSelectedState(), c.selected) << c.name;
        draw();
        // Red at the centre also proves that the green pressed image is gone after the touch.
        EXPECT_EQ(pixel(120, 80), c.selected ? WHITE : RED) << c.name;
    }
}

TEST_F(CheckBoxTest, SettingTheStateShowsTheCrossWithoutAnEvent)
{
    CheckBox* box = makeBox();
    listen(box);
    box->setSelectedState(true);
    EXPECT_TRUE(box->getSelectedState());
    // Events report user touches; setting the state from code stays silent.
    EXPECT_TRUE(_log.empty());
    draw();
    EXPECT_EQ(pixel(120, 80), WHITE);
    EXPECT_EQ(pixel(92, 60), RED);
}

TEST_F(CheckBoxTest, ADisabledSelectedBoxShowsTheDisabledBoxAndCross)
{
    CheckBox* box = makeBox();
    box->setSelectedState(true);
    box->setBright(false);
    draw();
    EXPECT_EQ(pixel(120, 80), YELLOW) << "the disabled cross, with the cross hidden";
    EXPECT_EQ(pixel(92, 60), MAGENTA);

    box->setSelectedState(false);
    box->setBright(false);
    draw();
    // With the state cleared no cross covers the centre, so the disabled box itself shows there.
    EXPECT_EQ(pixel(120, 80), MAGENTA);
}

TEST_F(CheckBoxTest, PlistImagesAreSpriteFramesAndMissingOnesShowTheErrorImage)
{
    CheckBox* box = CheckBox::create();
    box->loadBoxTexture("yellow_frame.png", TextureResType::PLIST);
    EXPECT_EQ(box->getSize(), Size(64, 64));
    // This pointer is used again after the later loads, which change the texture of the same
    // sprite.
    auto* sprite = static_cast<Sprite*>(box->getRenderer());
    EXPECT_EQ(sprite->getTexture(), texture("sheet.png"));
    // The sprite draws from the whole sheet, and the rectangle picks its right half, the yellow
    // frame.
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect(64, 0, 64, 64)));
    box->setPosition(Vec2(120, 80));
    _scene->addChild(box);
    draw();
    EXPECT_EQ(pixel(120, 80), YELLOW);

    box->loadBoxTexture("no_such_frame.png", TextureResType::PLIST);
    EXPECT_EQ(sprite->getTexture(), texture("error_texture.png"));
    box->loadBoxTexture("no_such_file.png", TextureResType::LOCAL);
    EXPECT_EQ(sprite->getTexture(), texture("error_texture.png"));
    // The name is stored even though no such file was found and the error image is shown.
    EXPECT_EQ(box->getBoxFileName(), "no_such_file.png");

    box->loadBoxTexture("", TextureResType::LOCAL);
    EXPECT_EQ(box->getBoxFileName(), "no_such_file.png") << "an empty name changes nothing";
}

TEST_F(CheckBoxTest, AFixedSizeStretchesEverySprite)
{
    CheckBox* box = makeBox();
    box->setIgnoreSize(false);
    box->setSize(Size(128, 32));
    draw();
    // At 128 x 32 the box spans x 56 to 184 and y 64 to 96. The red samples, (60, 66) and (180,
    // 94), lie just inside opposite corners; the black ones, (50, 80) and (120, 100), lie outside.
    EXPECT_EQ(pixel(120 - 60, 80 - 14), RED);
    EXPECT_EQ(pixel(120 + 60, 80 + 14), RED);
    EXPECT_EQ(pixel(120 - 70, 80), BLACK);
    EXPECT_EQ(pixel(120, 80 + 20), BLACK);
}

TEST_F(CheckBoxTest, ACloneHasTheSameImagesStateAndListeners)
{
    CheckBox* box = makeBox();
    listen(box);
    box->setSelectedState(true);
    box->setFlippedX(true);
    auto* copy = static_cast<CheckBox*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "CheckBox");
    EXPECT_TRUE(copy->getSelectedState());
    EXPECT_EQ(copy->getBoxFileName(), "red.png");
    EXPECT_EQ(copy->getPressedBoxFileName(), "green.png");
    EXPECT_EQ(copy->getCrossFileName(), "cross.png");
    EXPECT_EQ(copy->getDisabledBoxFileName(), "magenta.png");
    EXPECT_EQ(copy->getDisabledCrossFileName(), "dcross.png");
    EXPECT_TRUE(static_cast<Sprite*>(copy->getRenderer())->isFlippedX());
    expectSameDrawing(box, copy);

    // Drops earlier entries, so the log below holds only what the clone sends.
    _log.clear();
    // expectSameDrawing() left the clone at (180, 80), so this tap hits the clone and not the
    // model. It was cloned selected, hence the UNSELECTED events.
    touchBegan(180, 80);
    touchEnded(180, 80);
    EXPECT_EQ(_log, (std::vector<std::string>{"touch BEGAN", "touch ENDED", "callback UNSELECTED",
                                              "selector UNSELECTED"}));

    // Clears the model and its clone away, because the next pair is drawn at the same two places.
    _scene->removeAllChildren();
    CheckBox* disabled = makeBox();
    disabled->setSelectedState(true);
    disabled->setBright(false);
    expectSameDrawing(disabled, disabled->clone());
    EXPECT_EQ(pixel(180, 80), YELLOW) << "the copy shows the disabled cross";
}

} // namespace
