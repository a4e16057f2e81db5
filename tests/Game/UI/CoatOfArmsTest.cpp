/*
 * Builds coats of arms from lists of frame names and checks which layers are drawn, where they
 * sit, how they are tinted and which touches they take. The first three tests pass layers, symbol
 * and colours straight to Build; the last two use createWithStyle, which takes the crest and
 * colours from the profile. Layers are identified by comparing each sprite with the known frames,
 * so the atlas has to be loaded first, as SetUp does. RefreshAppearance then updates the existing
 * sprites after the profile has changed.
 */
#include "Game/Kingdom/LandStage.h"

#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Progress/Profile.h"
#include "UI/CoatOfArms.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The two backgrounds and the shadow have roles of their own; the three crest layers are
// decorations, whose place relative to the shadow matters in the compact style.
const std::string kLeft = "background_01.png";
const std::string kRight = "background_02.png";
const std::string kShadow = "background_shadow.png";
const std::string kA = "crest_layer_01.png";
const std::string kB = "crest_layer_02.png";
const std::string kC = "crest_layer_03.png";

class CoatOfArmsTest : public LandStage
{
protected:
    void SetUp() override
    {
        LandStage::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/coatOfArms.plist");
    }

    static engine::Size frameSize(const std::string& name)
    {
        // The original size is that of the whole picture, before any trimming in the atlas.
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)->getOriginalSize();
    }

    // The frames drawn, in z order.
    static std::vector<std::string> drawn(const CoatOfArms* coat)
    {
        std::vector<std::string> names;
        // Each entry is the frame's name, "@" and the z order, such as "crest_layer_01.png@3". A
        // sprite that shows none of the six frames adds no entry, so it would show up as a missing
        // one.
        for (engine::Sprite* layer : coat->GetLayers())
            for (const std::string& name : {kLeft, kRight, kShadow, kA, kB, kC})
                if (layer->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)))
                    names.push_back(name + "@" + std::to_string(layer->getLocalZOrder()));
        return names;
    }
};

TEST_F(CoatOfArmsTest, TheCompactStyleKeepsOnlyTheDecorationRightAfterTheShadow)
{
    struct Case
    {
        std::vector<std::string> layers;
        int style;
        std::vector<std::string> expected;
    };
    // Style 1 is the compact one. In the first row it drops the second decoration after the
    // shadow, and in the third row the one before the shadow. A layer's z order is its place in
    // the given list, so a dropped layer leaves a gap: the right background stays at 2 though
    // nothing is drawn at 1. Style 0 keeps everything, and the last row shows that a list without
    // decorations is accepted.
    const Case cases[] = {
        {{kLeft, kRight, kShadow, kA, kB}, 1, {kLeft + "@0", kRight + "@1", kShadow + "@2", kA + "@3"}},
        {{kLeft, kRight, kShadow, kA, kB}, 0, {kLeft + "@0", kRight + "@1", kShadow + "@2", kA + "@3", kB + "@4"}},
        {{kLeft, kC, kRight, kShadow, kA}, 1, {kLeft + "@0", kRight + "@2", kShadow + "@3", kA + "@4"}},
        {{kLeft, kC, kRight, kShadow, kA}, 0, {kLeft + "@0", kC + "@1", kRight + "@2", kShadow + "@3", kA + "@4"}},
        {{kLeft, kRight, kShadow}, 3, {kLeft + "@0", kRight + "@1", kShadow + "@2"}},
    };
    for (const Case& c : cases)
    {
        // The number in the trace is the count of layers followed by the style: 5 layers in style
        // 1 give 51.
        SCOPED_TRACE(c.layers.size() * 10 + c.style);
        CoatOfArms* coat = CoatOfArms::create();
        ASSERT_NE(coat, nullptr);
        coat->Build(c.layers, "crest_02.png", engine::Color3B::WHITE, engine::Color3B::WHITE, c.style);
        EXPECT_EQ(drawn(coat), c.expected);
        // Only what is drawn makes the crest's size.
        engine::Size size;
        for (const std::string& entry : c.expected)
        {
            // Cuts the z order off again, so "background_01.png@0" gives back the frame's name.
            const engine::Size own = frameSize(entry.substr(0, entry.find('@')));
            size.width = std::max(size.width, own.width);
            size.height = std::max(size.height, own.height);
        }
        EXPECT_EQ(coat->getContentSize(), size);
        const engine::Vec2 centre(size.width / 2, size.height / 2);
        EXPECT_EQ(coat->GetRightBackground()->getPosition(), centre);
        // The left background is not exactly centred as the right one is: it sits 2 points further
        // right and is drawn 3 percent larger.
        EXPECT_EQ(coat->GetLeftBackground()->getPosition(), centre + engine::Vec2(2, 0));
        EXPECT_FLOAT_EQ(coat->GetLeftBackground()->getScale(), 1.03f);
        EXPECT_FLOAT_EQ(coat->GetShadow()->getScale(), 1.0f);
        ASSERT_NE(coat->GetSymbol(), nullptr);
        // With the shadow at 2 the symbol gets 1, the same z order as the right background in
        // these rows. It is therefore under the shadow and the decorations that follow it.
        EXPECT_EQ(coat->GetSymbol()->getLocalZOrder(), coat->GetShadow()->getLocalZOrder() - 1);
        EXPECT_EQ(coat->GetSymbol()->getPosition(), centre + engine::Vec2(-1, -2));
        EXPECT_FLOAT_EQ(coat->GetSymbol()->getScale(), 0.5f);
    }
}

TEST_F(CoatOfArmsTest, BuildingAgainLeavesOneSetOfLayersOneTouchAreaAndOneSymbol)
{
    CoatOfArms* coat = CoatOfArms::create();
    const std::vector<std::string> layers{kLeft, kRight, kShadow, kA};
    coat->Build(layers, "crest_01.png", engine::Color3B{10, 20, 30}, engine::Color3B{40, 50, 60}, 0);
    // The second build uses another symbol and other colours, so anything kept from the first one
    // would show in the checks below.
    coat->Build(layers, "crest_03.png", engine::Color3B{70, 80, 90}, engine::Color3B{1, 2, 3}, 0);
    // Four layers, the symbol and the touch area.
    EXPECT_EQ(coat->getChildrenCount(), 6u);
    EXPECT_EQ(coat->GetLayers().size(), 4u);
    EXPECT_TRUE(coat->GetSymbol()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("crest_03.png")));
    EXPECT_EQ(coat->GetLeftBackground()->getColor(), (engine::Color3B{70, 80, 90}));
    EXPECT_EQ(coat->GetRightBackground()->getColor(), (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(coat->GetShadow()->getColor(), engine::Color3B::WHITE) << "the shadow is never tinted";

    // The bounds hold the backgrounds and decorations, not the shadow, and always the origin.
    // (The pack's frames are not trimmed: each frame's rectangle is its whole picture.)
    engine::Rect bounds(0, 0, 0, 0);
    // Starting from an empty rectangle at the origin, the union grows to the largest width and the
    // largest height among the three frames, which need not come from the same frame.
    for (const std::string& name : {kLeft, kRight, kA})
        bounds = bounds.unionWithRect(engine::Rect(0, 0, frameSize(name).width, frameSize(name).height));
    EXPECT_EQ(coat->GetLayersBounds().size, bounds.size);
    EXPECT_EQ(coat->GetLayersBounds().origin, engine::Vec2::ZERO);
}

TEST_F(CoatOfArmsTest, TouchesCountInsideTheNinetyOneByNinetySixAreaAroundTheCentre)
{
    CoatOfArms* coat = CoatOfArms::create();
    coat->Build({kLeft, kRight, kShadow}, "", engine::Color3B::WHITE, engine::Color3B::WHITE, 1);
    const engine::Vec2 centre(coat->getContentSize().width / 2, coat->getContentSize().height / 2);
    EXPECT_EQ(coat->GetTouchBounds().size, engine::Size(91, 96));
    EXPECT_TRUE(coat->ContainsPoint(centre));
    // Half of 91 by 96 is 45.5 by 48, so an offset of (45, 47) is just inside, while 46 to the
    // right or 49 down is just outside.
    EXPECT_TRUE(coat->ContainsPoint(centre + engine::Vec2(45, 47)));
    EXPECT_FALSE(coat->ContainsPoint(centre + engine::Vec2(46, 0)));
    EXPECT_FALSE(coat->ContainsPoint(centre + engine::Vec2(0, -49)));

    // A coat that was never built must still answer both questions, with no hit and an empty size.
    CoatOfArms* empty = CoatOfArms::create();
    EXPECT_FALSE(empty->ContainsPoint(engine::Vec2::ZERO)) << "no touch area before a build";
    EXPECT_EQ(empty->GetTouchBounds().size, engine::Size::ZERO);
}

TEST_F(CoatOfArmsTest, ThePlayersCrestFollowsTheProfileOnEachRefresh)
{
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    ASSERT_FALSE(config->GetCrestDefinitions().empty());
    profile->CoatLeftColor = {200, 40, 40};
    // Out of range values are clamped for drawing: 300 becomes 255 and -5 becomes 0, instead of
    // wrapping round in a byte.
    profile->CoatRightColor = {300, -5, 128}; // hand-edited
    profile->CurrentCrest = &config->GetCrestDefinitions().begin()->second;
    // Creating it with a style also builds it from the profile, so the profile has to be filled in
    // first.
    CoatOfArms* coat = CoatOfArms::createWithStyle(1);
    ASSERT_NE(coat, nullptr);
    EXPECT_TRUE(coat->ShowsPlayerCrest());
    EXPECT_EQ(coat->GetLeftBackground()->getColor(), (engine::Color3B{200, 40, 40}));
    EXPECT_EQ(coat->GetRightBackground()->getColor(), (engine::Color3B{255, 0, 128}));
    EXPECT_TRUE(coat->GetSymbol()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(profile->CurrentCrest->msImageName)));

    profile->CoatLeftColor = {1, 2, 3};
    // The last definition is taken where the first was used before, so that the refresh has a new
    // picture to show.
    profile->CurrentCrest = &config->GetCrestDefinitions().rbegin()->second;
    // Kept to compare the pointers: a refresh has to change the picture of this sprite and not
    // replace it.
    engine::Sprite* symbol = coat->GetSymbol();
    coat->RefreshAppearance();
    EXPECT_EQ(coat->GetSymbol(), symbol) << "no rebuild";
    EXPECT_EQ(coat->GetLeftBackground()->getColor(), (engine::Color3B{1, 2, 3}));
    EXPECT_TRUE(coat->GetSymbol()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(profile->CurrentCrest->msImageName)));

    // A preview of another crest stays until the next refresh.
    coat->SetSymbol("crest_05.png");
    EXPECT_TRUE(coat->GetSymbol()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("crest_05.png")));

    // Without a crest chosen the middle stays empty.
    profile->CurrentCrest = nullptr;
    coat->RefreshAppearance();
    // The sprite stays and is only hidden, so GetSymbol can still be used and a later crest has a
    // sprite to go into.
    EXPECT_FALSE(coat->GetSymbol()->isVisible());
}

TEST_F(CoatOfArmsTest, AColourNeverChosenDrawsInTheDefaultCrestColour)
{
    const Config* config = Config::GetInstance();
    ASSERT_NE(config->mpDefaultCoatColor, nullptr);
    Profile* profile = Profile::GetInstance();
    // Black, {0, 0, 0}, counts as never chosen. Each side is decided on its own: the left one
    // takes the default while the right one keeps its colour.
    profile->CoatLeftColor = {0, 0, 0};
    profile->CoatRightColor = {40, 80, 170};
    CoatOfArms* coat = CoatOfArms::createWithStyle(1);
    ASSERT_NE(coat, nullptr);
    EXPECT_EQ(coat->GetLeftBackground()->getColor(), config->mpDefaultCoatColor->mColor);
    EXPECT_EQ(coat->GetRightBackground()->getColor(), (engine::Color3B{40, 80, 170}));
}

} // namespace
