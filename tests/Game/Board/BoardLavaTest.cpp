/*
 * Follows lava through UpdateObstacles_Changers, in which it burns the pieces at its sides, sets
 * off gas there, and flows down, leaves the board or stays where it is. The grid is already
 * changed when the call returns, while burnt pieces, movement and the next board state follow with
 * time, so the tests check right after the call and again after running the clock. Particles,
 * flare and light events depend on the device class.
 */
#include "ObstacleStage.h"

#include "Board/Puzzle.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "UI/ParticleTemplateCache.h"

#include "scene/ParticleSystem.h"
#include "support/ScriptedRand.h"

#include <algorithm>
#include <climits>

namespace {

using testsupport::BoardContent;

constexpr int kIron = BoardContent::kIron;
constexpr int kLava = BoardContent::kLava;

// Supplies the particle files, an iron board and device class 3, under which the lava shows its
// effects. One test lowers the class to 2 to see them gone.
class BoardLavaTest : public ObstacleStage
{
protected:
    void SetUp() override
    {
        ObstacleStage::SetUp();
        for (const char* file : {"Particles/lava_01_particle.plist", "Particles/lava_02_particle.plist",
                                 "Particles/lava_03_particle.plist", "Particles/particle_spark.png",
                                 "Particles/particle_dot.png"})
            copyResource(file);
        makeBoard(2, 6, 6, kIron);
        setDeviceClass(3);
    }
    void TearDown() override
    {
        // The template cache is not a member of the fixture, so it has to be destroyed by hand,
        // ahead of the stage.
        DestroyParticleTemplateCache();
        ObstacleStage::TearDown();
    }
    bool listed(const Puzzle* piece) const
    {
        const auto& list = mBoard->mvTurnObstacles;
        return std::find(list.begin(), list.end(), piece) != list.end();
    }
    // The glow the lava's kind carries, at a start size of our choice.
    engine::ParticleSystem* addGlow(Puzzle* lava, float startSize)
    {
        MRWParticle* glow = CreateCachedParticle(GetParticleTemplateCache(), "Particles/lava_02_particle.plist");
        // Null tells the caller that the particle could not be made or that the piece has no
        // visual. The tests assert on it before they read the size.
        if (glow == nullptr || lava->GetVisual() == nullptr)
            return nullptr;
        // A glow already there would share the tag, and a lookup by tag could then find it instead
        // of the one whose size the test watches.
        lava->GetVisual()->removeChildByTag(Puzzle::kTagMineParticles, true);
        glow->setStartSize(startSize);
        lava->GetVisual()->addChild(glow, 1, Puzzle::kTagMineParticles);
        return glow;
    }
    // Burn particles are told apart from other children by their z order alone.
    std::vector<engine::Node*> lavaParticles() const { return childrenAtZ(INT_MAX); }
};

TEST_F(BoardLavaTest, LavaBurnsItsSidesAndFlowsDown)
{
    Puzzle* lava = obstacle(2, 2, kLava);
    Puzzle* below = mBoard->GetPuzzle(2, 1);
    Puzzle* left = mBoard->GetPuzzle(1, 2);
    Puzzle* rubble = place(3, 2, kRubble);
    const int belowZ = below->getLocalZOrder();
    // The flow takes this piece off the board. The extra reference keeps it readable until the
    // release at the end.
    below->retain();
    ObstacleEvents events({kMRWEventUpdateLights});
    mBoard->UpdateObstacles_Changers();

    EXPECT_EQ(events.seen, (std::vector<std::pair<int, float>>{{299, 0.5f}}));
    // The lava owns the lower cell as soon as the call returns, although its node arrives there
    // later.
    EXPECT_EQ(mBoard->GetPuzzle(2, 1), lava);
    EXPECT_EQ(lava->miRow, 1);
    EXPECT_EQ(lava->getLocalZOrder(), 65);
    EXPECT_TRUE(below->mbClaimed);
    Puzzle* scorched = mBoard->GetPuzzle(2, 2);
    ASSERT_NE(scorched, nullptr);
    EXPECT_EQ(scorched->GetPuzzleId(), kEmpty);
    // The new empty ground takes over the draw order of the piece that was displaced, while the
    // lava itself is raised to 65.
    EXPECT_EQ(scorched->getLocalZOrder(), belowZ);
    // Two particles where the left side burns; the rubble on the right is left alone.
    const std::vector<engine::Node*> particles = lavaParticles();
    ASSERT_EQ(particles.size(), 2u);
    for (engine::Node* particle : particles)
        EXPECT_EQ(particle->getPosition(), left->getPosition());
    runFor(0.1f);
    EXPECT_EQ(left->GetPuzzleId(), kRubble);
    EXPECT_EQ(rubble->GetPuzzleId(), kRubble);
    EXPECT_EQ(mBoard->GetPuzzle(3, 2), rubble);

    // At 0.55 s in total the slide is over and the displaced piece is gone, but the board still
    // waits. State 13 has to come between 0.55 s and 0.65 s.
    runFor(0.45f);
    EXPECT_EQ(below->getParent(), nullptr);
    EXPECT_EQ(lava->getPosition(), mBoard->GetCellPosition(2, 1));
    EXPECT_TRUE(listed(lava));
    EXPECT_EQ(lava->miObstacleCounter, 1) << "re-armed";
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.1f);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{13});
    below->release();
}

TEST_F(BoardLavaTest, FromTheBottomRowLavaLeavesTheBoard)
{
    Puzzle* lava = obstacle(2, 0, kLava);
    // Nothing is displaced in the bottom row, so the empty ground takes the lava's own draw order
    // instead.
    const int lavaZ = lava->getLocalZOrder();
    Puzzle* empty = place(1, 0, kEmpty);
    Puzzle* otherLava = place(3, 0, kLava);
    // The lava is removed from the board here, so the test holds a reference to check its parent
    // afterwards.
    lava->retain();
    mBoard->UpdateObstacles_Changers();

    Puzzle* scorched = mBoard->GetPuzzle(2, 0);
    ASSERT_NE(scorched, nullptr);
    EXPECT_NE(scorched, lava);
    EXPECT_EQ(scorched->GetPuzzleId(), kEmpty);
    EXPECT_EQ(scorched->getLocalZOrder(), lavaZ);
    EXPECT_FALSE(listed(lava));
    EXPECT_TRUE(lavaParticles().empty()) << "empty ground and lava are not burnt";
    runFor(0.55f);
    EXPECT_EQ(lava->getParent(), nullptr);
    EXPECT_EQ(empty->GetPuzzleId(), kEmpty);
    EXPECT_EQ(otherLava->GetPuzzleId(), kLava);
    lava->release();
}

TEST_F(BoardLavaTest, LavaAboveLavaStaysButBurnsAndFlares)
{
    Puzzle* lava = obstacle(2, 2, kLava);
    Puzzle* under = place(2, 1, kLava);
    Puzzle* right = mBoard->GetPuzzle(3, 2);
    // 23 lies far below the flare's size, so the rise and the return can both be seen.
    engine::ParticleSystem* glow = addGlow(lava, 23.0f);
    ASSERT_NE(glow, nullptr);
    mBoard->UpdateObstacles_Changers();
    EXPECT_EQ(mBoard->GetPuzzle(2, 2), lava);
    EXPECT_EQ(mBoard->GetPuzzle(2, 1), under);
    EXPECT_EQ(lavaParticles().size(), 4u) << "both sides burn";
    // Nothing moved, but the next step waits for the burnt sides to change.
    EXPECT_TRUE(mBoard->states.empty());
    // Runs frame by frame and stops at the frame that brings the state, so the right piece is
    // checked at that moment and not some time later. The limit of 1 s ends the loop if no state
    // comes.
    for (float waited = 0.0f; mBoard->states.empty() && waited < 1.0f; waited += 1.0f / 60.0f)
    {
        runFor(1.0f / 60.0f);
        // Looked at after the first frame only: the glow has jumped to the flare's size of 200 at
        // most and may already be shrinking, but is still above 180.
        if (waited == 0.0f)
        {
            EXPECT_GT(glow->getStartSize(), 180.0f);
            EXPECT_LE(glow->getStartSize(), 200.0f);
        }
    }
    ASSERT_EQ(mBoard->states, std::vector<BoardState>{13});
    EXPECT_EQ(right->GetPuzzleId(), kRubble) << "changed before the board goes on to its snapshot";
    runFor(0.1f);
    EXPECT_LT(glow->getStartSize(), 180.0f);
    EXPECT_GT(glow->getStartSize(), 23.0f);
    runFor(0.3f);
    EXPECT_EQ(glow->getStartSize(), 23.0f);

    // A glow already at the flare's size is left as it is.
    mBoard->CleanupAfterMove();
    lava->SetObstacleActive(true);
    // Active with a counter of 1 arms the lava again, so the second call acts on it and would
    // flare a smaller glow.
    lava->SetObstacleCounter(1);
    glow->setStartSize(200.0f);
    mBoard->UpdateObstacles_Changers();
    runFor(0.1f);
    EXPECT_EQ(glow->getStartSize(), 200.0f);
}

TEST_F(BoardLavaTest, AGasSideSetsItsGroupOff)
{
    Puzzle* lava = obstacle(2, 2, kLava);
    // Empty ground does not burn, so the gas is the one side that reacts and no particles are
    // expected.
    place(1, 2, kEmpty);
    // Only (3, 2) touches the lava. The other two are reached through it, and the whole group goes
    // off with a single event.
    std::vector<Puzzle*> gas = {obstacle(3, 2, kGas), obstacle(4, 2, kGas), obstacle(4, 3, kGas)};
    ObstacleEvents events({kMRWEventAchievementEventObstacleActivated});
    // Every blasted piece draws empty ground.
    support::ScriptedRand rand(support::ScriptedRand::valuesFor(std::vector<float>(20, 0.3f)));
    mBoard->UpdateObstacles_Changers();
    EXPECT_EQ(events.seen, (std::vector<std::pair<int, float>>{{157, 36.0f}}));
    // The groups are worked off within the same call, so no pointers to blasted pieces stay
    // queued.
    EXPECT_TRUE(mBoard->mvGasGroupsToExplode.empty());
    EXPECT_TRUE(lavaParticles().empty()) << "gas is not burnt";
    runFor(0.3f);
    for (Puzzle* piece : gas)
    {
        EXPECT_EQ(piece->GetPuzzleId(), kEmpty);
        EXPECT_FALSE(listed(piece));
    }
    EXPECT_EQ(lava->GetPuzzleId(), kLava) << "the blast spares the lava";
    // The explosion does not stop the flow: the lava has moved down in the same step.
    EXPECT_EQ(mBoard->GetPuzzle(2, 1), lava);
}

TEST_F(BoardLavaTest, TheBlastOfAStandingLavaLandsBeforeTheStepsGoOn)
{
    // The lava stands on lava: only the blast at its side moves anything.
    obstacle(2, 2, kLava);
    place(2, 1, kLava);
    place(1, 2, kEmpty);
    std::vector<Puzzle*> gas = {obstacle(3, 2, kGas), obstacle(4, 2, kGas), obstacle(4, 3, kGas)};
    support::ScriptedRand rand(support::ScriptedRand::valuesFor(std::vector<float>(20, 0.3f)));
    mBoard->UpdateObstacles_Changers();
    EXPECT_TRUE(mBoard->states.empty()) << "the next step waits for the blast";
    // Stopping at the very frame of the state shows that the blasted pieces, which change with a
    // delay, are finished by then.
    for (float waited = 0.0f; mBoard->states.empty() && waited < 1.0f; waited += 1.0f / 60.0f)
        runFor(1.0f / 60.0f);
    ASSERT_EQ(mBoard->states, std::vector<BoardState>{13});
    for (Puzzle* piece : gas)
        EXPECT_EQ(piece->GetPuzzleId(), kEmpty) << "changed before the board goes on to its snapshot";
}

TEST_F(BoardLavaTest, ABurntTreasureTakesEveryMapAndChest)
{
    obstacle(2, 2, kLava);
    Puzzle* map = mBoard->mpMapPuzzle = place(1, 2, BoardContent::kMap);
    // The chest is far from the lava. It goes because the map beside the lava burns, and one event
    // stands for both.
    Puzzle* chest = mBoard->mpChestPuzzle = place(5, 5, BoardContent::kChest);
    mBoard->mbMapPresent = mBoard->mbChestPresent = true;
    ObstacleEvents events({kMRWEventMapDestroyed});
    mBoard->UpdateObstacles_Changers();
    EXPECT_EQ(events.count(kMRWEventMapDestroyed), 1);
    EXPECT_FALSE(mBoard->mbMapPresent || mBoard->mbChestPresent);
    // The pieces themselves live on as empty ground, so the pointers have to be cleared or they
    // would still name them as map and chest.
    EXPECT_EQ(mBoard->mpMapPuzzle, nullptr);
    EXPECT_EQ(mBoard->mpChestPuzzle, nullptr);
    runFor(0.1f);
    EXPECT_EQ(map->GetPuzzleId(), kEmpty);
    EXPECT_EQ(chest->GetPuzzleId(), kEmpty);
}

TEST_F(BoardLavaTest, TheWeakestDevicesGetNoParticlesFlareOrLights)
{
    // Class 2 turns off the effects only. The rules of play stay the same: the side still burns
    // and the lava still flows.
    setDeviceClass(2);
    Puzzle* lava = obstacle(2, 2, kLava);
    Puzzle* left = mBoard->GetPuzzle(1, 2);
    engine::ParticleSystem* glow = addGlow(lava, 23.0f);
    ASSERT_NE(glow, nullptr);
    ObstacleEvents events({kMRWEventUpdateLights});
    mBoard->UpdateObstacles_Changers();
    EXPECT_TRUE(events.seen.empty());
    EXPECT_TRUE(lavaParticles().empty());
    runFor(0.1f);
    EXPECT_EQ(glow->getStartSize(), 23.0f);
    EXPECT_EQ(left->GetPuzzleId(), kRubble) << "the sides still burn";
    EXPECT_EQ(mBoard->GetPuzzle(2, 1), lava);
}

} // namespace

namespace {

TEST_F(BoardLavaTest, LavaSounds)
{
    // Listening starts before the step, because the sound is started inside that call.
    listenToSounds({140});
    obstacle(2, 2, kLava);
    mBoard->UpdateObstacles_Changers();
    EXPECT_TRUE(playing(140));
}

} // namespace

namespace {

TEST_F(BoardLavaTest, ThePieceBelowLeavesEveryListItWasOn)
{
    for (const int kind : {kGas, BoardContent::kMorpher})
    {
        SCOPED_TRACE(kind);
        makeBoard(2, 6, 6, kIron);
        Puzzle* lava = obstacle(2, 2, kLava);
        Puzzle* below = obstacle(2, 1, kind);
        // The piece is put on both lists by hand, whatever its kind. They hold plain pointers, so
        // an entry left behind would outlive the board's hold on the piece.
        mBoard->mvMorphers = {below};
        mBoard->mvBackgroundPuzzles = {below};
        // Keeps the displaced piece alive, so that its address can be searched for and its parent
        // read after the board has let it go.
        below->retain();
        // Were the taken gas to draw new gas, it would stay listed after leaving the board.
        support::ScriptedRand rand(support::ScriptedRand::valuesFor(std::vector<float>(20, 0.05f)));
        mBoard->UpdateObstacles_Changers();
        EXPECT_EQ(mBoard->GetPuzzle(2, 1), lava);
        EXPECT_FALSE(listed(below));
        EXPECT_TRUE(mBoard->mvMorphers.empty());
        EXPECT_TRUE(mBoard->mvBackgroundPuzzles.empty());
        // 0.6 s covers the slide, after which the displaced piece has to be out of the scene.
        runFor(0.6f);
        EXPECT_EQ(below->getParent(), nullptr);
        below->release();
    }
}

} // namespace
