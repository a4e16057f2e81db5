/*
 * Drives single board pieces through creation, touch, looks, obstacle turns, kind changes and
 * removal, and checks the result on the piece's node tree and public fields. The fixture adds the
 * app's board binding to a shared stage, plus helpers that read a node's shader program and record
 * events. Most tests make a piece from a kind id, call a method or two and read back Z orders,
 * scales, sections, pictures or action tags. Loose pieces are enough for plain state, while tests
 * that depend on the board or on positions put the piece on it. Some settings, such as the global
 * piece scale, are static and act on pieces made afterwards, so they come before creation.
 */
#include "PieceStage.h"

#include "App/BoardWiring.h"
#include "Board/Puzzle.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Rules/GameRuleset.h"

#include "Progress/Profile.h"
#include "actions/FiniteTimeAction.h"

#include "platform/MessageBox.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using engine::Vec2;
using SamAnim::SamAnimNode;
using testsupport::BoardContent;

namespace {

class PuzzleTest : public PieceStage
{
protected:
    void SetUp() override
    {
        PieceStage::SetUp();
        // The seasonal pictures follow the running bar through the app's binding.
        BoardWiring::Connect();
    }
    // Gives null for a node without a program state, so a comparison with an expected program
    // fails as a normal test failure instead of crashing.
    engine::GLProgram* ProgramOf(engine::Node* node) const
    {
        return node->getGLProgramState() != nullptr ? node->getGLProgramState()->getGLProgram() : nullptr;
    }
    // Stands for the normal, undimmed look in the comparisons below.
    engine::GLProgram* Plain() const { return Program(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP); }

    // Every event of `type` while the recorder lives.
    struct Events
    {
        // The lambda captures this and the listener is registered by address, so a recorder must
        // stay where it was built and must not be copied. An event with another payload is stored
        // as null, which keeps the size of the list equal to the number of events received.
        explicit Events(int type) : mType(type), mListener([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            const auto* data = dynamic_cast<const MRWEventData<Puzzle*>*>(event.GetData());
            pieces.push_back(data != nullptr ? data->GetValue() : nullptr);
            return false;
        })
        {
            registerForEvent(&mListener, mType);
        }
        // Unregistering in the destructor body happens while the listener member is still alive,
        // so no registration is left pointing at a dead object.
        ~Events() { unregisterFromEvent(&mListener, mType); }
        int mType;
        // Declared before the listener whose callback fills it, so it is built earlier and
        // destroyed later than that listener.
        std::vector<Puzzle*> pieces;
        MRWEventListenerFunctional mListener;
    };
};

TEST_F(PuzzleTest, CreationBuildsTheContainerCounterAndAVisualStandingOnTheCellFloor)
{
    Puzzle* piece = Puzzle::create(Kind(BoardContent::kWheat));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kWheat);
    EXPECT_FLOAT_EQ(piece->getContentSize().width, 100);

    engine::Node* container = piece->GetContainer();
    ASSERT_EQ(container->getParent(), piece);
    EXPECT_FLOAT_EQ(container->getContentSize().height, 100);
    EXPECT_EQ(container->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(container->getPosition(), Vec2(50, 50));
    EXPECT_FLOAT_EQ(container->getScale(), 1.0f);

    SamAnimNode* counter = piece->GetCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getParent(), container);
    EXPECT_EQ(counter->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(counter->getScale(), 0.8f);
    EXPECT_FALSE(counter->isVisible());
    // The counter's 60 x 50 picture is 48 x 40 at scale 0.8, so the expected position is (76, 20):
    // half the scaled size in from the right and bottom edges of the cell.
    EXPECT_FLOAT_EQ(counter->getPositionX(), 100 - 0.8f * 60 / 2);
    EXPECT_FLOAT_EQ(counter->getPositionY(), 0.8f * 50 / 2);

    engine::Node* visual = piece->GetVisual();
    ASSERT_EQ(visual->getParent(), container);
    EXPECT_EQ(visual->getLocalZOrder(), 1);
    EXPECT_EQ(visual->getPosition(), Vec2(50, 30)); // 80 x 60: its bottom on the cell's
    // With the picture 60 high and centred at Y 30, the bottom is 30 - 30 = 0. A picture of
    // another height needs another Y to keep standing on the floor.
    EXPECT_FLOAT_EQ(visual->getPositionY() - visual->getContentSize().height / 2, 0);

    // The larger board side sets one scale for every piece made afterwards; past 7 the pieces
    // shrink with the cells that close up to keep the grid in its frame.
    const struct
    {
        int side;
        // The value for 7 is the literal 0.857, not 6 / 7 = 0.857142..., which the float
        // comparison would reject. Side 9 does expect the exact quotient.
        float scale;
    } sides[] = {{6, 1.0f}, {7, 0.857f}, {8, 0.75f}, {9, 6.0f / 9.0f}, {5, 1.0f}};
    for (const auto& side : sides)
    {
        // The scale outlives the loop because it is static. The last row, 5, follows 9 to show
        // that a small board returns to full size, and it leaves the shared scale at 1.
        Puzzle::SetGlobalScaleForBoardSize(side.side);
        Puzzle* scaled = Puzzle::create(Kind(BoardContent::kWheat));
        EXPECT_FLOAT_EQ(scaled->GetContainer()->getScale(), side.scale) << side.side;
    }
}

TEST_F(PuzzleTest, TouchRadiusFollowsTheSelectionStateAndHitsAroundTheUnscaledCentre)
{
    // Has to come before the piece is made, since creation is when the container takes the global
    // scale.
    Puzzle::SetGlobalScaleForBoardSize(7);
    Puzzle* piece = OnBoard(BoardContent::kWheat, Vec2(150, 200)); // anchor (0.5, 0): centre (150, 250)
    const struct
    {
        int state;
        // Half the 100 point cell, times the global scale, times a factor for the state: 50 *
        // 0.857 * 0.85 is about 36.4 for states 0, 1 and 5, and 50 * 0.857 * 0.6 is about 25.7 for
        // states 2 and 3.
        float radius;
    } states[] = {{0, 50 * 0.857f * 0.85f}, {1, 50 * 0.857f * 0.85f}, {2, 50 * 0.857f * 0.6f},
                  {3, 50 * 0.857f * 0.6f},  {5, 50 * 0.857f * 0.85f}, {4, 0.0f}};
    for (const auto& state : states)
    {
        piece->miSelectionState = state.state;
        EXPECT_FLOAT_EQ(piece->GetTouchRadius(), state.radius) << state.state;
    }
    piece->miSelectionState = 0;
    const float radius = piece->GetTouchRadius();
    EXPECT_TRUE(piece->ContainsTouchPoint(Vec2(150, 250)));
    // The probes lie 0.01 inside and 0.01 outside the radius, so rounding in the distance cannot
    // decide the result.
    EXPECT_TRUE(piece->ContainsTouchPoint(Vec2(150 + radius - 0.01f, 250)));
    EXPECT_FALSE(piece->ContainsTouchPoint(Vec2(150, 250 + radius + 0.01f)));
    // The piece's own scale counts in the radius but does not move the centre.
    piece->setScale(2.0f);
    // The probe is about 54.6 points above the centre. That is beyond the unscaled reach of 36.4,
    // so it can only hit because the piece's scale widens the radius.
    EXPECT_TRUE(piece->ContainsTouchPoint(Vec2(150, 250 + radius * 1.5f)));
    // Dimmed: nothing hits, not even the centre.
    piece->miSelectionState = 4;
    // The distance here is 0 and so is the radius, so a plain "distance <= radius" would count as
    // a hit. A dimmed piece must be refused even in that case.
    EXPECT_FALSE(piece->ContainsTouchPoint(Vec2(150, 250)));
}

TEST_F(PuzzleTest, VariantNamesNeedARunningTimeBarAndACachedOrAnimatedPicture)
{
    // No bar is running yet, so the name comes back unchanged even with the flag set to true.
    EXPECT_EQ(Puzzle::GetSeasonalImageName("seasonal.png", true), "seasonal.png");
    TimeFlowBar bar(3);
    bar.Start();
    EXPECT_EQ(Puzzle::GetSeasonalImageName("seasonal.png", false), "seasonal_3.png");
    // The suffix replaces everything from the first dot on, so "wheat.anything.png" becomes
    // "wheat_3.png". With true the variant name is built without needing a cached picture; the
    // next check passes false and gets the plain name back.
    EXPECT_EQ(Puzzle::GetSeasonalImageName("wheat.anything.png", true), "wheat_3.png");
    EXPECT_EQ(Puzzle::GetSeasonalImageName("wheat.png", false), "wheat.png");
    // A kind with variant images picks its season's picture at creation.
    Puzzle* piece = Puzzle::create(Kind(kSeasonal));
    EXPECT_FLOAT_EQ(piece->GetVisual()->getContentSize().width, 44);
    bar.Stop();
    // The season is looked up at each creation: with the bar stopped a new piece has the base
    // picture, 40 wide, instead of the 44 wide variant.
    EXPECT_FLOAT_EQ(Puzzle::create(Kind(kSeasonal))->GetVisual()->getContentSize().width, 40);
}

TEST_F(PuzzleTest, ShapeKindsDrawASilhouetteBehindTheirPicture)
{
    for (int id : {kShape, kRubble})
    {
        Puzzle* piece = Puzzle::create(Kind(id));
        auto* visual = dynamic_cast<engine::Sprite*>(piece->GetVisual());
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(ProgramOf(visual), Program("ShapeShader")) << id;
        EXPECT_EQ(visual->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(visual->getOpacity(), 40);
        // The outer sprite is the faint black silhouette, and the real picture is its child, found
        // by tag 131. The child is slightly smaller, so the silhouette shows as a rim around it.
        engine::Node* inner = visual->getChildByTag(131);
        ASSERT_NE(inner, nullptr) << id;
        EXPECT_EQ(inner->getLocalZOrder(), 0);
        EXPECT_FLOAT_EQ(inner->getScale(), 0.95f);
        EXPECT_EQ(inner->getPosition(), visual->getHalfContentSize());
        EXPECT_EQ(inner->getColor(), engine::Color3B(255, 255, 255));
    }
    // The wild piece keeps the colour the board gave it when its picture is rebuilt.
    Puzzle* wild = Puzzle::create(Kind(BoardContent::kWild));
    wild->GetVisual()->setColor(engine::Color3B(10, 20, 30));
    wild->GetVisual()->setOpacity(99);
    // Changing to the same kind still rebuilds the picture. The visual is fetched again afterwards
    // because the rebuild may put a new node in place of the old one.
    wild->ChangeType(BoardContent::kWild);
    EXPECT_EQ(wild->GetVisual()->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(wild->GetVisual()->getOpacity(), 99);
    Puzzle* plain = Puzzle::create(Kind(BoardContent::kWheat));
    EXPECT_EQ(ProgramOf(plain->GetVisual()), Plain());
    EXPECT_EQ(plain->GetVisual()->getChildByTag(131), nullptr);
}

TEST_F(PuzzleTest, AnimatedKindsPlayTheirIdleSectionsByMode)
{
    Puzzle* looping = Puzzle::create(Kind(kLooping));
    auto* node = dynamic_cast<SamAnimNode*>(looping->GetVisual());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetCurrentSectionName(), "01");
    EXPECT_EQ(node->getParent(), looping->GetContainer());
    EXPECT_EQ(node->getLocalZOrder(), 1);

    Puzzle* held = Puzzle::create(Kind(kHeld));
    auto* heldNode = dynamic_cast<SamAnimNode*>(held->GetVisual());
    ASSERT_NE(heldNode, nullptr);
    EXPECT_EQ(heldNode->GetCurrentSectionName(), "02");
    engine::Action* periodic = heldNode->getActionByTag(125);
    ASSERT_NE(periodic, nullptr);
    // The wait is chosen at random between 10 and 20 seconds, so the test reads it from the action
    // and runs time by that amount instead of a fixed one.
    const float wait = dynamic_cast<engine::FiniteTimeAction*>(periodic)->getDuration();
    EXPECT_GE(wait, 10.0f);
    EXPECT_LT(wait, 20.0f);
    // Actions advance only while their node is in a running scene, so the piece joins the board
    // before time is run.
    mpBoard->addChild(held);
    Run(wait + 0.5f, 0.1f);
    EXPECT_EQ(heldNode->GetCurrentSectionName(), "03");
}

TEST_F(PuzzleTest, AMissingAnimationFileFallsBackToAPictureWithABox)
{
    Puzzle* piece = Puzzle::create(Kind(kNoAnimation));
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(piece->GetVisual()), nullptr);
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Aaaaa");
    EXPECT_EQ(boxes.back().message, "No puzzle animation file: missing_anim.png. Changing back to sprite");

    // The message is cut to 127 characters.
    engine::clearShownMessageBoxes();
    // The full text would be 255 characters: 26 before the name, 204 for the name and 25 after it.
    // The cut leaves the 26 and the first 101 letters of the name.
    piece->LoadAnimatedVisual(std::string(200, 'n') + ".png");
    ASSERT_FALSE(engine::getShownMessageBoxes().empty());
    const std::string message = engine::getShownMessageBoxes().back().message;
    EXPECT_EQ(message.size(), 127u);
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // check.
    EXPECT_EQ(message.rfind("No puzzle animation file: nnn", 0), 0u);
}

TEST_F(PuzzleTest, CounterShowsAndCountsDownThroughItsSections)
{
    Puzzle* piece = Puzzle::create(Kind(kChance));
    SamAnimNode* counter = piece->GetCounter();
    piece->SetObstacleActive(true);
    // Playing a known section first acts as a marker: if setting the counter to 5 started a
    // section, the name read below would differ.
    counter->PlaySection("1_down", false);
    piece->SetObstacleCounter(5);
    EXPECT_EQ(piece->miObstacleCounter, 5);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->GetCurrentSectionName(), "1_down"); // nothing played

    const struct
    {
        int from;
        int to;
        // A section is named after the value being left, so going from 3 to 2 plays "3_down".
        // Going from 1 to 0 plays nothing that stays in view, because the counter is hidden, and a
        // counter at 0 stays there.
        const char* section; // null: hidden
    } steps[] = {{3, 2, "3_down"}, {2, 1, "2_down"}, {1, 0, nullptr}, {0, 0, nullptr}};
    for (const auto& step : steps)
    {
        piece->SetObstacleCounter(step.from);
        piece->DecreaseObstacleCounter();
        EXPECT_EQ(piece->miObstacleCounter, step.to) << step.from;
        if (step.section == nullptr)
        {
            EXPECT_FALSE(counter->isVisible()) << step.from;
        }
        else
        {
            EXPECT_TRUE(counter->isVisible());
            EXPECT_EQ(counter->GetCurrentSectionName(), step.section);
        }
    }
    // Negative values are clamped to 0, so code that reads the counter never sees one below zero
    // from this setter.
    piece->SetObstacleCounter(-4);
    EXPECT_EQ(piece->miObstacleCounter, 0);
}

TEST_F(PuzzleTest, ResetObstacleStateByKind)
{
    const struct
    {
        int id;
        bool active;
        int counter; // after the reset, from 7
        bool stillActive;
    } cases[] = {
        {34, false, 3, false},  {35, true, 3, false},   {79, false, 3, false},  {80, false, 3, false},
        {246, false, 3, false}, {kMethane, false, 7, false}, {81, true, 1, false}, {247, false, 1, false},
        {BoardContent::kLava, false, 1, false}, {249, true, 7, true}, {249, false, 0, false},
        {250, false, 0, false}, {BoardContent::kImmovable, true, 7, true}, {BoardContent::kPirate, true, 7, true},
        {kPowerHeart, false, 0, false}, {BoardContent::kMorpher, true, 7, true},
        {BoardContent::kMorpher, false, 3, false}, {BoardContent::kWheat, true, 7, false},
    };
    for (const auto& c : cases)
    {
        Puzzle* piece = Puzzle::create(Kind(c.id));
        ASSERT_NE(piece, nullptr) << c.id;
        piece->SetObstacleActive(c.active);
        // Written straight to the field and after the activity is set, so the reset starts from 7
        // whatever activation did to the counter. Seven differs from the restart values 3, 1 and
        // 0, so an untouched counter can be told from a reset one.
        piece->miObstacleCounter = 7;
        piece->ResetObstacleState();
        EXPECT_EQ(piece->miObstacleCounter, c.counter) << c.id << " active " << c.active;
        EXPECT_EQ(piece->IsObstacleActive(), c.stillActive) << c.id << " active " << c.active;
    }
}

TEST_F(PuzzleTest, ObstacleTurnsActivateByChanceAndCountDown)
{
    Puzzle* methane = Puzzle::create(Kind(kMethane));
    methane->SetObstacleActive(true);
    methane->SetObstacleCounter(2);
    // An active methane piece does not count down: the turn reports false and the counter stays at
    // 2.
    EXPECT_FALSE(methane->UpdateObstacleTurn());
    EXPECT_EQ(methane->miObstacleCounter, 2);

    // A morpher wakes at its first turn whatever its chance.
    Puzzle* morpher = Puzzle::create(Kind(BoardContent::kMorpher));
    ASSERT_FLOAT_EQ(Kind(BoardContent::kMorpher)->mfChancePerMove, 0.0f);
    // The waking turn only activates and shows the counter; it does not count. A morpher therefore
    // needs four turns to report true: one to wake, then 3 to 2, 2 to 1 and 1 to 0.
    EXPECT_FALSE(morpher->UpdateObstacleTurn());
    EXPECT_TRUE(morpher->IsObstacleActive());
    EXPECT_TRUE(morpher->GetCounter()->isVisible());
    EXPECT_FALSE(morpher->UpdateObstacleTurn()); // 3 -> 2
    EXPECT_FALSE(morpher->UpdateObstacleTurn()); // 2 -> 1
    EXPECT_TRUE(morpher->UpdateObstacleTurn());  // 1 -> 0
    EXPECT_FALSE(morpher->GetCounter()->isVisible());

    // Chance 0.5: the turn activates exactly when the seeded draw is at most 0.5.
    for (unsigned seed = 1; seed < 8; ++seed)
    {
        std::srand(seed);
        // Repeats the expected draw by scaling rand() by 1 / 2^31, so a raw value of 1073741824
        // gives exactly 0.5 and still activates. This relies on a rand() range of 31 bits.
        const float draw = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
        std::srand(seed);
        Puzzle* piece = Puzzle::create(Kind(kChance));
        // Creation may use random numbers too, so the seed is set again right before the turn. The
        // first rand() in the turn is then the one computed above.
        std::srand(seed);
        EXPECT_FALSE(piece->UpdateObstacleTurn());
        EXPECT_EQ(piece->IsObstacleActive(), draw <= 0.5f) << seed;
    }
    // No chance, no activation.
    Puzzle* wheat = Puzzle::create(Kind(BoardContent::kWheat));
    EXPECT_FALSE(wheat->UpdateObstacleTurn());
    EXPECT_FALSE(wheat->IsObstacleActive());
}

TEST_F(PuzzleTest, MethaneActivitySwapsItsPictureAndShakes)
{
    Puzzle* methane = OnBoard(kMethane);
    engine::Node* visual = methane->GetVisual();
    const Vec2 start = visual->getPosition();
    EXPECT_NE(visual->getActionByTag(124), nullptr); // breathing
    methane->SetObstacleActive(true);
    // Only the picture is exchanged and the node stays the same, so the pointer taken at the start
    // remains valid for the rest of the test.
    EXPECT_EQ(methane->GetVisual(), visual);
    EXPECT_FLOAT_EQ(visual->getContentSize().width, 72); // "mine_puzzle_gasx.png"
    ASSERT_NE(visual->getActionByTag(123), nullptr);
    // Four steps of 2 points and back, around where it stood.
    float furthest = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        Run(0.01f, 0.01f);
        // The shake passes through its starting point, so one sample could miss it. The largest
        // offset on either axis over 30 frames of 0.01 seconds is kept instead.
        furthest = std::max({furthest, std::abs(visual->getPositionX() - start.x), std::abs(visual->getPositionY() - start.y)});
    }
    EXPECT_GT(furthest, 1.0f);
    EXPECT_LE(furthest, 4.01f);
    const Vec2 centre = methane->GetContainer()->getHalfContentSize();
    // Turning the picture by hand shows that ending the activity also restores rotation and
    // position, not just the picture, so a shake stopped halfway leaves nothing crooked.
    visual->setRotation(12.0f);
    methane->SetObstacleActive(false);
    EXPECT_FLOAT_EQ(visual->getContentSize().width, 70);
    EXPECT_EQ(visual->getActionByTag(123), nullptr);
    EXPECT_EQ(visual->getPosition(), centre);
    EXPECT_FLOAT_EQ(visual->getRotation(), 0.0f);
}

TEST_F(PuzzleTest, SelectionStatesSetLooksZOrdersAndScales)
{
    Puzzle* piece = OnBoard(BoardContent::kWheat);
    engine::Node* visual = piece->GetVisual();
    piece->SetSelectionState(0); // a new piece stands at Z 0, inside the dimmed range
    EXPECT_EQ(piece->getLocalZOrder(), 55);
    piece->SetSelectionState(4);
    EXPECT_EQ(piece->getLocalZOrder(), 0);
    EXPECT_EQ(ProgramOf(visual), Program("OverlayPuzzleShader"));
    EXPECT_EQ(ProgramOf(piece->GetCounter()), Program("OverlayPuzzleShader"));
    piece->SetSelectionState(0);
    EXPECT_EQ(piece->getLocalZOrder(), 55);
    EXPECT_EQ(ProgramOf(visual), Plain());

    // State 0 again re-applies the look only outside 55..63.
    piece->setLocalZOrder(63);
    // The dimmed program is set by hand as a marker. At Z 63 the call leaves it alone, which shows
    // the look was not applied again; at 64 the plain program and Z 55 come back.
    visual->setGLProgram(Program("OverlayPuzzleShader"));
    piece->SetSelectionState(0);
    EXPECT_EQ(ProgramOf(visual), Program("OverlayPuzzleShader"));
    piece->setLocalZOrder(64);
    piece->SetSelectionState(0);
    EXPECT_EQ(ProgramOf(visual), Plain());
    EXPECT_EQ(piece->getLocalZOrder(), 55);

    piece->SetBaseScale(1.2f, 0.0f);
    piece->SetSelectionState(3);
    ASSERT_NE(piece->GetContainer()->getActionByTag(785492), nullptr);
    Run(0.2f);
    // State 3 shrinks to 0.8 of the base scale, not to 0.8 outright: 0.8 * 1.2 = 0.96. The scale
    // is reached through an action, hence the run of 0.2 seconds and the tolerance.
    EXPECT_NEAR(piece->GetContainer()->getScale(), 0.8f * 1.2f, 1e-4);
    piece->SetSelectionState(0);
    Run(0.2f);
    EXPECT_NEAR(piece->GetContainer()->getScale(), 1.2f, 1e-4);

    // Morphers sit two above the others.
    Puzzle* morpher = OnBoard(BoardContent::kMorpher);
    morpher->SetSelectionState(0);
    morpher->SetSelectionState(4);
    // The offset of two applies to both looks: 0 + 2 when dimmed and 55 + 2 = 57 when normal.
    EXPECT_EQ(morpher->getLocalZOrder(), 2);
    morpher->SetSelectionState(0);
    EXPECT_EQ(morpher->getLocalZOrder(), 57);
}

TEST_F(PuzzleTest, APieceStackedWithTheImmovableOneFollowsItsLook)
{
    Puzzle* front = OnBoard(BoardContent::kWheat);
    Puzzle* under = OnBoard(BoardContent::kImmovable);
    front->mpLinkedPuzzle = under;
    under->mpLinkedPuzzle = front;
    // The call goes to the front piece only, yet the immovable one is dimmed with it and put at
    // -1, one below the dimmed level of 0, so the stacking order survives.
    front->SetDimmedLook();
    EXPECT_EQ(under->getLocalZOrder(), -1);
    EXPECT_EQ(ProgramOf(under->GetVisual()), Program("OverlayPuzzleShader"));
    // This time the call goes to the lower piece, which shows that the link works from both ends.
    // The front piece ends one above it, 56 over 55.
    under->SetNormalLook();
    EXPECT_EQ(under->getLocalZOrder(), 55);
    EXPECT_EQ(front->getLocalZOrder(), 56);
    EXPECT_EQ(ProgramOf(front->GetVisual()), Plain());

    // Two ordinary pieces leave each other alone.
    Puzzle* other = OnBoard(BoardContent::kCarrot);
    front->mpLinkedPuzzle = other;
    // Thirty is a Z order that neither look assigns, so any change made through the link would be
    // seen.
    other->setLocalZOrder(30);
    front->SetNormalLook();
    EXPECT_EQ(other->getLocalZOrder(), 30);
}

TEST_F(PuzzleTest, ChangeTypeKeepsOrClearsThePendingMorphAndResetsTheState)
{
    Puzzle* piece = OnBoard(BoardContent::kWheat);
    piece->mbMorphPending = true;
    piece->miMorphTargetId = BoardContent::kSeaLine23;
    // Carrot is not the pending target, so the morph stays pending. Only the later change to the
    // target itself clears the flag and the target id.
    piece->ChangeType(BoardContent::kCarrot);
    EXPECT_EQ(piece->GetPuzzleId(), BoardContent::kCarrot);
    EXPECT_TRUE(piece->mbMorphPending);
    EXPECT_EQ(piece->miMorphTargetId, BoardContent::kSeaLine23);
    piece->mbAlreadyTicked = piece->mbAlreadyFired = piece->mbObstacleGroup = piece->mbResultOfLongChain = true;
    piece->ChangeType(BoardContent::kSeaLine23);
    EXPECT_FALSE(piece->mbMorphPending);
    EXPECT_EQ(piece->miMorphTargetId, 0);
    EXPECT_FALSE(piece->mbAlreadyTicked || piece->mbAlreadyFired || piece->mbObstacleGroup ||
                 piece->mbWasActivatedThisTurn || piece->mbResultOfLongChain);
    // "sea_fish.png" is missing: the error picture stands in and the piece goes on.
    EXPECT_FLOAT_EQ(piece->GetVisual()->getContentSize().width,
                    engine::Sprite::createWithSpriteFrameName("sea_fish.png")->getContentSize().width);

    // A power kind's power comes from creation only, never from a change.
    EXPECT_EQ(Puzzle::create(Kind(kPowerHeart))->miPower, 7);
    piece->ChangeType(kPowerHeart);
    // Creating this kind gives power 7, but a piece changed into it has 0. Code that morphs a
    // piece into a power kind has to set the power itself.
    EXPECT_EQ(piece->miPower, 0);
}

TEST_F(PuzzleTest, PowerShowsOnAHeartUntilItFallsBelowOne)
{
    Puzzle* piece = Puzzle::create(Kind(kPowerHeart));
    ASSERT_NE(piece->mpPowerNode, nullptr);
    EXPECT_EQ(piece->mpPowerNode->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(piece->mpPowerNode->getContentSize().width, 40);
    auto* label = dynamic_cast<engine::Label*>(piece->mpPowerNode->getChildByTag(222));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "7");
    piece->SetPower(12);
    piece->UpdatePowerLabel();
    EXPECT_EQ(label->getString(), "12");
    piece->SetPower(-3);
    EXPECT_EQ(piece->miPower, 0);
    // At power 0 the update removes the whole node and clears the pointer, so the label fetched
    // earlier must not be used after this call.
    piece->UpdatePowerLabel();
    EXPECT_EQ(piece->mpPowerNode, nullptr);
}

TEST_F(PuzzleTest, AChangeToAKindTheResearchingPlayerHasNotUnlockedIsAnnounced)
{
    Events selected(kMRWEventPuzzleSelected236);
    GameRuleset rules(nullptr, 1);
    mpBoard->mpGameRuleset = &rules;
    Puzzle* piece = OnBoard(BoardContent::kWheat);
    piece->ChangeType(BoardContent::kCarrot);
    EXPECT_TRUE(selected.pieces.empty()); // the ruleset does not research

    rules.mbResearchEnabled = true;
    // The piece already is a carrot, but changing to the same kind still announces it, because the
    // kind is not among the unlocked ones.
    piece->ChangeType(BoardContent::kCarrot);
    ASSERT_EQ(selected.pieces.size(), 1u);
    EXPECT_EQ(selected.pieces[0], piece);
    Profile::GetInstance()->UnlockedPuzzles.insert(BoardContent::kWheat);
    piece->ChangeType(BoardContent::kWheat);
    EXPECT_EQ(selected.pieces.size(), 1u);
    // The ruleset is a local object that the board only points to, so the pointer is cleared
    // before the ruleset goes out of scope.
    mpBoard->mpGameRuleset = nullptr;
}

TEST_F(PuzzleTest, ToolsAndConnectionsByKind)
{
    const struct
    {
        int id;
        bool byTool;
    } kinds[] = {{BoardContent::kWheat, true}, {BoardContent::kMap, false}, {BoardContent::kChest, false},
                 {BoardContent::kPirate, false}, {kPowerHeart, false}, {BoardContent::kMorpher, true}};
    for (const auto& kind : kinds)
        EXPECT_EQ(Puzzle::create(Kind(kind.id))->CanBeCollectedByTool(), kind.byTool) << kind.id;

    Puzzle* wheat = Puzzle::create(Kind(BoardContent::kWheat));
    Puzzle* wild = Puzzle::create(Kind(BoardContent::kWild));
    Puzzle* carrot = Puzzle::create(Kind(BoardContent::kCarrot));
    // Two separate pieces of the same kind connect. The wild piece connects with wheat as well,
    // and its id is also found in wheat's set of connection kinds.
    EXPECT_TRUE(wheat->CanConnectWith(Puzzle::create(Kind(BoardContent::kWheat))));
    EXPECT_TRUE(wheat->CanConnectWith(wild));
    EXPECT_FALSE(wheat->CanConnectWith(carrot));
    EXPECT_EQ(wheat->GetConnectionPuzzles().count(BoardContent::kWild), 1u);
}

using PuzzleDeathTest = PuzzleTest;

// The fixture alias gives these checks a suite name ending in DeathTest, which GoogleTest runs
// before the other suites.
TEST_F(PuzzleDeathTest, AnUnknownKindOrAnEarlyRemovalStopsTheProgram)
{
    // In this style GoogleTest starts the test program again for each death check, so the child
    // process does not inherit threads in an unknown state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Puzzle* piece = Puzzle::create(Kind(BoardContent::kWheat));
    EXPECT_DEATH(piece->ChangeType(9999), "0 && \"Illegal type passed as argument in Puzzle::ChangeType\"");
    // The call before died in a child process, so the piece here is still intact. Remove stops the
    // program because the piece was not first marked ready for removal.
    EXPECT_DEATH(piece->Remove(), "mbReadyForRemoval");
}

} // namespace

namespace {

TEST_F(PuzzleTest, MinePiecesStandOnEarthWithTheirShadowAndLoseItWhenPicked)
{
    std::ifstream earthFile(KV2_SOURCE_DIR "/Resources/Particles/Earth.plist", std::ios::binary);
    // The real particle file is copied into the test's bundle before the piece is made, so the
    // dust effect checked below has its definition to load.
    mContent->bundle().write("Particles/Earth.plist", std::string(std::istreambuf_iterator<char>(earthFile), {}));
    Puzzle* ore = OnBoard(kShape, Vec2(200, 100));
    ASSERT_NE(ore->mpMineEarth, nullptr);
    // Earth at -2 lies under the shadow at -1, and negative Z orders are drawn before the parent
    // node itself.
    EXPECT_EQ(ore->mpMineEarth->getLocalZOrder(), -2);
    EXPECT_EQ(ore->mpMineEarth->getPosition(), Vec2(50, 50));
    ASSERT_NE(ore->mpMineShadow, nullptr);
    EXPECT_EQ(ore->mpMineShadow->getLocalZOrder(), -1);
    ore->SetMineEarthDimmed(true);
    EXPECT_EQ(ProgramOf(ore->mpMineEarth), Program("OverlayPuzzleShader"));
    ore->SetMineEarthDimmed(false);
    EXPECT_EQ(ProgramOf(ore->mpMineEarth), Plain());

    // A tool target loses earth and shadow; a free piece gets them back.
    ore->SetSelectionState(1);
    EXPECT_EQ(ore->mpMineEarth, nullptr);
    EXPECT_EQ(ore->mpMineShadow, nullptr);
    // Returning to state 0 also matters for the next step: the earth must exist again before state
    // 3 can crumble it.
    ore->SetSelectionState(0);
    ASSERT_NE(ore->mpMineEarth, nullptr);
    EXPECT_NE(ore->mpMineShadow, nullptr);

    // The chain's end crumbles its earth into the board.
    const std::size_t before = mpBoard->getChildrenCount();
    ore->SetSelectionState(3);
    EXPECT_EQ(ore->mpMineEarth, nullptr);
    ASSERT_EQ(mpBoard->getChildrenCount(), before + 1);
    // A newly added child goes to the end of the list, so the last one is the dust. It stands at
    // (200, 150), the centre of the cell whose bottom middle is at (200, 100).
    engine::Node* dust = mpBoard->getChildren().back();
    EXPECT_EQ(dust->getLocalZOrder(), 111);
    EXPECT_EQ(dust->getPosition(), Vec2(200, 150));

    // Methane's shadow carries its id; farm pieces have no earth at all.
    Puzzle* methane = OnBoard(kMethane);
    ASSERT_NE(methane->mpMineShadow, nullptr);
    EXPECT_NE(methane->mpMineShadow->getChildByTag(kMethane), nullptr);
    EXPECT_EQ(OnBoard(BoardContent::kWheat)->mpMineEarth, nullptr);
}

TEST_F(PuzzleTest, AnOverlayPictureReplacesTheLastOne)
{
    Puzzle* piece = OnBoard(BoardContent::kWheat);
    piece->SetOverlayImage("overlay.png");
    engine::Sprite* first = piece->mpOverlayImage;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), piece);
    EXPECT_EQ(first->getPosition(), Vec2(50, 50));
    piece->SetOverlayImage("bushes.png");
    EXPECT_NE(piece->mpOverlayImage, first);
    EXPECT_FLOAT_EQ(piece->mpOverlayImage->getContentSize().width, 96);
    piece->RemoveOverlayImage();
    EXPECT_EQ(piece->mpOverlayImage, nullptr);
    // A count of one shows that both overlays are gone: had the second picture been added without
    // removing the first, a child would be left over.
    EXPECT_EQ(piece->getChildrenCount(), 1u); // the container
}

} // namespace
