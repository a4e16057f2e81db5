/*
 * Checks the image view in its two modes, plain sprite and nine-slice, mostly by comparing the
 * texture its renderer draws from and the pixels of a drawn frame. The mode decides the type of
 * the renderer, so the texture lookup asks the view for its mode before casting. Switching the
 * mode replaces what getRenderer() returns and also affects ignore-size, so the tests fetch the
 * renderer again after a switch.
 */
#include "ImageStage.h"

#include "extension/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "ui/ImageView.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Image views are centred at (120, 80).
class ImageViewTest : public ImageStage
{
protected:
    ImageView* place(ImageView* view)
    {
        view->setPosition(Vec2(120, 80));
        _scene->addChild(view);
        return view;
    }
    // The texture the renderer draws from, plain or nine-slice.
    static Texture2D* shownTexture(ImageView* view)
    {
        // The static casts are valid only for the matching mode, so the mode is asked first.
        if (view->isScale9Enabled())
        {
            SpriteBatchNode* batch = static_cast<extension::Scale9Sprite*>(view->getRenderer())->getBatchNode();
            // Without a batch node the result is null, so the caller's comparison fails instead of
            // the test crashing.
            return batch != nullptr ? batch->getTexture() : nullptr;
        }
        return static_cast<Sprite*>(view->getRenderer())->getTexture();
    }
};

TEST_F(ImageViewTest, TheSizeFollowsTheImageOrTheImageIsStretchedToIt)
{
    ImageView* view = place(ImageView::create("red.png"));
    EXPECT_EQ(view->getDescription(), "ImageView");
    EXPECT_EQ(view->getSize(), Size(64, 64));
    draw();
    // The image spans x 88 to 152 and y 48 to 112, so 30 from the centre is inside and 34 is
    // outside.
    EXPECT_EQ(pixel(120 - 30, 80 + 30), RED);
    EXPECT_EQ(pixel(120 - 34, 80), BLACK);

    view->setIgnoreSize(false);
    view->setSize(Size(128, 32));
    // Loaded after the size was fixed, to show that a new 64 x 64 image is stretched and does not
    // reset the size: 128 / 64 = 2 and 32 / 64 = 0.5.
    view->loadImage("green.png");
    EXPECT_EQ(view->getSize(), Size(128, 32));
    draw();
    EXPECT_FLOAT_EQ(view->getRenderer()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view->getRenderer()->getScaleY(), 0.5f);
    EXPECT_EQ(pixel(120 - 62, 80 - 14), GREEN);
    // The view is 32 high and ends at y = 96, so y = 98 is background.
    EXPECT_EQ(pixel(120, 80 + 18), BLACK);
}

TEST_F(ImageViewTest, AnEmptyNameChangesNothingNotEvenTheKind)
{
    ImageView* view = ImageView::create("green_frame.png", TextureResType::PLIST);
    // Passes another kind along with the empty name; the kind must stay PLIST, so the whole call
    // is ignored.
    view->loadImage("", TextureResType::LOCAL);
    EXPECT_EQ(view->getImageName(), "green_frame.png");
    EXPECT_EQ(view->getImageType(), TextureResType::PLIST);
    EXPECT_EQ(shownTexture(view), texture("sheet.png"));
}

TEST_F(ImageViewTest, NineSliceReloadsTheImageWithTheStoredInsets)
{
    ImageView* view = place(ImageView::create("yellow_frame.png", TextureResType::PLIST));
    // Set while the view is still plain. The insets are stored and reach the nine-slice node when
    // the mode changes.
    view->setCapInsets(Rect(8, 8, 48, 48));
    view->setScale9Enabled(true);
    auto* nine = dynamic_cast<extension::Scale9Sprite*>(view->getRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->getCapInsets().equals(Rect(8, 8, 48, 48)));
    EXPECT_EQ(shownTexture(view), texture("sheet.png"));
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->setIgnoreSize(true);
    // Ignore-size stays off for as long as nine-slice mode is on.
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());

    view->setSize(Size(160, 40));
    draw();
    // The nine-slice node takes the view's size as its preferred size.
    EXPECT_EQ(nine->getPreferredSize(), Size(160, 40));
    // The view spans x 40 to 200 and y 60 to 100. (42, 98) is 2 pixels inside two edges, so it
    // tests a corner piece, while the next sample tests the middle.
    EXPECT_EQ(pixel(120 - 78, 80 + 18), YELLOW);
    EXPECT_EQ(pixel(120, 80), YELLOW);

    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    // With ignore-size back on, the size is that of the frame again and the 160 x 40 is dropped.
    EXPECT_EQ(view->getSize(), Size(64, 64));
}

TEST_F(ImageViewTest, FlipsMirrorThroughTheSpriteOrAScaleOfMinusOne)
{
    for (bool scale9 : {false, true})
    {
        // Both rounds place their view at the same spot, so the first one has to go.
        _scene->removeAllChildren();
        ImageView* view = place(ImageView::create("halves.png"));
        view->setScale9Enabled(scale9);
        // Equal to the image's own size, so the samples 24 from the centre fall in the same halves
        // in both modes.
        view->setSize(Size(64, 64));
        view->setFlippedX(true);
        if (scale9)
            EXPECT_EQ(view->getRenderer()->getScaleX(), -1.0f);
        else
            EXPECT_TRUE(static_cast<Sprite*>(view->getRenderer())->isFlippedX());
        draw();
        // Unflipped, this side would be red.
        EXPECT_EQ(pixel(120 - 24, 80), BLUE) << "nine-slice " << scale9;
        EXPECT_EQ(pixel(120 + 24, 80), RED) << "nine-slice " << scale9;
    }
}

TEST_F(ImageViewTest, MissingArtShowsTheErrorImageAndUnknownKindsLoadNothing)
{
    const struct
    {
        const char* name;
        TextureResType type;
        bool scale9;
    } cases[] = {
        {"no_such_file.png", TextureResType::LOCAL, false},
        {"no_such_frame.png", TextureResType::PLIST, false},
        {"no_such_file.png", TextureResType::LOCAL, true},
        {"no_such_frame.png", TextureResType::PLIST, true},
    };
    for (const auto& c : cases)
    {
        ImageView* view = ImageView::create();
        // Chosen before the load, so that the missing name goes through the renderer under test.
        view->setScale9Enabled(c.scale9);
        view->loadImage(c.name, c.type);
        EXPECT_EQ(shownTexture(view), texture("error_texture.png")) << c.name << " nine-slice " << c.scale9;
    }

    ImageView* view = ImageView::create("red.png");
    // A kind the view does not know leaves the current image in place, unlike a missing file,
    // which brings up the error image.
    view->loadImage("green.png", static_cast<TextureResType>(7));
    EXPECT_EQ(shownTexture(view), texture("red.png"));
}

TEST_F(ImageViewTest, ACloneShowsTheSameImage)
{
    ImageView* view = ImageView::create("halves.png");
    view->setScale9Enabled(true);
    view->setCapInsets(Rect(4, 4, 56, 56));
    view->setSize(Size(80, 40));
    view->setFlippedY(true);
    // Halves the red channel only: the red half turns to (128, 0, 0) and the blue half keeps its
    // colour. A clone without the tint would differ in the red half.
    view->setColor(Color3B(128, 255, 255));
    auto* copy = static_cast<ImageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "ImageView");
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getImageName(), "halves.png");
    EXPECT_EQ(copy->getImageType(), TextureResType::LOCAL);
    EXPECT_TRUE(copy->getCapInsets().equals(Rect(4, 4, 56, 56)));
    EXPECT_EQ(copy->getSize(), Size(80, 40));
    // Neither view has a parent yet; this call adds both to the scene and draws them.
    expectSameDrawing(view, copy);

    // After both leave nine-slice mode, equal flags show that the clone took over the remembered
    // ignore-size value too.
    view->setScale9Enabled(false);
    copy->setScale9Enabled(false);
    EXPECT_EQ(copy->isIgnoreContentAdaptWithSize(), view->isIgnoreContentAdaptWithSize());
}

} // namespace
