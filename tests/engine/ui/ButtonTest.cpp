/*
 * Drives a button through touches and setters, then checks the result twice over: on the renderer
 * nodes (scale, colour, visibility, identity) and on the pixels of a drawn frame. getRenderer()
 * returns the node of the look the button has at that moment, so the tests fetch it again after a
 * press, a release or a change of brightness. A pixel check reads the frame captured by the last
 * draw(), so a draw() has to stand between a change and the pixels that should show it. Tests that
 * touch the button put it in the scene first.
 */
#include "ImageStage.h"

#include "extension/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/RunningScene.h"
#include "text/Label.h"
#include "ui/Button.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Buttons are centred at (120, 80).
class ButtonTest : public ImageStage
{
protected:
    // Returns its argument so that creating and placing fit in one expression. Touches at (120,
    // 80) then land on the button's centre.
    Button* place(Button* button)
    {
        button->setPosition(Vec2(120, 80));
        _scene->addChild(button);
        return button;
    }
};

// Compares with a float tolerance because a sum such as 2.0 + 0.1 is not exact in binary. The text
// in `what` names the phase in a failure message.
void expectScale(Node* node, float x, float y, const char* what)
{
    EXPECT_FLOAT_EQ(node->getScaleX(), x) << what;
    EXPECT_FLOAT_EQ(node->getScaleY(), y) << what;
}

TEST_F(ButtonTest, WithoutAPressedImageThePlainImageZoomsAtOnce)
{
    Button* button = place(Button::create("red.png"));
    EXPECT_EQ(button->getDescription(), "Button");
    EXPECT_EQ(button->getSize(), Size(64, 64));
    // With ignore-size off the given size rules and the image is fitted to it: 128 / 64 = 2 across
    // and 64 / 64 = 1 up.
    button->setIgnoreSize(false);
    button->setSize(Size(128, 64));
    draw();
    Node* normal = button->getRenderer();
    expectScale(normal, 2.0f, 1.0f, "fitted");

    touchBegan(120, 80);
    // The zoom is added to the fitted scale, not multiplied: 2.0 + 0.1 = 2.1, where a factor of
    // 1.1 would give 2.2.
    expectScale(normal, 2.1f, 1.1f, "pressed");
    // No action may be running, which shows that the scale was set directly and needs no frame
    // step.
    EXPECT_EQ(normal->getNumberOfRunningActions(), 0u);
    draw();
    // The widget spans x 56 to 184. At scale 2.1 the image is 134.4 wide and starts at 52.8, so
    // column 54 is red only during the zoom.
    EXPECT_EQ(pixel(120 - 66, 80), RED) << "drawn beyond the widget while zoomed";
    touchEnded(120, 80);
    expectScale(normal, 2.0f, 1.0f, "released");
}

TEST_F(ButtonTest, WithoutAPressedImageANineSliceImageIsGreyedInstead)
{
    Button* button = place(Button::create());
    button->setScale9Enabled(true);
    button->loadNormalImage("red.png");
    button->setSize(Size(100, 40));
    draw();
    Node* normal = button->getRenderer();
    touchBegan(120, 80);
    EXPECT_EQ(normal->getColor(), Color3B(166, 166, 166));
    expectScale(normal, 1.0f, 1.0f, "no zoom");
    draw();
    // The tint multiplies the image colour, so full red becomes 166 and the zero channels stay
    // zero.
    EXPECT_EQ(pixel(120, 80), (testsupport::Pixel{166, 0, 0, 255}));
    touchEnded(120, 80);
    EXPECT_EQ(normal->getColor(), Color3B(255, 255, 255));
}

TEST_F(ButtonTest, WithAPressedImageAndThePressActionTheImagesZoomOverAShortTime)
{
    Button* button = place(Button::create("red.png", "green.png"));
    // Switches on the timed zoom that the frame steps below measure.
    button->setPressedActionEnabled(true);
    draw();
    Node* normal = button->getRenderer();

    touchBegan(120, 80);
    Node* pressed = button->getRenderer();
    // Fatal, because the checks below only make sense for two separate nodes.
    ASSERT_NE(pressed, normal);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    expectScale(normal, 1.1f, 1.1f, "the normal image follows at once");
    // The zero step gives the new action its first tick before any time counts. The next 0.025 s
    // then leaves the scale strictly between 1.0 and 1.1.
    support::stepFrame(0.0f);
    support::stepFrame(0.025f);
    EXPECT_GT(pressed->getScaleX(), 1.0f);
    EXPECT_LT(pressed->getScaleX(), 1.1f);
    // The steps now add up to 0.075 s, past the end of the zoom, and the scale must rest at 1.1
    // without overshooting.
    support::stepFrame(0.05f);
    expectScale(pressed, 1.1f, 1.1f, "pressed, after 0.05 s");
    draw();
    EXPECT_EQ(pixel(120, 80), GREEN);

    touchEnded(120, 80);
    EXPECT_TRUE(normal->isVisible());
    // The same pair of steps as for the press: one tick to start the action, then its full time.
    support::stepFrame(0.0f);
    support::stepFrame(0.05f);
    expectScale(normal, 1.0f, 1.0f, "released, after 0.05 s");
    expectScale(pressed, 1.0f, 1.0f, "the pressed image is reset");
}

TEST_F(ButtonTest, ImagesTakeTheWidgetsColourAndOnlyTheNormalImageSizesIt)
{
    Button* button = place(Button::create("red.png"));
    button->setColor(Color3B(10, 20, 30));
    button->setOpacity(100);
    // Loaded after the colour and opacity were set, so the new image has to pick them up from the
    // widget. At 200 x 20 it would also visibly change a size taken from it.
    button->loadPressedImage("bar.png");
    EXPECT_EQ(button->getSize(), Size(64, 64)) << "the pressed image does not size the button";

    // Highlighted only long enough to get hold of the pressed image's node.
    button->setHighlighted(true);
    Node* pressed = button->getRenderer();
    button->setHighlighted(false);
    EXPECT_EQ(pressed->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(pressed->getOpacity(), 100);

    // Gives the node a colour that differs from the widget's. If loading the disabled image
    // recoloured the pressed one, (10, 20, 30) would come back.
    pressed->setColor(Color3B(1, 2, 3));
    button->loadDisabledImage("blue.png");
    EXPECT_EQ(pressed->getColor(), Color3B(1, 2, 3)) << "loading the disabled image leaves the pressed one";

    button->setIgnoreSize(false);
    button->setSize(Size(100, 40));
    draw();
    // The 200 x 20 image is fitted to 100 x 40: 100 / 200 = 0.5 and 40 / 20 = 2.
    expectScale(pressed, 0.5f, 2.0f, "the pressed image is stretched to the button");
}

TEST_F(ButtonTest, NineSliceModeRestoresTheEarlierIgnoreSize)
{
    Button* button = Button::create("red.png", "green.png", "blue.png");
    button->setCapInsets(Rect(8, 8, 48, 48));
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    // Nine-slice mode keeps ignore-size off, even against a direct request to turn it on.
    button->setIgnoreSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    // The cast doubles as the check of the renderer's type, and the fatal null test below guards
    // the call on it.
    auto* nine = dynamic_cast<extension::Scale9Sprite*>(button->getRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->getCapInsets().equals(Rect(8, 8, 48, 48)));

    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_NE(dynamic_cast<Sprite*>(button->getRenderer()), nullptr);
}

TEST_F(ButtonTest, RendererFollowsTheLook)
{
    Button* button = place(Button::create("red.png", "green.png", "blue.png"));
    Node* normal = button->getRenderer();
    // The pressed node can be fetched only between touch and release, while that look is shown.
    touchBegan(120, 80);
    Node* pressed = button->getRenderer();
    touchEnded(120, 80);
    button->setBright(false);
    Node* disabled = button->getRenderer();
    EXPECT_NE(normal, pressed);
    EXPECT_NE(normal, disabled);
    EXPECT_NE(pressed, disabled);
    draw();
    EXPECT_EQ(pixel(120, 80), BLUE);
    button->setBright(true);
    // Compares addresses: the first node is shown again, not a new one built for the look.
    EXPECT_EQ(button->getRenderer(), normal);
    draw();
    EXPECT_EQ(pixel(120, 80), RED);
}

TEST_F(ButtonTest, AFlippedButtonMirrorsItsImagesAndTitle)
{
    for (bool scale9 : {false, true})
    {
        // Drops the button of the previous round so that only the new one is drawn.
        _scene->removeAllChildren();
        Button* button = place(Button::create("halves.png", "halves.png", "halves.png"));
        button->setScale9Enabled(scale9);
        button->setSize(Size(64, 64));
        button->setTitleText("T");
        button->setFlippedX(true);
        EXPECT_EQ(button->getTitleRenderer()->getScaleX(), -1.0f) << scale9;
        Node* normal = button->getRenderer();
        // A plain sprite mirrors through its flip flag and keeps its scale; the nine-slice node
        // mirrors through a scale of -1.
        if (scale9)
            EXPECT_EQ(normal->getScaleX(), -1.0f);
        else
            EXPECT_TRUE(static_cast<Sprite*>(normal)->isFlippedX());
        draw();
        // The image is red on the left and blue on the right, so blue 24 left of the centre proves
        // the mirroring.
        EXPECT_EQ(pixel(120 - 24, 80 - 24), BLUE) << "nine-slice " << scale9;
        EXPECT_EQ(pixel(120 + 24, 80 - 24), RED) << "nine-slice " << scale9;
        button->setBright(false);
        Node* disabled = button->getRenderer();
        if (scale9)
            EXPECT_EQ(disabled->getScaleX(), -1.0f);
        else
            EXPECT_TRUE(static_cast<Sprite*>(disabled)->isFlippedX());
    }
}

TEST_F(ButtonTest, MissingArtShowsTheErrorImage)
{
    Button* button = Button::create("no_such_file.png");
    EXPECT_EQ(static_cast<Sprite*>(button->getRenderer())->getTexture(), texture("error_texture.png"));
    // Changing the mode must bring the error image into the new renderer too.
    button->setScale9Enabled(true);
    auto* nine = static_cast<extension::Scale9Sprite*>(button->getRenderer());
    ASSERT_NE(nine->getBatchNode(), nullptr);
    EXPECT_EQ(nine->getBatchNode()->getTexture(), texture("error_texture.png"));
}

TEST_F(ButtonTest, ACloneHasTheSameImagesTitleAndLook)
{
    Button* button = Button::create("red.png", "green.png", "blue.png");
    button->setScale9Enabled(true);
    button->setCapInsets(Rect(4, 4, 56, 56));
    button->setSize(Size(90, 50));
    button->setTitleText("Go");
    button->setTitleFontName("Sans");
    button->setTitleFontSize(24);
    button->setTitleColor(Color3B(0, 0, 0));
    button->setPressedActionEnabled(true);
    auto* copy = static_cast<Button*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "Button");
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getNormalFileName(), "red.png");
    EXPECT_EQ(copy->getPressedFileName(), "green.png");
    EXPECT_EQ(copy->getDisabledFileName(), "blue.png");
    // One rectangle given to setCapInsets() reaches the pressed image as well.
    EXPECT_TRUE(copy->getPressedCapInsets().equals(Rect(4, 4, 56, 56)));
    EXPECT_EQ(copy->getTitleText(), "Go");
    EXPECT_EQ(copy->getTitleFontName(), "Sans");
    EXPECT_EQ(copy->getTitleFontSize(), 24.0f);
    EXPECT_EQ(copy->getTitleColor(), Color3B(0, 0, 0));
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_EQ(copy->getSize(), Size(90, 50));
    expectSameDrawing(button, copy);

    // Leaving nine-slice mode in both shows that the clone also carries the ignore-size value that
    // is restored then.
    button->setScale9Enabled(false);
    copy->setScale9Enabled(false);
    EXPECT_EQ(copy->isIgnoreContentAdaptWithSize(), button->isIgnoreContentAdaptWithSize());
}

} // namespace
