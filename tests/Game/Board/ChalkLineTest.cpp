/*
 * Drives the chalk line of a started board through point changes and checks the resulting sprites,
 * sounds and stars. The fixture starts a board in a chosen mode, hands out its emptied line and
 * records sound plays. The tests then add and remove points, and read back segment frames, cap
 * positions, star placement, dimming and the looping sound. The board scale is global state, so it
 * is put back after each test.
 */
#include "Game/BoardScene/BoardSceneStage.h"

#include "Board/Board.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Foundation/AudioManager.h"

#include "math/Mat4.h"
#include "math/Vec3.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/menu/MenuFakes.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class ChalkLineTest : public BoardSceneStage
{
protected:
    void SetUp() override
    {
        BoardSceneStage::SetUp();
        mSounds = menusupport::SoundRecorder::install();
    }
    void TearDown() override
    {
        // The scale is global and outlives the fixture. Without this reset, the seven-column scale
        // set in the first test would carry over into later tests.
        Puzzle::SetGlobalScaleForBoardSize(6);
        BoardSceneStage::TearDown();
        // The recorder's manager goes too: the board's sound tests make their own.
        AudioManager::Destroy();
    }

    // The chalk line of a started board of the mode, emptied.
    ChalkLine* lineOf(int mode)
    {
        BoardScene* scene = entered(villageBoard(mode));
        ChalkLine* line = scene->GetBoard()->mpChalkLine;
        EXPECT_NE(line, nullptr);
        line->Clear();
        return line;
    }
    // Frames cut from one sheet share a texture, so the rectangle is compared too; the texture
    // alone would not tell line_2.png from line_3.png if both came from the same sheet. A null
    // sprite or an unknown frame name gives false, not a crash.
    static bool shows(const engine::Sprite* sprite, const char* frameName)
    {
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        return sprite != nullptr && frame != nullptr && sprite->getTexture() == frame->getTexture() &&
               sprite->getSpriteFrame()->getRect().equals(frame->getRect());
    }
    // Whether the sprite's longer side, as drawn in its parent, runs parallel to `step`.
    static bool liesAlong(const engine::Sprite* sprite, const engine::Vec2& step)
    {
        // The longer side is taken from the unrotated content size, so art drawn upright and art
        // drawn lying down both work. Its centre line is then carried through the node's
        // transform, which brings in rotation and scale.
        const engine::Size& size = sprite->getContentSize();
        const bool wide = size.width >= size.height;
        const engine::Vec2 from = wide ? engine::Vec2(0.0f, size.height / 2.0f) : engine::Vec2(size.width / 2.0f, 0.0f);
        const engine::Vec2 to = wide ? engine::Vec2(size.width, size.height / 2.0f)
                                     : engine::Vec2(size.width / 2.0f, size.height);
        const engine::Mat4 transform = sprite->getNodeToParentTransform();
        engine::Vec3 a(from.x, from.y, 0.0f);
        engine::Vec3 b(to.x, to.y, 0.0f);
        transform.transformPoint(&a);
        transform.transformPoint(&b);
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float cross = dx * step.y - dy * step.x;
        // The cross product equals both lengths times the sine of the angle, so dividing out the
        // lengths leaves a tolerance of 0.001 on the sine, whatever the sprite's scale. Opposite
        // directions count as parallel. The strict comparison also rejects a sprite of zero size,
        // where both sides are 0.
        return std::fabs(cross) < 1e-3f * std::hypot(dx, dy) * std::hypot(step.x, step.y);
    }
    static engine::Sprite* tagged(const ChalkLine* line, int tag)
    {
        // Gives null when no child has the tag, which is how the tests check that a cap is absent.
        return dynamic_cast<engine::Sprite*>(line->GetBatch()->getChildByTag(tag));
    }

    // Installed anew for each test. Play counts are running totals, so an expected number covers
    // all the changes made so far in that test.
    menusupport::SoundRecorder* mSounds = nullptr;
};

TEST_F(ChalkLineTest, SegmentsAndCapsFollowThePoints)
{
    ChalkLine* line = lineOf(1);
    line->AddPoint(engine::Vec2(100.0f, 100.0f));
    EXPECT_NE(tagged(line, ChalkLine::kStartCapTag), nullptr);
    EXPECT_EQ(tagged(line, ChalkLine::kEndCapTag), nullptr);
    EXPECT_TRUE(line->GetSegments().empty());
    EXPECT_EQ(mSounds->plays(18), 0) << "one point makes no sound";

    // Exactly 110 points long: the long frame along the segment.
    line->AddPoint(engine::Vec2(210.0f, 100.0f));
    // Asserted, not just expected, because the next line indexes the first segment.
    ASSERT_EQ(line->GetSegments().size(), 1u);
    engine::Sprite* longSegment = line->GetSegments()[0];
    EXPECT_TRUE(shows(longSegment, "line_3.png"));
    EXPECT_FLOAT_EQ(longSegment->getRotation(), 0.0f);
    // A segment sits at the midpoint of its two points: (100 + 210) / 2 = 155.
    EXPECT_EQ(longSegment->getPosition(), engine::Vec2(155.0f, 100.0f));
    EXPECT_EQ(longSegment->getTag(), ChalkLine::kSegmentTag);
    EXPECT_EQ(mSounds->plays(18), 1);
    engine::Sprite* end = tagged(line, ChalkLine::kEndCapTag);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getPosition(), engine::Vec2(210.0f, 100.0f));
    EXPECT_TRUE(shows(end, "line_1.png"));

    // 109 points upwards: the short frame, turned across so that it lies along the step.
    line->AddPoint(engine::Vec2(210.0f, 209.0f));
    engine::Sprite* shortSegment = line->GetSegments()[1];
    EXPECT_TRUE(shows(shortSegment, "line_2.png"));
    // The upward step contributes -90 and the turn across the frame +90, which cancel to 0: this
    // picture is already taller than it is wide.
    EXPECT_NEAR(shortSegment->getRotation(), -90.0f + 90.0f, 1e-3f);
    EXPECT_TRUE(liesAlong(shortSegment, engine::Vec2(0.0f, 109.0f)));
    // The end cap is one sprite that gets moved, not replaced, so the pointer taken earlier stays
    // usable through the later additions and removals.
    EXPECT_EQ(tagged(line, ChalkLine::kEndCapTag), end);
    EXPECT_EQ(end->getPosition(), engine::Vec2(210.0f, 209.0f));

    // Diagonal steps, up and down, are drawn the way the chain goes.
    line->AddPoint(engine::Vec2(310.0f, 309.0f));
    line->AddPoint(engine::Vec2(410.0f, 209.0f));
    // Each diagonal step is about 141 points long, past the 110 at which the long frame is used.
    EXPECT_TRUE(shows(line->GetSegments()[2], "line_3.png"));
    EXPECT_TRUE(liesAlong(line->GetSegments()[2], engine::Vec2(100.0f, 100.0f)));
    EXPECT_TRUE(liesAlong(line->GetSegments()[3], engine::Vec2(100.0f, -100.0f)));
    // These two take the diagonals off again, so that the next removal takes off the vertical
    // step.
    line->RemoveLastPoint();
    line->RemoveLastPoint();

    line->RemoveLastPoint();
    EXPECT_EQ(line->GetSegments().size(), 1u);
    EXPECT_EQ(end->getPosition(), engine::Vec2(210.0f, 100.0f));
    // Each change since the second point plays once, removals included: four additions after the
    // first point and three removals make 7.
    EXPECT_EQ(mSounds->plays(18), 7);

    // Dashed lines, and the second dashed style's own end cap, on a board of seven columns.
    Puzzle::SetGlobalScaleForBoardSize(7);
    for (int style : {1, 2})
    {
        SCOPED_TRACE(style);
        line->Clear();
        line->meStyle = style;
        line->AddPoint(engine::Vec2(0.0f, 0.0f));
        line->AddPoint(engine::Vec2(50.0f, 0.0f));
        // Steps of 50 and 150 fall on either side of the length at which the frame changes, so one
        // line shows both dashed frames.
        line->AddPoint(engine::Vec2(200.0f, 0.0f));
        EXPECT_TRUE(shows(line->GetSegments()[0], "line_dashed_2.png"));
        EXPECT_TRUE(shows(line->GetSegments()[1], "line_dashed_3.png"));
        // The scale for seven columns is the rounded 0.857; an exact 6 / 7 would fall outside the
        // float comparison.
        EXPECT_FLOAT_EQ(line->GetSegments()[0]->getScale(), 0.857f);
        engine::Sprite* start = tagged(line, ChalkLine::kStartCapTag);
        EXPECT_TRUE(shows(start, "line_dashed_1.png"));
        EXPECT_FLOAT_EQ(start->getScale(), 1.5f * 0.857f);
        EXPECT_TRUE(shows(tagged(line, ChalkLine::kEndCapTag), style == 1 ? "line_dashed_1.png" : "line_dashed_4.png"));
    }
}

TEST_F(ChalkLineTest, StarsMarkEveryNthCountedPoint)
{
    ChalkLine* line = lineOf(1);
    line->SetStarSpacing(3);
    // A true flag leaves the point out of the count. Here 0, 100 and 300 are the first three
    // counted points, and 400, 500 and 600 the next three; were 200 counted, the stars would land
    // on 200 and 500.
    const std::vector<std::pair<float, bool>> points = {{0, false},   {100, false}, {200, true}, {300, false},
                                                        {400, false}, {500, false}, {600, false}};
    for (const auto& point : points)
        line->AddPoint(engine::Vec2(point.first, 50.0f), point.second);
    ASSERT_EQ(line->GetStars().size(), 2u);
    EXPECT_EQ(line->GetStars()[0]->getPosition(), engine::Vec2(300.0f, 50.0f)) << "the third counted point";
    EXPECT_EQ(line->GetStars()[1]->getPosition(), engine::Vec2(600.0f, 50.0f)) << "the sixth counted point";
    EXPECT_EQ(mSounds->plays(92), 2);
    EXPECT_GT(line->GetStars()[0]->getNumberOfRunningActions(), 0u) << "stars turn on the farm";
    const std::vector<engine::Vec2> world = line->GetStarWorldPositions();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(world[0], line->GetBatch()->convertToWorldSpace(engine::Vec2(300.0f, 50.0f)));
    EXPECT_EQ(world[1], line->GetBatch()->convertToWorldSpace(engine::Vec2(600.0f, 50.0f)));

    // Backing off the sixth counted point takes its star.
    line->RemoveLastPoint();
    EXPECT_EQ(line->GetStars().size(), 1u);
    line->SetStarSpacing(3);
    EXPECT_EQ(line->GetStars().size(), 1u) << "the same spacing changes nothing";
    line->SetStarSpacing(-1);
    EXPECT_TRUE(line->GetStars().empty());

    // One star however long the chain grows.
    line->Clear();
    line->miMaxStars = 1;
    line->SetStarSpacing(2);
    // Nine points at a spacing of 2 would earn four stars without the limit.
    for (int i = 0; i < 9; ++i)
        line->AddPoint(engine::Vec2(10.0f * static_cast<float>(i), 0.0f));
    EXPECT_EQ(line->GetStars().size(), 1u);

    // On the sea they stand still; a piece's picture is drawn from its own sheet, dimmed with
    // the rest of the line.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/puzzles.plist");
    ChalkLine* sea = lineOf(3);
    sea->msStarImage = "sea_puzzle_ship_01_small.png";
    // With a minimum of 3, the single point added below leaves the line too short, hence the
    // star's opacity of 100.
    sea->miMinLength = 3;
    sea->SetStarSpacing(1);
    sea->AddPoint(engine::Vec2::ZERO);
    ASSERT_EQ(sea->GetStars().size(), 1u);
    engine::Sprite* star = sea->GetStars()[0];
    EXPECT_EQ(star->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(shows(star, "sea_puzzle_ship_01_small.png"));
    EXPECT_EQ(star->getParent(), sea->GetLooseSprites());
    EXPECT_EQ(star->getOpacity(), 100);
    sea->Clear();
    EXPECT_TRUE(sea->GetLooseSprites()->getChildren().empty());
}

TEST_F(ChalkLineTest, AShortChainIsDrawnDarkUntilItIsLongEnough)
{
    ChalkLine* line = lineOf(2);
    line->miMinLength = 3;
    const auto allDimmed = [line](bool dimmed) {
        // Goes through segments and caps alike; one child with the wrong colour or opacity, or one
        // that is not a sprite, fails the check.
        for (engine::Node* child : line->GetBatch()->getChildren())
        {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            const engine::Color3B expected = dimmed ? engine::Color3B(10, 10, 10) : engine::Color3B::WHITE;
            if (sprite == nullptr || !(sprite->getColor() == expected) || sprite->getOpacity() != (dimmed ? 100 : 255))
                return false;
        }
        return true;
    };
    line->AddPoint(engine::Vec2(0.0f, 0.0f));
    line->AddPoint(engine::Vec2(80.0f, 0.0f));
    EXPECT_TRUE(line->IsDimmed());
    EXPECT_TRUE(allDimmed(true));
    // The minimum is inclusive: the third point is enough to restore full colour, also on the
    // sprites drawn earlier.
    line->AddPoint(engine::Vec2(160.0f, 0.0f));
    EXPECT_FALSE(line->IsDimmed());
    EXPECT_TRUE(allDimmed(false));

    // The ship sails the chain: the line shrinks from its start and goes with its last segment.
    line->RemoveFirstPoint();
    EXPECT_EQ(tagged(line, ChalkLine::kStartCapTag)->getPosition(), engine::Vec2(80.0f, 0.0f));
    EXPECT_EQ(line->GetSegments().size(), 1u);
    // Two points were left. Dropping one would leave a lone point with no segment, so the whole
    // line is emptied.
    line->RemoveFirstPoint();
    EXPECT_TRUE(line->GetPoints().empty());
    EXPECT_TRUE(line->GetBatch()->getChildren().empty()) << "caps included";
    // Removing from an empty line is harmless.
    line->RemoveFirstPoint();
    EXPECT_TRUE(line->GetBatch()->getChildren().empty());
}

TEST_F(ChalkLineTest, TheSeaScratchesInOneLoopWhileTheChainChanges)
{
    ChalkLine* line = lineOf(3);
    line->AddPoint(engine::Vec2(0.0f, 0.0f));
    line->AddPoint(engine::Vec2(50.0f, 0.0f));
    EXPECT_EQ(mSounds->plays(26), 1);
    EXPECT_TRUE(line->mbSoundRunning);
    runFor(0.3f);
    line->AddPoint(engine::Vec2(100.0f, 0.0f));
    runFor(0.3f);
    line->RemoveLastPoint();
    EXPECT_EQ(mSounds->plays(26), 1) << "the running loop goes on";
    EXPECT_EQ(mSounds->plays(18), 0);
    // This is 1.0 seconds after the loop began but 0.4 after the removal, so the loop still runs:
    // each change restarts the half-second wait. The next 0.2 brings it to 0.6 and past the limit.
    runFor(0.4f);
    EXPECT_TRUE(line->mbSoundRunning);
    runFor(0.2f);
    EXPECT_FALSE(line->mbSoundRunning) << "half a second after the last change";
    EXPECT_FALSE(mSounds->isLooping(26));
}

} // namespace
