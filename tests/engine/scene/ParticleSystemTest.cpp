/*
 * Checks the particle simulation by itself, with a subclass that notes positions instead of
 * filling quads. Each test describes an emitter in a dictionary, advances it by chosen time steps
 * and compares counts, lives and positions with values worked out by hand. In one step, due
 * particles are emitted first, and then all live ones, new ones included, are aged and moved by
 * the whole step. Expected positions and lives below rest on that order. The fixture holds a
 * reference to the objects its helpers make, so a system can still be inspected after its parent
 * has dropped it.
 */
#include "scene/ParticleSystem.h"

#include "base/Ref.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// The simulation without GL: remembers where each particle would be drawn this update.
class RecordingSystem : public ParticleSystem
{
public:
    void updateQuadWithParticle(Particle&, const Vec2& position) override { drawn.push_back(position); }
    void step(float dt)
    {
        // Cleared before each update so that the size of the list equals the number of particles
        // drawn in that step alone.
        drawn.clear();
        update(dt);
    }

    std::vector<Vec2> drawn;
};

// A gravity emitter of one motionless particle per second, each living 10 s.
VariantMap steadyEmitter()
{
    // The emission rate comes from maxParticles over lifespan, here 10 / 10 = 1 per second. No
    // speed is given, so particles stay where they were emitted unless a test adds one.
    return VariantMap{{"maxParticles", Variant(10)},       {"particleLifespan", Variant(10.0f)},
                      {"duration", Variant(-1.0f)},        {"startParticleSize", Variant(4.0f)},
                      {"finishParticleSize", Variant(4.0f)}, {"startColorAlpha", Variant(1.0f)},
                      {"finishColorAlpha", Variant(1.0f)}};
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { std::srand(7); }
    void TearDown() override
    {
        // Gives back the one reference held for each entry: the one from new for systems, the one
        // from retain for nodes.
        for (Ref* object : _owned)
            object->release();
    }

    // The system is stored before initialisation is checked, so it is released even when the
    // dictionary is meant to be rejected.
    RecordingSystem* make(const VariantMap& dictionary, bool expectInit = true)
    {
        auto* system = new RecordingSystem();
        _owned.push_back(system);
        EXPECT_EQ(system->initWithDictionary(dictionary, ""), expectInit);
        return system;
    }
    Node* parent()
    {
        Node* node = Node::create();
        // Adds the reference that TearDown releases, and keeps the node alive for the whole test.
        node->retain();
        _owned.push_back(node);
        return node;
    }

    std::vector<Ref*> _owned;
};

} // namespace

TEST_F(ParticleSystemTest, EmissionRateIsMaxParticlesOverLifespan)
{
    RecordingSystem* system = make(
        {{"maxParticles", Variant(10)}, {"particleLifespan", Variant(2.0f)}, {"duration", Variant(-1.0f)}});
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 5.0f);

    // One particle is due every 0.2 s, so 0.5 s emits two, at the 0.2 s and 0.4 s marks.
    system->step(0.5f);
    EXPECT_EQ(system->getParticleCount(), 2);
    EXPECT_EQ(system->drawn.size(), 2u);

    // 0.1 s was kept: another 0.15 s passes the next 0.2 s mark.
    system->step(0.15f);
    EXPECT_EQ(system->getParticleCount(), 3);
}

TEST_F(ParticleSystemTest, AFullSystemEmitsNoMoreHoweverLongTheFrame)
{
    RecordingSystem* system = make(
        {{"maxParticles", Variant(3)}, {"particleLifespan", Variant(1.0f)}, {"duration", Variant(-1.0f)}});
    // The rate was fixed at 3 per second during initialisation and does not follow the new life.
    // Five seconds would therefore emit 15, and since none dies in that time, only the limit of 3
    // holds the count down.
    system->setLife(100.0f);
    system->step(5.0f);
    EXPECT_EQ(system->getParticleCount(), 3);
    EXPECT_TRUE(system->isFull());
}

TEST_F(ParticleSystemTest, DurationStopsTheEmitterAtExactlyItsLength)
{
    VariantMap once = steadyEmitter();
    once["duration"] = Variant(1.0f);
    RecordingSystem* finite = make(once);
    finite->step(0.6f);
    EXPECT_TRUE(finite->isActive());
    finite->step(0.6f);
    EXPECT_FALSE(finite->isActive());
    // The two steps add up to 1.2 s, yet the elapsed time is held at the duration, so an exact
    // comparison is right here.
    EXPECT_EQ(finite->getElapsed(), 1.0f);

    RecordingSystem* endless = make(steadyEmitter());
    for (int i = 0; i < 100; ++i)
        endless->step(0.5f);
    EXPECT_TRUE(endless->isActive());
}

TEST_F(ParticleSystemTest, StoppedParticlesFinishTheirLivesAndResetKillsThem)
{
    RecordingSystem* system = make(steadyEmitter());
    system->step(1.5f);
    ASSERT_EQ(system->getParticleCount(), 1);

    system->stopSystem();
    // The one particle has lived at most 6.5 s of its 10 s by the end of this step, so it must
    // still be there, and nothing new may join it although five more would have been due.
    system->step(5.0f);
    EXPECT_EQ(system->getParticleCount(), 1) << "a stopped emitter keeps its live particles";
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // Dead particles leave the count during an update, so a step is needed before looking. It is
    // far too short for the restarted emitter to add a new one.
    system->step(0.01f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EndSizeMinusOneKeepsTheStartSize)
{
    VariantMap dictionary = steadyEmitter();
    dictionary["startParticleSizeVariance"] = Variant(3.0f);
    dictionary["finishParticleSize"] = Variant(-1.0f);
    // A large end variance would show up as a changing size if it were still applied when the end
    // size is -1.
    dictionary["finishParticleSizeVariance"] = Variant(50.0f);
    RecordingSystem* system = make(dictionary);
    system->step(1.5f);
    const float born = system->getParticles()[0].size;
    // Further particles are emitted during this step, but the first one lives 10 s and keeps index
    // 0, so both readings concern the same particle.
    system->step(3.0f);
    EXPECT_EQ(system->getParticles()[0].size, born);
    EXPECT_EQ(system->getParticles()[0].deltaSize, 0.0f);
}

TEST_F(ParticleSystemTest, ConfigNameMakesRadiusKeysWholeNumbers)
{
    struct Case
    {
        const char* configName;
        float startRadius, endRadius, rotatePerSecond;
    };
    // A non-empty configName makes these three values lose their fraction by truncation, not
    // rounding: 12.7 becomes 12 rather than 13. An empty name behaves as if no name were given.
    const Case cases[] = {{"", 12.7f, 3.5f, 45.5f}, {"spark", 12.0f, 3.0f, 45.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.configName);
        RecordingSystem* system = make({{"emitterType", Variant(1)},
                                        {"configName", Variant(c.configName)},
                                        {"maxRadius", Variant(12.7f)},
                                        {"minRadius", Variant(3.5f)},
                                        {"rotatePerSecond", Variant(45.5f)},
                                        {"maxRadiusVariance", Variant(1.5f)},
                                        {"speed", Variant(99.0f)}});
        EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
        EXPECT_FLOAT_EQ(system->getStartRadius(), c.startRadius);
        EXPECT_FLOAT_EQ(system->getEndRadius(), c.endRadius);
        EXPECT_FLOAT_EQ(system->getRotatePerSecond(), c.rotatePerSecond);
        EXPECT_FLOAT_EQ(system->getStartRadiusVar(), 1.5f) << "variances stay fractional";
        EXPECT_EQ(system->getSpeed(), 0.0f) << "keys of the other mode are not read";
    }
}

TEST_F(ParticleSystemTest, UnknownEmitterTypeFailsInitialisation)
{
    // One value above the known types and one below, so a check of only one bound would not pass.
    make({{"maxParticles", Variant(5)}, {"emitterType", Variant(2)}}, false);
    make({{"maxParticles", Variant(5)}, {"emitterType", Variant(-1)}}, false);
}

TEST_F(ParticleSystemTest, MissingPropertyListFailsInitialisation)
{
    // Built by hand because make() initialises from a dictionary, so this test has to release the
    // system itself.
    auto* system = new RecordingSystem();
    EXPECT_FALSE(system->initWithFile("Particles/does_not_exist.plist"));
    system->release();
}

TEST_F(ParticleSystemTest, YCoordFlippedMirrorsGravityMotion)
{
    struct Case
    {
        bool present;
        int flipped;
        float expectedSign;
    };
    // The first case leaves the key out altogether and expects the default of 1; its flipped value
    // of 0 is never written to the dictionary.
    for (const Case& c : {Case{false, 0, 1.0f}, Case{true, -1, -1.0f}})
    {
        SCOPED_TRACE(c.flipped);
        VariantMap dictionary = steadyEmitter();
        dictionary["angle"] = Variant(90.0f);
        dictionary["speed"] = Variant(10.0f);
        if (c.present)
            dictionary["yCoordFlipped"] = Variant(c.flipped);
        RecordingSystem* system = make(dictionary);
        EXPECT_EQ(system->getYCoordFlipped(), c.present ? c.flipped : 1);
        system->step(1.5f);
        ASSERT_EQ(system->drawn.size(), 1u);
        // The particle is due at 1.0 s but moves for the whole 1.5 s step in which it is emitted:
        // 10 units per second upwards gives 15, not 5. Flipping changes the sign only.
        EXPECT_NEAR(system->drawn[0].y, c.expectedSign * 15.0f, 1e-3f);
        EXPECT_NEAR(system->drawn[0].x, 0.0f, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheSource)
{
    RecordingSystem* system = make({{"maxParticles", Variant(1)},
                                    {"particleLifespan", Variant(1.0f)},
                                    {"emitterType", Variant(1)},
                                    {"maxRadius", Variant(20.0f)},
                                    {"minRadius", Variant(-1.0f)},
                                    {"rotatePerSecond", Variant(90.0f)},
                                    {"minRadiusVariance", Variant(7.0f)}});
    // With the original life of 1 s the particle would die within the 1.5 s step and nothing would
    // be drawn. The emission rate stays at one per second.
    system->setLife(10.0f);
    system->step(1.5f);
    ASSERT_EQ(system->drawn.size(), 1u);
    // Emitted at angle 0, then turned by a quarter turn per second through the 1.5 s step.
    const float angle = 1.5f * 90.0f * 0.017453292f;
    // The angle is 135 degrees, and the offset is the negated cosine and sine times the radius, so
    // the particle is drawn at about (14.14, -14.14). The radius is still the full 20 because the
    // -1 also cancels the minRadius variance.
    EXPECT_NEAR(system->drawn[0].x, -std::cos(angle) * 20.0f, 1e-3f);
    EXPECT_NEAR(system->drawn[0].y, -std::sin(angle) * 20.0f, 1e-3f);
    EXPECT_EQ(system->getParticles()[0].deltaRadius, 0.0f) << "minRadius -1 keeps the radius";
}

TEST_F(ParticleSystemTest, GroupedParticlesFollowTheNodeFreeOnesStay)
{
    struct Case
    {
        ParticleSystem::PositionType type;
        float drawnX;
    };
    // The node moves 50 to the right after emission. A grouped particle moves along and stays at 0
    // in node space, while the other two stay behind at -50. FREE and RELATIVE agree here because
    // the parent itself never moves.
    const Case cases[] = {{ParticleSystem::PositionType::GROUPED, 0.0f},
                          {ParticleSystem::PositionType::FREE, -50.0f},
                          {ParticleSystem::PositionType::RELATIVE, -50.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        VariantMap dictionary = steadyEmitter();
        dictionary["positionType"] = Variant(static_cast<int>(c.type));
        RecordingSystem* system = make(dictionary);
        parent()->addChild(system);
        system->step(1.5f);
        system->setPosition(50.0f, 0.0f);
        // Redraws after the move; this short step brings the total to 1.6 s, so no second particle
        // appears at the new position.
        system->step(0.1f);
        ASSERT_EQ(system->drawn.size(), 1u);
        // In node space: a free particle is drawn back where it was emitted.
        EXPECT_NEAR(system->drawn[0].x, c.drawnX, 1e-4f);
        EXPECT_EQ(system->convertToWorldSpace(system->drawn[0]).x, 50.0f + c.drawnX);
    }
}

TEST_F(ParticleSystemTest, FreeParticlesStayInTheWorldWhenTheParentMoves)
{
    RecordingSystem* system = make(steadyEmitter());
    Node* holder = parent();
    holder->addChild(system);
    // Must come before the emitting step, because the particle is fixed to the world position its
    // system has at emission, here (10, 20).
    holder->setPosition(10.0f, 20.0f);
    system->step(1.5f);
    // In node space the particle is now drawn at (-30, 25), which the moved parent turns back into
    // (40 - 30, -5 + 25) = (10, 20).
    holder->setPosition(40.0f, -5.0f);
    system->step(0.1f);
    ASSERT_EQ(system->drawn.size(), 1u);
    const Vec2 world = system->convertToWorldSpace(system->drawn[0]);
    EXPECT_NEAR(world.x, 10.0f, 1e-4f);
    EXPECT_NEAR(world.y, 20.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, AutoRemoveLeavesTheParentWhenTheLastParticleDies)
{
    RecordingSystem* system = make({{"maxParticles", Variant(4)},
                                    {"particleLifespan", Variant(1.0f)},
                                    {"duration", Variant(0.2f)}});
    system->setAutoRemoveOnFinish(true);
    Node* holder = parent();
    holder->addChild(system);

    // At four per second the first particle is due at 0.25 s, after the 0.2 s duration but within
    // the same step. It is still emitted, because emission comes before the duration check, and
    // then the emitter stops.
    system->step(0.3f);
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_FALSE(system->isActive());
    system->step(0.5f);
    EXPECT_EQ(system->getParent(), holder);
    // The particle has 0.7 s left after the first step and 0.2 s after the second, so it dies in
    // this one, and only then is the system removed. The fixture's reference keeps the system
    // valid for the checks that follow.
    system->step(0.5f);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveWaitsWhileTheEmitterStillRuns)
{
    // One particle per second living half a second: the count falls to 0 between emissions.
    RecordingSystem* system = make({{"maxParticles", Variant(1)},
                                    {"particleLifespan", Variant(1.0f)},
                                    {"duration", Variant(-1.0f)}});
    system->setLife(0.5f);
    system->setAutoRemoveOnFinish(true);
    Node* holder = parent();
    holder->addChild(system);
    // The fourth step passes the 1.0 s mark and emits the particle, which then ages by the full
    // 0.3 s and has 0.2 s left.
    for (int i = 0; i < 4; ++i)
        system->step(0.3f);
    ASSERT_EQ(system->getParticleCount(), 1);
    // Kills the particle, while the emitter has gathered only 0.5 s towards the next one. An empty
    // system that is still active must keep its parent.
    system->step(0.3f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), holder);
}

TEST_F(ParticleSystemTest, ZeroLifeFillsAtOnceWithoutDividingByZero)
{
    // No lifespan is given, so the rate is 5 / 0, which is infinite in floating point; the limit
    // of five particles is what ends the emission. The end colour, size and rotation are set so
    // that there is a change to spread over each life.
    RecordingSystem* system = make({{"maxParticles", Variant(5)},
                                    {"duration", Variant(-1.0f)},
                                    {"particleLifespanVariance", Variant(2.0f)},
                                    {"finishColorRed", Variant(1.0f)},
                                    {"finishParticleSize", Variant(8.0f)},
                                    {"rotationEnd", Variant(90.0f)}});
    EXPECT_TRUE(std::isinf(system->getEmissionRate()));
    // All five are emitted in the first step; those whose variance gave them no life die in it.
    system->step(0.01f);
    EXPECT_GT(system->getParticleCount(), 1);
    EXPECT_EQ(static_cast<int>(system->drawn.size()), system->getParticleCount());

    // A change per second is a difference divided by the life, so a zero life used as a divisor
    // would leave an infinity or NaN in these fields.
    for (int i = 0; i < system->getParticleCount(); ++i)
    {
        const Particle& p = system->getParticles()[i];
        EXPECT_TRUE(std::isfinite(p.deltaColor.r) && std::isfinite(p.deltaSize) && std::isfinite(p.deltaRotation));
    }
}

TEST_F(ParticleSystemTest, DeadParticlesAreReplacedByTheLastLiveOne)
{
    RecordingSystem* system = make(steadyEmitter());
    // Turns off timed emission, so only the three particles added by hand exist.
    system->setEmissionRate(0.0f);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(system->addParticle());
    // Mark the records by their lives; the first dies in the next step.
    auto* records = const_cast<Particle*>(system->getParticles());
    records[0].timeToLive = 0.05f;
    records[1].timeToLive = 2.0f;
    records[2].timeToLive = 3.0f;
    system->step(0.1f);
    ASSERT_EQ(system->getParticleCount(), 2);
    // The last record moves into the freed first slot and is then aged in the same step, once
    // only: 3.0 - 0.1 = 2.9. The order is therefore 2.9, 1.9, and a particle skipped or aged twice
    // by the move would show here.
    EXPECT_FLOAT_EQ(system->getParticles()[0].timeToLive, 2.9f);
    EXPECT_FLOAT_EQ(system->getParticles()[1].timeToLive, 1.9f);
    EXPECT_EQ(system->drawn.size(), 2u);
}

TEST_F(ParticleSystemTest, BlendFunctionWithoutTexture)
{
    auto* system = new RecordingSystem();
    _owned.push_back(system);
    ASSERT_TRUE(system->init());
    EXPECT_EQ(system->getTotalParticles(), 150);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    // With no texture to consult, turning additive blending off returns to the premultiplied
    // function that init() chose.
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    // Blend factors are read from the dictionary as plain numbers, and this pair must be
    // recognised as additive without any call to setBlendAdditive.
    RecordingSystem* listed = make({{"blendFuncSource", Variant(770)}, {"blendFuncDestination", Variant(1)}});
    EXPECT_TRUE(listed->isBlendAdditive());
}
