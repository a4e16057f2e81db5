/*
 * Shows the farm year as a strip of season pictures, with a worker walking along it and a calendar
 * counting the moves left. InitFromRuleset turns season lengths into moves and passes them to
 * Reset, which rebuilds the strip, places the worker and lights the current season. From then on
 * AddMoves drives the worker, the calendar and the change of season. A segment's index in
 * mvSegments equals its season's index in mvTierIds and mvTierLengths, and miHighlighted holds the
 * index of the lit one. init must run first, because the strip's usable width comes from it.
 */
#include "BoardScene/FarmTimeFlowBar.h"

#include "Config/FarmParameters.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/OverlayShaderOpacityAction.h"
#include "Foundation/SamAnimNode.h"
#include "Rules/GameRuleset.h"
#include "UI/CustomShaderManager.h"
#include "UI/GUIHelper.h"
#include "UI/MathHelper.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/RotateTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const engine::Color3B kLabelColour(95, 84, 56);
const engine::Vec2 kWorkerOffset(-5.0f, -2.0f);
constexpr int kLabelStyle = 2;
// Seconds for each of the two curves a torn page flies along; its rotation lasts twice this, so
// both end together.
constexpr float kPageLeg = 0.25f;

// Gives null when the frame is not in the cache, so callers must check before using the result.
engine::Sprite* sprite(const std::string& name)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

engine::Label* numberLabel(int value)
{
    // Without the localisation manager there is no label, and the bar works on without the number.
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    if (texts == nullptr)
        return nullptr;
    engine::Label* label = texts->CreateLabel(std::to_string(value), kLabelStyle, engine::TextHAlignment::CENTER, 0);
    if (label != nullptr)
    {
        label->setColor(kLabelColour);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return label;
}

} // namespace

// The bar is autoreleased, so the caller has to add it to a parent or retain it to keep it.
FarmTimeFlowBar* FarmTimeFlowBar::create(float width)
{
    auto* bar = new FarmTimeFlowBar();
    if (!bar->init(width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// Builds the calendar and the worker only; the season segments need the year's lengths and wait
// for Reset. A missing picture or animation does not make it fail.
bool FarmTimeFlowBar::init(float width)
{
    if (!engine::Node::init())
        return false;
    mfWidth = width;
    setContentSize(engine::Size(width, kHeight));

    mpCalendar = sprite("farm_calendar_01.png");
    float calendarWidth = 0.0f;
    if (mpCalendar != nullptr)
    {
        // If the bar were 40 high and the calendar 60, the centre would be at min(20, 10) = 10,
        // which puts the calendar's top edge at 40, level with the bar's.
        const engine::Size& size = mpCalendar->getContentSize();
        calendarWidth = size.width;
        // A calendar taller than the bar hangs below it rather than past the screen's top.
        mpCalendar->setPosition(width - size.width / 2.0f, std::min(kHeight / 2.0f, kHeight - size.height / 2.0f));
        // The board scene shows it when the entry calendar has landed.
        mpCalendar->setVisible(false);
        addChild(mpCalendar, kCalendarZOrder);
        mpCalendarLabel = numberLabel(0);
        if (mpCalendarLabel != nullptr)
        {
            mpCalendarLabel->setPosition(size.width / 2.0f, size.height / 2.0f - 3.0f);
            mpCalendar->addChild(mpCalendarLabel, 1);
        }
    }
    // Moves are mapped onto this width only, so the strip ends where the calendar begins. Without
    // a calendar picture it is the whole bar.
    mfUsableWidth = width - calendarWidth;

    mpWorker = SamAnim::SamAnimNode::Create(
        engine::FileUtils::getInstance()->fullPathForFilename("Animations/stripe_farm_worker.sam"));
    if (mpWorker != nullptr)
    {
        // The corner anchor makes the worker's position its lower left corner. The animation is
        // held paused until a later PlaySection call.
        mpWorker->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        mpWorker->PlaySection("01", false);
        mpWorker->Pause();
        addChild(mpWorker, kWorkerZOrder);
    }
    return true;
}

engine::Node* FarmTimeFlowBar::GetCalendarNode() const
{
    return mpCalendar;
}

// Without farm parameters everything stays zero and empty, and Reset then produces a bar with no
// segments.
void FarmTimeFlowBar::InitFromRuleset(GameRuleset* ruleset)
{
    const FarmParameters* farm = ruleset != nullptr ? ruleset->GetFarmParams() : nullptr;
    std::vector<int> lengths;
    std::vector<int> indices;
    int multiplier = 0;
    int year = 0;
    if (farm != nullptr)
    {
        multiplier = farm->miMovesMultiplier;
        for (int season = 1; season <= 4; ++season)
        {
            const int count = farm->maiSeasonLengths[static_cast<std::size_t>(season - 1)];
            // An empty season is left out of both lists, so they stay parallel while the others
            // keep their own numbers. Multiplier 2 with lengths 5, 0, 4, 3 gives lengths 10, 8, 6
            // for seasons 1, 3, 4 and a year of 24 moves.
            if (count <= 0)
                continue;
            lengths.push_back(multiplier * count);
            indices.push_back(season);
            year += multiplier * count;
        }
    }
    // The -1 means no season is current yet; the AddMoves call that closes Reset works out the
    // season from the moves used.
    Reset(0, year, 0, 0, 0, multiplier, lengths, indices, -1);
}

// Starts the bar afresh, for a new year or from given progress. The three unnamed numbers are
// ignored, and zeros go to the base class in their place.
void FarmTimeFlowBar::Reset(int moves, int maxMoves, int, int, int, int movesMultiplier,
                            const std::vector<int>& seasonsLengths, const std::vector<int>& seasonsIndices,
                            int currentSeason)
{
    const std::vector<int>& mvSeasonsLengths = seasonsLengths;
    const std::vector<int>& mvSeasonIndeces = seasonsIndices;
    // The two lists are read by a common index, so their sizes must agree.
    ENGINE_ASSERT(mvSeasonsLengths.size() == mvSeasonIndeces.size());

    // Old segments are taken off the bar before the list forgets them; otherwise they would stay
    // on screen behind the new ones.
    for (engine::Sprite* segment : mvSegments)
        segment->removeFromParentAndCleanup(true);
    mvSegments.clear();
    // The new segments all start dark, whichever was lit before.
    miHighlighted = -1;
    // Must come before BuildSegments and the worker's placement, which read the limit, lengths and
    // moves used that it sets.
    TimeFlowBar::Reset(moves, maxMoves, 0, 0, 0, movesMultiplier, seasonsLengths, seasonsIndices, currentSeason);

    BuildSegments();
    if (mpWorker != nullptr)
    {
        // A walk still running would go on shifting the worker from its new place. With 720 points
        // for 24 moves, one move is 30 points, so after 6 moves the worker stands at x = 180 - 5 =
        // 175.
        mpWorker->stopAllActions();
        mpWorker->setPosition(engine::Vec2(PointsPerMove() * static_cast<float>(miMovesUsed), 0.0f) + kWorkerOffset);
    }
    // A season passed in is lit directly, because AddMoves leaves the strip alone when the season
    // it finds is already current.
    if (currentSeason != -1)
    {
        for (std::size_t i = 0; i < mvTierIds.size(); ++i)
            if (mvTierIds[i] == currentSeason)
            {
                HighlightSeasonSegment(static_cast<int>(i));
                break;
            }
    }
    // Zero moves tear no page and move nobody; the call refreshes the number and sets the season
    // if it differs from the current one.
    AddMoves(0, 0.0f);
}

float FarmTimeFlowBar::PointsPerMove() const
{
    // A year without moves gives zero rather than a division by zero.
    return miMovesLimit > 0 ? mfUsableWidth / static_cast<float>(miMovesLimit) : 0.0f;
}

// Creates one dark sprite per season, as wide as its share of the year. It only appends, so
// mvSegments must be empty on entry.
void FarmTimeFlowBar::BuildSegments()
{
    const std::size_t n = mvTierLengths.size();
    if (miMovesLimit <= 0 || n == 0)
        return;
    std::vector<double> exact(n);
    std::vector<int> widths(n);
    double exactSum = 0.0;
    long long whole = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        // A damaged snapshot may hold lengths past the year: no segment runs past the strip.
        exact[i] = std::fmax(0.0, std::fmin(static_cast<double>(mfUsableWidth),
                                            static_cast<double>(mfUsableWidth) * mvTierLengths[i] / miMovesLimit));
        widths[i] = static_cast<int>(exact[i]);
        exactSum += exact[i];
        whole += widths[i];
    }
    // Truncation shortens the strip, and this is the whole number of points lost. With 10 points
    // for lengths 1, 1, 2, the shares 2.5, 2.5, 5 become 2, 2, 5, so one point is lost and the
    // last segment is 6 wide, from 4 to 10.
    const int lost = static_cast<int>(exactSum - static_cast<double>(whole));

    engine::GLProgram* overlay =
        engine::GLProgramCache::getInstance()->getGLProgram(CustomShaderManager::kOverlayShader);
    float x = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const int r = i + 1 == n ? lost : 0;
        const float start = x;
        x += static_cast<float>(widths[i]);
        const int width = widths[i] + r;
        // The last segment takes the width lost to truncation, so the strip has no gap.
        engine::Sprite* segment =
            width > 0 && start < mfUsableWidth ? RenderSegment(mvTierIds[i], start, width) : nullptr;
        if (segment == nullptr)
        {
            // Keeps positions and segments in step; an empty node draws nothing.
            segment = engine::Sprite::create();
        }
        segment->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        segment->setPosition(start, 0.0f);
        segment->setTag(static_cast<int>(i));
        // Each segment gets its own program state, because the overlay's strength is stored there;
        // with a shared one, lighting one season would light them all.
        if (overlay != nullptr)
        {
            engine::GLProgramState* state = engine::GLProgramState::create(overlay);
            if (state != nullptr)
            {
                state->setUniformVec4("u_overlayColor", 0.0f, 0.0f, 0.0f, kDarkAlpha);
                segment->setGLProgramState(state);
            }
        }
        // Earlier seasons lie above later ones: four segments get the orders 4, 3, 2, 1.
        addChild(segment, static_cast<int>(n - i));
        mvSegments.push_back(segment);
    }
    // Later drawing starts from the screen's own state.
    engine::Director::getInstance()->setViewport();
}

// Composes the season's picture on a temporary node and renders that to one sprite. If the picture
// is missing, an empty strip is rendered. The caller copes with a null result.
engine::Sprite* FarmTimeFlowBar::RenderSegment(int season, float from, int width) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "farm_timebar_0%i.png", season);
    engine::Node* strip = engine::Node::create();
    strip->setContentSize(engine::Size(static_cast<float>(width), kHeight));
    strip->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // A picture as wide as the strip lies from the strip's origin. A narrower one is a single
    // cell: the segment repeats it a whole number of times, a little wider or narrower to fill
    // it, so that no cell is cut at a season's end or half hidden under the calendar.
    if (engine::Sprite* first = sprite(name))
    {
        const float pictureWidth = first->getContentSize().width;
        if (pictureWidth >= mfUsableWidth)
        {
            // Shifting the picture left by the segment's start shows the part that belongs there:
            // for a segment starting at 180, the picture's column 180 lies at its left edge.
            first->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            first->setPosition(-from, 0.0f);
            strip->addChild(first);
        }
        else if (pictureWidth >= 1.0f)
        {
            // A width of 100 with a picture 30 wide rounds to 3 cells of about 33.3 each. A width
            // of 10 would round to 0, so at least one cell is kept.
            const int cells = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / pictureWidth)));
            const float cellWidth = static_cast<float>(width) / static_cast<float>(cells);
            engine::Sprite* picture = first;
            // The sprite already loaded serves as the first cell. Each further cell needs a new
            // one, since a node can have only one parent.
            for (int cell = 0; cell < cells && picture != nullptr; ++cell, picture = sprite(name))
            {
                picture->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
                picture->setScaleX(cellWidth / pictureWidth);
                picture->setPosition(static_cast<float>(cell) * cellWidth, 0.0f);
                strip->addChild(picture);
            }
        }
    }
    return RenderNodeToSprite(strip);
}

void FarmTimeFlowBar::HighlightSeasonSegment(int position)
{
    // Reset sets miHighlighted to -1 when it replaces the segments; with an old index left there,
    // this test would refuse to light the new segment at that index.
    if (position == miHighlighted || position < 0 || position >= static_cast<int>(mvSegments.size()))
        return;
    // Lighting means fading the dark overlay to zero; the segment lit before fades back to dark
    // over the same time.
    mvSegments[static_cast<std::size_t>(position)]->runAction(
        OverlayShaderOpacityAction::create(kDarkAlpha, 0.0f, GetAnimationDuration()));
    if (miHighlighted >= 0 && miHighlighted < static_cast<int>(mvSegments.size()))
        mvSegments[static_cast<std::size_t>(miHighlighted)]->runAction(
            OverlayShaderOpacityAction::create(0.0f, kDarkAlpha, GetAnimationDuration()));
    miHighlighted = position;
}

// Advances the bar by a number of moves. A negative number walks the worker back without tearing a
// page. The second argument is ignored; the walk takes kAnimationDuration.
void FarmTimeFlowBar::AddMoves(int moves, float)
{
    if (moves >= 1)
    {
        // Torn off before the count changes, so the flying page carries the old number while the
        // calendar beneath gets the new one.
        TearOffCalendarPage();
        if (mpWorker != nullptr)
            mpWorker->PlaySection("02", false);
    }
    miMovesUsed += moves;
    if (moves != 0 && mpWorker != nullptr)
        mpWorker->runAction(engine::EaseSineInOut::create(engine::MoveBy::create(
            kAnimationDuration, engine::Vec2(PointsPerMove() * static_cast<float>(moves), 0.0f))));
    RefreshCalendarLabel();

    // A negative position means no season fits the moves used, and the current season and its
    // light stay as they are.
    const int position = FindSeasonPosition();
    if (position < 0)
        return;
    const int season = mvTierIds[static_cast<std::size_t>(position)];
    if (season == GetCurrentSeason())
        return;
    // Set before the event goes out, so a listener that asks for the current season gets the new
    // one.
    SetCurrentSeason(season);
    postEvent("MRWEventType::kMRWEventSeasonChanged", kMRWEventSeasonChanged);
    HighlightSeasonSegment(position);
}

void FarmTimeFlowBar::RefreshCalendarLabel()
{
    if (mpCalendarLabel != nullptr)
        mpCalendarLabel->setString(std::to_string(GetMovesLeft()));
}

void FarmTimeFlowBar::TearOffCalendarPage()
{
    if (mpCalendar == nullptr)
        return;
    engine::Sprite* page = sprite("farm_calendar_02.png");
    if (page == nullptr)
        return;
    const engine::Size& size = page->getContentSize();
    page->setPosition(mpCalendar->getPosition());
    // The page is a child of the bar, not of the calendar, so the calendar's pulse does not scale
    // it. One order higher puts it in front.
    addChild(page, mpCalendar->getLocalZOrder() + 1);
    if (engine::Label* label = numberLabel(GetMovesLeft()))
    {
        label->setPosition(size.width / 2.0f, size.height / 2.0f);
        page->addChild(label, 1);
    }

    const engine::Size& window = engine::Director::getInstance()->getWinSize();
    // The bar's position is in its parent's space, so the parent converts it; without a parent it
    // is taken as it is.
    const float barWorldY = getParent() != nullptr ? getParent()->convertToWorldSpace(getPosition()).y : getPositionY();
    const engine::Vec2 start = page->getPosition();
    // The goal lies beyond the window's right edge and below the bar, worked out in world space
    // and converted because the page moves in the bar's space. For a window 1000 wide and a page
    // 60 wide, x is 1070.
    const engine::Vec2 target =
        convertToNodeSpace(engine::Vec2(window.width + size.width + 10.0f, barWorldY - size.height - 5.0f));
    // Just right of the start but almost at the goal's height, so the page drops first and then
    // sweeps to the right.
    const engine::Vec2 middle(start.x + 10.0f, target.y + 10.0f);
    const std::array<engine::BezierConfig, 2> path = GetCurveControlPointsForThreePoints(start, middle, target);
    // The last step removes the page from the bar, so pages do not pile up with each move.
    page->runAction(engine::EaseSineIn::create(
        engine::Sequence::create(engine::BezierTo::create(kPageLeg, path[0]), engine::BezierTo::create(kPageLeg, path[1]),
                                 engine::RemoveSelf::create(true), nullptr)));
    page->runAction(engine::EaseSineIn::create(engine::RotateTo::create(2.0f * kPageLeg, 180.0f)));
}

void FarmTimeFlowBar::PulseCalendar()
{
    if (mpCalendar == nullptr)
        return;
    // The scale is read first so that the pulse returns to it, whatever it was. The number is
    // refreshed at the peak, when the calendar is 1.6 times its size.
    const float scale = mpCalendar->getScale();
    mpCalendar->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.6f * scale),
                                                   engine::CallFunc::create([this] { RefreshCalendarLabel(); }),
                                                   engine::ScaleTo::create(0.2f, scale), nullptr));
}

void FarmTimeFlowBar::OnPuzzlesCollected()
{
    // Switches the worker back from section "02", which AddMoves started, to the section init
    // began with.
    if (mpWorker != nullptr)
        mpWorker->PlaySection("01", false);
}
