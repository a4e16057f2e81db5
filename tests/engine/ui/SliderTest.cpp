#include "WidgetStage.h"

#include "extension/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/RunningScene.h"
#include "ui/Slider.h"

#include <string>
#include <vector>

using namespace engine;
using engine::ui::Slider;
using engine::ui::TextureResType;
using testsupport::Pixel;

namespace {

const std::string kDir = std::string(KV2_TEST_DATA_DIR) + "/ui/";
const std::string kBar = kDir + "slider_bar.png";           // 20 x 10 red
const std::string kProgress = kDir + "slider_progress.png"; // 20 x 10, left half green, right half blue
const std::string kBalls = kDir + "slider_balls.plist";     // 10 x 10 frames: white, yellow, grey

const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kWhite{255, 255, 255, 255};

class SliderProbe : public Slider
{
public:
    static SliderProbe* create() { return initAndAutorelease(new SliderProbe()); }

    Sprite* progressSprite() const { return static_cast<Sprite*>(_progressBarRenderer); }
    extension::Scale9Sprite* progressSlices() const
    {
        return static_cast<extension::Scale9Sprite*>(_progressBarRenderer);
    }
    Node* bar() const { return _barRenderer; }
    Node* ball() const { return _ballRenderer; }
    std::vector<Sprite*> ballLooks() const { return {_ballNormalRenderer, _ballPressedRenderer, _ballDisabledRenderer}; }
    float barLength() const { return _barLength; }
};

// The bar spans x 20..220 and y 70..90 of the stage; the ball starts at its left end.
class SliderTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBalls);
    }
    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        WidgetStage::TearDown();
    }

    SliderProbe* placeSlider(bool fitted = true)
    {
        SliderProbe* slider = SliderProbe::create();
        slider->loadBarImage(kBar);
        slider->loadProgressBarImage(kProgress);
        slider->loadBallImages("ball_normal.png", "ball_pressed.png", "ball_disabled.png", TextureResType::PLIST);
        slider->setIgnoreSize(false);
        slider->setSize(Size(200, 20));
        slider->setAnchorPoint(Vec2::ZERO);
        slider->setPosition(Vec2(20, 70));
        _scene->addChild(slider);
        if (fitted)
            support::stepFrame();
        return slider;
    }
};

TEST_F(SliderTest, PercentIsClampedAndPlacesBallAndCutsPlainProgress)
{
    SliderProbe* slider = placeSlider();
    ASSERT_FLOAT_EQ(slider->barLength(), 200.0f);
    const float progressScale = slider->progressSprite()->getScaleX();

    struct Case
    {
        int given, stored;
    };
    for (const Case& c : {Case{150, 100}, Case{-3, 0}, Case{50, 50}, Case{7, 7}})
    {
        SCOPED_TRACE(c.given);
        slider->setPercent(c.given);
        EXPECT_EQ(slider->getPercent(), c.stored);
        EXPECT_FLOAT_EQ(slider->ball()->getPosition().x, c.stored * 2.0f);
        EXPECT_FLOAT_EQ(slider->ball()->getPosition().y, 10.0f);
        // Cut: the texture rectangle narrows while the scale stays.
        EXPECT_FLOAT_EQ(slider->progressSprite()->getTextureRect().size.width, c.stored / 100.0f * 20.0f);
        EXPECT_FLOAT_EQ(slider->progressSprite()->getScaleX(), progressScale);
    }
}

TEST_F(SliderTest, ProgressShowsTheLeftPartOfItsImageUpToTheBall)
{
    SliderProbe* slider = placeSlider();

    slider->setPercent(50);
    EXPECT_EQ(drawAndRead(60, 80), kGreen);  // 20 % of the bar
    EXPECT_EQ(drawAndRead(100, 80), kGreen); // 40 %: a squeezed image would show its blue half here
    EXPECT_EQ(drawAndRead(120, 80), kWhite); // the ball
    EXPECT_EQ(drawAndRead(170, 80), kRed);   // the bar after the ball

    slider->setPercent(100);
    EXPECT_EQ(drawAndRead(100, 80), kGreen);
    EXPECT_EQ(drawAndRead(170, 80), kBlue);
}

TEST_F(SliderTest, NineSliceProgressTakesTheBallDistanceAsPreferredWidth)
{
    SliderProbe* slider = placeSlider();
    slider->setScale9Enabled(true);
    support::stepFrame();

    slider->setPercent(30);

    EXPECT_FLOAT_EQ(slider->progressSlices()->getPreferredSize().width, 60.0f);
    EXPECT_FLOAT_EQ(slider->progressSlices()->getPreferredSize().height, 20.0f);
    EXPECT_EQ(drawAndRead(23, 80), kGreen); // the left cap
    EXPECT_EQ(drawAndRead(90, 80), kRed);   // past the progress and the ball
}

TEST_F(SliderTest, OnlyTheBallTakesTouches)
{
    SliderProbe* slider = placeSlider();
    slider->setPercent(10); // ball at x 40
    int events = 0;
    slider->addEventListener([&](Ref*, Slider::EventType) { ++events; });

    touchBegan(150, 80);
    touchMoved(180, 80);
    touchEnded(180, 80);

    EXPECT_EQ(slider->getPercent(), 10);
    EXPECT_EQ(events, 0);
}

TEST_F(SliderTest, DragFromTheBallSetsTruncatedClampedPercentOnEveryMove)
{
    SliderProbe* slider = placeSlider();
    std::vector<int> seen;
    slider->addEventListener([&](Ref* sender, Slider::EventType type) {
        EXPECT_EQ(sender, slider);
        EXPECT_EQ(type, Slider::EventType::PERCENT_CHANGED);
        seen.push_back(slider->getPercent());
    });

    touchBegan(22, 80); // on the ball at the left end
    touchMoved(119.9f, 80);
    touchMoved(119.9f, 80);
    touchMoved(400, 150); // beyond the bar, off it vertically
    touchMoved(-30, 80);
    touchEnded(-30, 80);

    EXPECT_EQ(seen, (std::vector<int>{1, 49, 49, 100, 0}));
}

class OrderRecorder : public Ref
{
public:
    void onPercent(Ref*, Slider::EventType) { order += "selector "; }
    std::string order;
};

TEST_F(SliderTest, SelectorRunsBeforeCallback)
{
    SliderProbe* slider = placeSlider();
    OrderRecorder recorder;
    slider->addEventListener(&recorder, static_cast<Slider::EventSelector>(&OrderRecorder::onPercent));
    slider->addEventListener([&](Ref*, Slider::EventType) { recorder.order += "callback "; });

    touchBegan(20, 80);

    EXPECT_EQ(recorder.order, "selector callback ");
}

TEST_F(SliderTest, UnfittedBarIgnoresTouchesForThePercent)
{
    SliderProbe* slider = placeSlider(false);
    slider->setPercent(40);
    int events = 0;
    slider->addEventListener([&](Ref*, Slider::EventType) { ++events; });

    touchBegan(20, 80); // the ball still sits at the left end
    touchMoved(100, 80);

    EXPECT_EQ(slider->barLength(), 0.0f);
    EXPECT_EQ(slider->getPercent(), 40);
    EXPECT_EQ(events, 0);
}

TEST_F(SliderTest, NineSliceModeSwitchesIgnoreSizeOffAndRestoresIt)
{
    Slider* slider = Slider::create();
    ASSERT_TRUE(slider->isIgnoreContentAdaptWithSize());

    slider->setScale9Enabled(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->setIgnoreSize(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());

    slider->setScale9Enabled(false);
    EXPECT_TRUE(slider->isIgnoreContentAdaptWithSize());
}

TEST_F(SliderTest, PlainBarWithoutImageKeepsScaleOneAndIsNotCentred)
{
    for (const bool ignoreSize : {false, true})
    {
        SCOPED_TRACE(ignoreSize ? "ignoring size" : "own size");
        SliderProbe* slider = SliderProbe::create();
        slider->setIgnoreSize(ignoreSize);
        slider->setSize(Size(100, 20));
        slider->bar()->setPosition(Vec2(3, 4));
        _scene->addChild(slider);

        support::stepFrame();

        EXPECT_FLOAT_EQ(slider->bar()->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(slider->bar()->getScaleY(), 1.0f);
        // Ignoring size, the empty bar is centred in an empty widget.
        EXPECT_EQ(slider->bar()->getPosition(), ignoreSize ? Vec2::ZERO : Vec2(3, 4));
        // No image to divide by: the progress keeps scale 1 either way.
        EXPECT_FLOAT_EQ(slider->progressSprite()->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(slider->progressSprite()->getScaleY(), 1.0f);
    }
}

TEST_F(SliderTest, ExactlyOneBallLookIsVisiblePerState)
{
    SliderProbe* slider = placeSlider();
    struct Case
    {
        const char* state;
        bool bright, highlighted;
        int visible;
    };
    for (const Case& c : {Case{"pressed", true, true, 1}, Case{"normal", true, false, 0},
                          Case{"disabled", false, false, 2}})
    {
        SCOPED_TRACE(c.state);
        slider->setBright(c.bright);
        slider->setHighlighted(c.highlighted);
        const std::vector<Sprite*> looks = slider->ballLooks();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(looks[i]->isVisible(), i == c.visible) << "look " << i;
    }
}

TEST_F(SliderTest, EmptyNamesAndUnknownKindsLoadNothing)
{
    SliderProbe* slider = SliderProbe::create();
    slider->loadBarImage(kBar, static_cast<TextureResType>(2));
    slider->loadBallNormalImage("ball_normal.png", static_cast<TextureResType>(-1));
    EXPECT_EQ(slider->bar()->getContentSize(), Size::ZERO);
    EXPECT_EQ(slider->ballLooks()[0]->getContentSize(), Size::ZERO);

    slider->loadBarImage(kBar);
    slider->loadBarImage("");
    slider->loadProgressBarImage("");
    EXPECT_EQ(slider->bar()->getContentSize(), Size(20, 10));
    EXPECT_EQ(slider->getSize(), Size(20, 10));
    EXPECT_EQ(slider->progressSprite()->getContentSize(), Size::ZERO);
}

TEST_F(SliderTest, CloneKeepsImagesModePercentAndCallback)
{
    SliderProbe* slider = placeSlider();
    slider->setScale9Enabled(true);
    slider->setPercent(25);
    int events = 0;
    slider->addEventListener([&](Ref*, Slider::EventType) { ++events; });

    auto* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "Slider");
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 25);
    EXPECT_EQ(copy->getSize(), Size(200, 20));

    copy->setPosition(Vec2(20, 20));
    _scene->addChild(copy);
    support::stepFrame();
    touchBegan(70, 30); // the copy's ball at 25 %
    EXPECT_EQ(events, 1);
}

} // namespace
