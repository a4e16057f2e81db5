/*
 * Applies small JSON layouts to nodes and particle systems and checks which properties are set,
 * which fall back to zero and which are left alone. Each test parses a literal with parse(),
 * passes it to one of the Apply functions and reads the target back. Plain nodes need no graphics
 * context, so they use a light fixture that only tracks ownership, while particle systems get one
 * that opens a view first and takes the GL objects down in order.
 */
#include "Foundation/JsonLayout.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Node.h"
#include "scene/ParticleSystemQuad.h"

#include "support/DirectorView.h"

#include <gtest/gtest.h>

#include <string>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// A parse error is reported with EXPECT because ASSERT can't be used in a function that returns a
// value. The test therefore goes on after a bad literal.
rapidjson::Document parse(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

class JsonLayoutTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Node* node : mvNodes)
            node->release();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Each call makes a separate node and holds a reference besides the pool's, so the node lives
    // until TearDown gives up both.
    Node* node()
    {
        Node* created = Node::create();
        created->retain();
        mvNodes.push_back(created);
        return created;
    }

    std::vector<Node*> mvNodes;
};

} // namespace

TEST_F(JsonLayoutTest, ContentSizeIsDividedByTheScaleUnlessTheScaleIsZero)
{
    struct Case
    {
        std::string json;
        Size size;
        Vec2 scale;
    };
    // The width is divided by both scales and the height by scaleY alone, leaving out a scale of
    // zero: 100 / 4 / 0.5 = 50 and 50 / 0.5 = 100 in the second row. A scale that is missing or
    // isn't a number, such as "2" in quotes, counts as 0 and is written to the node as 0.
    const Case cases[] = {
        {R"({"scaleX":2,"scaleY":2,"width":100,"height":50})", {25, 25}, {2, 2}},
        {R"({"scaleX":4,"scaleY":0.5,"width":100,"height":50})", {50, 100}, {4, 0.5f}},
        {R"({"width":100,"height":50})", {100, 50}, {0, 0}},
        {R"({"scaleX":0,"scaleY":2,"width":100,"height":50})", {50, 25}, {0, 2}},
        {R"({"scaleX":4,"scaleY":0,"width":100,"height":50})", {25, 50}, {4, 0}},
        {R"({"scaleX":"2","scaleY":2,"width":100,"height":50})", {50, 25}, {0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        Node* target = node();
        ApplyNodePropertiesFromJson(target, parse(c.json));
        EXPECT_FLOAT_EQ(target->getContentSize().width, c.size.width);
        EXPECT_FLOAT_EQ(target->getContentSize().height, c.size.height);
        EXPECT_FLOAT_EQ(target->getScaleX(), c.scale.x);
        EXPECT_FLOAT_EQ(target->getScaleY(), c.scale.y);
    }
}

TEST_F(JsonLayoutTest, RotationWinsOverTheSkewsAndDepthBecomesTheZOrder)
{
    Node* rotated = node();
    ApplyNodePropertiesFromJson(rotated, parse(R"({"depth":-3,"x":10,"y":20.5,"rotation":30,"skewX":5,"skewY":6})"));
    EXPECT_EQ(rotated->getLocalZOrder(), -3);
    EXPECT_EQ(rotated->getPosition(), Vec2(10, 20.5f));
    // The one rotation value ends up in both skews, and the 5 and 6 of the layout are ignored.
    EXPECT_FLOAT_EQ(rotated->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(rotated->getRotationSkewY(), 30);

    Node* skewed = node();
    // Starts from a depth other than zero to show that a layout without "depth" resets it to 0.
    // The position likewise reads the non-numeric x as 0.
    skewed->setLocalZOrder(9);
    ApplyNodePropertiesFromJson(skewed, parse(R"({"skewX":5,"skewY":6,"x":true})"));
    EXPECT_EQ(skewed->getLocalZOrder(), 0);
    EXPECT_EQ(skewed->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(skewed->getRotationSkewX(), 5);
    EXPECT_FLOAT_EQ(skewed->getRotationSkewY(), 6);
}

TEST_F(JsonLayoutTest, OnlyTheAnchorVariantSetsTheAnchor)
{
    const rapidjson::Document layout = parse(R"({"anchorX":0.25,"anchorY":1})");
    Node* plain = node();
    // Differs from the layout's anchor on both axes, so any write to it would show.
    plain->setAnchorPoint(0.5f, 0.5f);
    ApplyNodePropertiesFromJson(plain, layout);
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Node* anchored = node();
    ApplyNodePropertiesWithAnchorFromJson(anchored, layout);
    EXPECT_EQ(anchored->getAnchorPoint(), Vec2(0.25f, 1));
}

using JsonLayoutDeathTest = JsonLayoutTest;

TEST_F(JsonLayoutDeathTest, DepthThatIsNoIntegerStops)
{
    // A fraction, a string and 2^32, which is too large for a 32-bit integer. Unlike x or the
    // scales, a depth of the wrong kind isn't read as 0 but ends the process.
    for (const char* json : {R"({"depth":1.5})", R"({"depth":"3"})", R"({"depth":4294967296})"})
    {
        SCOPED_TRACE(json);
        const rapidjson::Document layout = parse(json);
        // The statement runs only in the child process, so the node made here never enters this
        // process's list.
        EXPECT_DEATH(ApplyNodePropertiesFromJson(node(), layout), "depth");
    }
}

// Particle systems need a GL context from their creation on.
class JsonParticleLayoutTest : public ::testing::Test
{
protected:
    // The cached GL state may describe an earlier context, so it is dropped before the new view
    // opens. The particle system comes last because it needs that view's context.
    void SetUp() override
    {
        engine::GL::invalidateStateCache();
        mpView = support::openDirectorView(16, 16);
        ASSERT_NE(mpView, nullptr);
        mpParticle = engine::ParticleSystemQuad::create();
        ASSERT_NE(mpParticle, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the pool frees the particle system first, then the program caches go,
        // and the view is released last so that the GL objects are deleted while their context
        // still exists.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::GL::invalidateStateCache();
        // TearDown also runs when an ASSERT in SetUp has failed, so there may be no view to
        // release.
        if (mpView != nullptr)
            mpView->release();
    }

    engine::ENEAGLView* mpView = nullptr; // retained
    engine::ParticleSystemQuad* mpParticle = nullptr; // autoreleased
};

TEST_F(JsonParticleLayoutTest, AnchorOnlyWithAnchorXAndTheSizeUnscaled)
{
    mpParticle->setAnchorPoint(0.5f, 0.5f);
    // The layout has anchorY but no anchorX, so the anchor stays at (0.5, 0.5). The size stays 100
    // by 50 in spite of the scales 2 and 4, unlike for plain nodes.
    ApplyParticlePropertiesFromJson(
        mpParticle, parse(R"({"depth":2,"x":3,"y":4,"skewX":7,"skewY":8,"scaleX":2,"scaleY":4,"width":100,"height":50,"anchorY":1})"));
    EXPECT_EQ(mpParticle->getLocalZOrder(), 2);
    EXPECT_EQ(mpParticle->getPosition(), Vec2(3, 4));
    EXPECT_EQ(mpParticle->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(mpParticle->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(mpParticle->getContentSize().height, 50);
    EXPECT_FLOAT_EQ(mpParticle->getRotationSkewX(), 7);
    EXPECT_FLOAT_EQ(mpParticle->getRotationSkewY(), 8);
    EXPECT_FLOAT_EQ(mpParticle->getScaleX(), 2);
    EXPECT_FLOAT_EQ(mpParticle->getScaleY(), 4);

    // With anchorX present both axes are written, and the missing anchorY counts as 0, so the
    // anchor goes from (0.5, 0.5) to (0, 0).
    ApplyParticlePropertiesFromJson(mpParticle, parse(R"({"anchorX":0,"rotation":45})"));
    EXPECT_EQ(mpParticle->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(mpParticle->getRotation(), 45);
}
