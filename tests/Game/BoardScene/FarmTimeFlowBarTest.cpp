#include "BarStage.h"

#include "BoardScene/FarmTimeFlowBar.h"

#include "Config/FarmParameters.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Rules/GameRuleset.h"
#include "UI/CustomShaderManager.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/OpenGL.h"
#include "scene/Sprite.h"
#include "support/DirectorView.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class FarmTimeFlowBarTest : public BarStage
{
protected:
    FarmTimeFlowBar* bar(float width = 600.0f)
    {
        return onStage(dynamic_cast<FarmTimeFlowBar*>(TimeFlowBar::Create(1, width)));
    }

    // The overlay alpha the segment's own program state gives its draws.
    static float overlayAlpha(engine::Sprite* segment)
    {
        engine::GLProgramState* state = segment->getGLProgramState();
        state->apply(engine::Mat4());
        GLfloat colour[4] = {-1, -1, -1, -1};
        glGetUniformfv(state->getGLProgram()->getProgram(), state->getGLProgram()->getUniform("u_overlayColor")->location,
                       colour);
        return colour[3];
    }

    // The pages torn off the calendar, in the order torn.
    static std::vector<engine::Sprite*> pages(FarmTimeFlowBar* farm)
    {
        std::vector<engine::Sprite*> torn;
        for (engine::Node* child : farm->getChildren())
            if (child != farm->GetCalendarNode() &&
                child->getLocalZOrder() == FarmTimeFlowBar::kCalendarZOrder + 1)
                torn.push_back(static_cast<engine::Sprite*>(child));
        return torn;
    }
};

TEST_F(FarmTimeFlowBarTest, TheYearComesFromTheFarmRecordLeavingEmptySeasonsOut)
{
    GameRuleset ruleset(nullptr, 1);
    FarmParameters farm;
    farm.maiSeasonLengths = {{2, 0, 3, 1}};
    farm.miMovesMultiplier = 4;
    ruleset.mpFarmParams = &farm;
    FarmTimeFlowBar* year = bar();
    year->InitFromRuleset(&ruleset);
    EXPECT_EQ(year->GetSeasonsLengths(), (std::vector<int>{8, 12, 4}));
    EXPECT_EQ(year->GetSeasonsIndices(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(year->GetMaxMoves(), 24);
    EXPECT_EQ(year->GetMovesMultiplier(), 4);
    EXPECT_EQ(year->GetSegments().size(), 3u);
    ruleset.mpFarmParams = nullptr;

    // No record: no year, no segments, and the farmer waits at the start.
    FarmTimeFlowBar* none = bar();
    none->InitFromRuleset(&ruleset);
    EXPECT_EQ(none->GetMaxMoves(), 0);
    EXPECT_TRUE(none->GetSegments().empty());
    EXPECT_EQ(none->GetWorker()->getPosition(), engine::Vec2(-5, -2));
}

TEST_F(FarmTimeFlowBarTest, SegmentsFillTheStripWithoutGapAndStartDark)
{
    // The pack's calendar is 64 wide: the board's 600 leave 536 to the strip.
    FarmTimeFlowBar* farm = bar();
    ASSERT_FLOAT_EQ(farm->GetUsableWidth(), 536.0f);
    farm->Reset(0, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, -1);
    const auto& segments = farm->GetSegments();
    ASSERT_EQ(segments.size(), 3u);
    const float x[] = {0, 178, 446};
    const float width[] = {178, 268, 90};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(segments[i]->getPositionX(), x[i]);
        EXPECT_FLOAT_EQ(segments[i]->getContentSize().width, width[i]);
        EXPECT_EQ(segments[i]->getLocalZOrder(), static_cast<int>(3 - i));
        EXPECT_EQ(segments[i]->getTag(), static_cast<int>(i));
        ASSERT_EQ(segments[i]->getGLProgramState()->getGLProgram(),
                  engine::GLProgramCache::getInstance()->getGLProgram(CustomShaderManager::kOverlayShader));
        // A program state of its own.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(segments[i]->getGLProgramState(), segments[j]->getGLProgramState());
    }
    EXPECT_FLOAT_EQ(overlayAlpha(segments[1]), FarmTimeFlowBar::kDarkAlpha);
    EXPECT_FLOAT_EQ(overlayAlpha(segments[2]), FarmTimeFlowBar::kDarkAlpha);

    // The first season is lit over 0.2 s; its pixels are its picture's, the others darker.
    runFor(0.25f);
    EXPECT_FLOAT_EQ(overlayAlpha(segments[0]), 0.0f);
    farm->setPosition(0, 0);
    support::drawIntoView(mView, farm);
    const testsupport::Pixel dark = support::viewPixel(mView, 178 + 12, 20);

    // The pictures as they are, spring at the bottom, then summer and autumn.
    engine::Node* pictures = engine::Node::create();
    for (const char* name : {"farm_timebar_01.png", "farm_timebar_03.png", "farm_timebar_04.png"})
    {
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(name);
        picture->setAnchorPoint(engine::Vec2(0, 0));
        picture->setPosition(0, pictures->getChildrenCount() * 100.0f);
        pictures->addChild(picture);
    }
    pictures->retain();
    support::drawIntoView(mView, pictures);
    // The summer segment's first cell starts at 178, its picture's start.
    const testsupport::Pixel summer = support::viewPixel(mView, 12, 120);
    // A cell's edges: its picture's first and last three columns, which a stretched cell blends.
    std::vector<std::vector<testsupport::Pixel>> firstColumns(3), lastColumns(3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            firstColumns[row].push_back(support::viewPixel(mView, column, row * 100 + 20));
            lastColumns[row].push_back(support::viewPixel(mView, 63 - column, row * 100 + 20));
        }
    pictures->release();
    EXPECT_LT(dark.r + dark.g + dark.b, (summer.r + summer.g + summer.b) / 2);

    // Whole cells: each segment, lit, begins with its picture's first columns and ends with its
    // last, so that no cell is cut at a season's end or under the calendar. The farmer stands
    // clear of both ends.
    const auto among = [](const testsupport::Pixel& seen, const std::vector<testsupport::Pixel>& edge) {
        const auto within = [&](auto channel) {
            int low = 255, high = 0;
            for (const testsupport::Pixel& p : edge)
            {
                low = std::min(low, static_cast<int>(channel(p)));
                high = std::max(high, static_cast<int>(channel(p)));
            }
            return channel(seen) + 8 >= low && channel(seen) <= high + 8;
        };
        return within([](const testsupport::Pixel& p) { return p.r; }) &&
               within([](const testsupport::Pixel& p) { return p.g; }) &&
               within([](const testsupport::Pixel& p) { return p.b; });
    };
    struct Lit
    {
        int moves;
        int season;
    };
    const Lit lit[] = {{4, 1}, {10, 3}, {20, 4}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        farm->Reset(lit[i].moves, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, lit[i].season);
        runFor(0.25f);
        support::drawIntoView(mView, farm);
        const int from = static_cast<int>(x[i]);
        const int to = static_cast<int>(x[i] + width[i]);
        EXPECT_TRUE(among(support::viewPixel(mView, from + 1, 20), firstColumns[i])) << "its first cell starts whole";
        EXPECT_TRUE(among(support::viewPixel(mView, to - 2, 20), lastColumns[i])) << "its last cell ends whole";
    }
}

TEST_F(FarmTimeFlowBarTest, SeasonsChangeAsMovesAreSpentAndGivenBack)
{
    EventLog seasons({kMRWEventSeasonChanged});
    FarmTimeFlowBar* farm = bar();
    farm->Reset(0, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, -1);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1) << "the first season, inside Reset";
    EXPECT_EQ(farm->GetCurrentSeason(), 1);
    EXPECT_EQ(farm->GetHighlightedSegment(), 0);
    EXPECT_EQ(farm->GetCalendarLabel()->getString(), "24");
    EXPECT_EQ(seasons.seen[0].text, "MRWEventType::kMRWEventSeasonChanged");

    // Nothing moves, nothing is torn.
    farm->AddMoves(0, 0.1f);
    EXPECT_TRUE(pages(farm).empty());
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);

    // Into the second segment: one page torn, showing the number before the move.
    farm->SpendMoves(9, true);
    EXPECT_EQ(farm->GetCurrentSeason(), 3);
    EXPECT_EQ(farm->GetHighlightedSegment(), 1);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 2);
    ASSERT_EQ(pages(farm).size(), 1u);
    EXPECT_EQ(static_cast<engine::Label*>(pages(farm)[0]->getChildren().at(0))->getString(), "24");
    EXPECT_EQ(farm->GetCalendarLabel()->getString(), "15");
    EXPECT_EQ(farm->GetWorker()->GetCurrentSectionName(), "02");
    // The farm takes its own 0.2 s, whatever it is given.
    const float perMove = 600.0f - 64.0f;
    runFor(0.1f);
    EXPECT_LT(farm->GetWorker()->getPositionX(), perMove / 24 * 9 - 5 - 1);
    runFor(0.15f);
    EXPECT_NEAR(farm->GetWorker()->getPositionX(), perMove / 24 * 9 - 5, 0.01);
    // Half-way along its two legs, the page turns on its way off the screen.
    ASSERT_EQ(pages(farm).size(), 1u);
    EXPECT_GT(pages(farm)[0]->getRotation(), 0.0f);
    EXPECT_LT(pages(farm)[0]->getRotation(), 180.0f);
    EXPECT_LT(pages(farm)[0]->getPositionY(), farm->GetCalendarNode()->getPositionY()) << "it drops below the bar";

    // Two given back: the farmer walks left, nothing is torn, the first season comes back lit.
    runFor(0.6f);
    ASSERT_TRUE(pages(farm).empty()) << "the page has flown off";
    farm->AddMoves(-2, 0.0f);
    EXPECT_TRUE(pages(farm).empty());
    EXPECT_EQ(farm->GetCurrentSeason(), 1);
    EXPECT_EQ(farm->GetHighlightedSegment(), 0);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 3);
    runFor(0.25f);
    EXPECT_NEAR(farm->GetWorker()->getPositionX(), perMove / 24 * 7 - 5, 0.01);
    EXPECT_FLOAT_EQ(overlayAlpha(farm->GetSegments()[0]), 0.0f);
    EXPECT_FLOAT_EQ(overlayAlpha(farm->GetSegments()[1]), FarmTimeFlowBar::kDarkAlpha);

    // The last move keeps the last season and posts nothing.
    farm->AddMoves(16, 0.0f);
    EXPECT_EQ(farm->GetCurrentSeason(), 4);
    const int posted = seasons.count(kMRWEventSeasonChanged);
    farm->AddMoves(1, 0.0f);
    EXPECT_EQ(farm->GetMovesLeft(), 0);
    EXPECT_EQ(farm->GetCurrentSeason(), 4);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), posted);
    EXPECT_EQ(farm->GetCalendarLabel()->getString(), "0");

    // Collected pieces: the farmer's own section.
    farm->OnPuzzlesCollected();
    EXPECT_EQ(farm->GetWorker()->GetCurrentSectionName(), "01");
}

TEST_F(FarmTimeFlowBarTest, ARestoredBoardLightsItsSeasonWithoutPostingIt)
{
    FarmTimeFlowBar* farm = bar();
    farm->Reset(0, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, -1);
    EventLog seasons({kMRWEventSeasonChanged});
    farm->Reset(10, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, 3);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 0);
    EXPECT_EQ(farm->GetHighlightedSegment(), 1);
    EXPECT_EQ(farm->GetSegments().size(), 3u) << "the old segments are gone";
    EXPECT_EQ(farm->GetCalendarLabel()->getString(), "14");
    runFor(0.25f);
    EXPECT_FLOAT_EQ(overlayAlpha(farm->GetSegments()[1]), 0.0f);
    EXPECT_FLOAT_EQ(overlayAlpha(farm->GetSegments()[0]), FarmTimeFlowBar::kDarkAlpha);

    // A snapshot of an older make: its season is not among the indices, the moves decide.
    farm->Reset(20, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, 7);
    EXPECT_EQ(farm->GetCurrentSeason(), 4);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);
}

TEST_F(FarmTimeFlowBarTest, DamagedNumbersDrawNoSegmentPastTheStrip)
{
    FarmTimeFlowBar* farm = bar();
    farm->Reset(3, 10, 0, 0, 0, 1, {-5, 2000000000, 7}, {1, 2, 9}, -1);
    float right = 0;
    for (engine::Sprite* segment : farm->GetSegments())
        right = std::fmax(right, segment->getPositionX() + segment->getContentSize().width);
    EXPECT_LE(right, farm->GetUsableWidth() + 0.5f);
    EXPECT_EQ(farm->GetCurrentSeason(), 2);
}

TEST_F(FarmTimeFlowBarTest, ThePulseRefreshesTheCalendar)
{
    FarmTimeFlowBar* farm = bar();
    farm->Reset(0, 24, 0, 0, 0, 4, {8, 12, 4}, {1, 3, 4}, -1);
    farm->miMovesLimit = 30;
    farm->PulseCalendar();
    runFor(0.1f);
    EXPECT_GT(farm->GetCalendarNode()->getScale(), 1.0f);
    runFor(0.35f);
    EXPECT_FLOAT_EQ(farm->GetCalendarNode()->getScale(), 1.0f);
    EXPECT_EQ(farm->GetCalendarLabel()->getString(), "30");
}

using FarmTimeFlowBarDeathTest = FarmTimeFlowBarTest;

TEST_F(FarmTimeFlowBarDeathTest, MismatchedSeasonsStop)
{
    FarmTimeFlowBar* farm = bar();
    EXPECT_DEATH(farm->Reset(0, 10, 0, 0, 0, 1, {5, 5}, {1}, -1), "mvSeasonsLengths.size\\(\\) == mvSeasonIndeces.size\\(\\)");
}

} // namespace
