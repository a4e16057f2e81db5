/*
 * Drives the game's actions and particle systems by hand and compares the resulting node state
 * with worked-out values. The action tests hand an action to run(), call step(0) to start its
 * clock, then step through time and read the node, a Recorder log or the running() count. The draw
 * tests skip the action manager: they call startWithTarget() and update() themselves, or change a
 * particle system directly. Created objects belong to the autorelease pool, which matters wherever
 * a test depends on the moment of destruction.
 */
#include "Foundation/MRWParticle.h"
#include "Foundation/OverlayShaderOpacityAction.h"
#include "Foundation/PlaySoundAction.h"
#include "Foundation/PulsateOpacity.h"
#include "Foundation/PulsateScale.h"
#include "Foundation/QuadraticBezierBy.h"
#include "Foundation/QuadraticBezierTo.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeFlowSequence.h"

#include "SamAnimFixture.h"
#include "engine/actions/ActionFixture.h"

#include "actions/DelayTime.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/OpenGL.h"

#include <algorithm>
#include <tuple>

using actiontest::ActionFixture;
using actiontest::Recorder;
using engine::BezierConfig;
using engine::Vec2;

namespace {

// Takes the end point first and the single control point second. For the By action both are
// offsets from the start, for the To action they are absolute positions.
BezierConfig Curve(Vec2 end, Vec2 control)
{
    BezierConfig config;
    config.endPosition = end;
    config.controlPoint1 = control;
    config.controlPoint2 = Vec2(999, 999); // carried along, never used
    return config;
}

// Plays through the hook into a list, as the game's sound manager would play them.
struct SoundRecorder
{
    // The hook captures this object's address, so a recorder has to stay in place for as long as
    // the hook is set.
    SoundRecorder()
    {
        SoundPlayHook::Set([this](int id, bool loop, float ignored, float pitch) {
            played.emplace_back(id, loop, ignored, pitch);
        });
    }
    // Unsets the hook so that a sound played by a later test can't write into a destroyed list.
    ~SoundRecorder() { SoundPlayHook::Set(nullptr); }

    std::vector<std::tuple<int, bool, float, float>> played;
};

// Gives up the pool's references now. An object from create() that has no other owner is destroyed
// here, not at some later moment.
void Drain()
{
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

using GameActionsTest = ActionFixture;
using GameActionsDeathTest = ActionFixture;

TEST_F(GameActionsTest, QuadraticCurvePassesItsMidpointAndAddsOutsideMoves)
{
    node->setPosition(0, 0);
    run(QuadraticBezierTo::create(1.0f, Curve(Vec2(200, 0), Vec2(100, 100))));
    step(0); // the first tick only starts the clock
    step(0.5f);
    // At t = 0.5 a quadratic curve from the origin is 0.5 * control + 0.25 * end: x = 50 + 50 =
    // 100 and y = 50 + 0 = 50.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    // Takes the total to 1.1 s, past the 1 s duration, so the node has to land on the end point
    // without overshooting it.
    step(0.6f);
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);

    engine::Node* other = engine::Node::create();
    other->setPosition(50, 50);
    run(QuadraticBezierBy::create(1.0f, Curve(Vec2(200, 0), Vec2(100, 100))), other);
    // Both actions move the same node at once. The curve must add its own change to the current
    // position instead of overwriting it, giving x = 50 + 200 + 10 = 260. The twelve ticks below
    // last 1.2 s, enough for both to finish.
    run(engine::MoveBy::create(0.5f, Vec2(10, 0)), other);
    step(0);
    for (int i = 0; i < 12; ++i)
        step(0.1f);
    EXPECT_NEAR(other->getPositionX(), 260, 1e-3);
    EXPECT_NEAR(other->getPositionY(), 50, 1e-3);
}

TEST_F(GameActionsTest, CurveReverseAndCloneKeepTheShape)
{
    QuadraticBezierBy* by = QuadraticBezierBy::create(2.0f, Curve(Vec2(200, 0), Vec2(100, 100)));
    QuadraticBezierBy* back = by->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    // The way back starts at the old end, so the end is negated and the control point is measured
    // from there: (100, 100) - (200, 0) = (-100, 100). The second control point isn't carried over
    // and stays zero.
    EXPECT_EQ(back->GetConfig().endPosition, Vec2(-200, 0));
    EXPECT_EQ(back->GetConfig().controlPoint1, Vec2(-100, 100));
    EXPECT_EQ(back->GetConfig().controlPoint2, Vec2(0, 0));
    EXPECT_EQ(by->clone()->GetConfig().controlPoint1, Vec2(100, 100));

    // A clone of the absolute curve goes to the same points from wherever it starts.
    node->setPosition(100, 100);
    run(QuadraticBezierTo::create(1.0f, Curve(Vec2(200, 0), Vec2(100, 100)))->clone());
    step(0);
    step(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(200, 0));
}

TEST_F(GameActionsDeathTest, AbsoluteCurveHasNoReverse)
{
    // In this style the child process runs the test again from its start instead of going on from
    // a fork, which is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QuadraticBezierTo* to = QuadraticBezierTo::create(1.0f, Curve(Vec2(1, 1), Vec2(0, 1)));
    EXPECT_DEATH(to->reverse(), "QuadraticBezierTo doesn't support the 'reverse' method");
}

TEST_F(GameActionsTest, PulsateOpacityFadesInThenCyclesUntilDestroyed)
{
    node->setOpacity(255);
    // The intro goes from the node's current opacity to the second argument, here 255 down to 100
    // in 0.3 s. Only then does the loop between both values begin.
    PulsateOpacity* pulsate = run(PulsateOpacity::create(255, 100));
    ASSERT_NE(pulsate, nullptr);
    std::vector<int> opacity; // every 0.05 s
    step(0);
    for (int i = 0; i < 60; ++i)
    {
        step(0.05f);
        opacity.push_back(node->getOpacity());
    }
    EXPECT_LT(opacity[2], 255);   // fading during the intro
    EXPECT_EQ(opacity[5], 100);   // 0.3 s
    // The loop: up to 255 over 0.4 s, back to 100 over the next 0.4 s, again and again.
    const auto top = std::max_element(opacity.begin() + 6, opacity.begin() + 22);
    EXPECT_GE(*top, 253);
    EXPECT_NEAR(top - opacity.begin(), 13, 1);
    EXPECT_LE(*std::min_element(opacity.begin() + 18, opacity.begin() + 30), 102);
    EXPECT_GE(*std::max_element(opacity.begin() + 26, opacity.begin() + 38), 253);
    EXPECT_EQ(running(), 2); // the pulsation and its loop

    // The extra reference keeps the pulsation alive after it is stopped, which shows that stopping
    // alone leaves its loop running. The loop ends only when the pulsation is destroyed, and that
    // takes both the release and the emptied pool.
    pulsate->retain();
    node->stopAction(pulsate);
    EXPECT_EQ(running(), 1);
    pulsate->release();
    Drain(); // destroyed: it stops its loop
    EXPECT_EQ(running(), 0);

    // Reversing swaps the two opacities, so the intro now ends at 255 after 0.3 s, even from a
    // fully transparent node.
    PulsateOpacity* reversed = PulsateOpacity::create(255, 100)->reverse();
    node->setOpacity(0);
    run(reversed);
    step(0);
    step(0.3f);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(GameActionsTest, PulsateScaleSwingsOncePerPeriod)
{
    run(PulsateScale::create(1.1f, 0.9f, 0.8f));
    step(0);
    std::vector<float> scale;
    for (int i = 0; i < 40; ++i)
    {
        step(0.05f);
        scale.push_back(node->getScale());
    }
    // Entry i is the scale at (i + 1) * 0.05 s. The windows cover 0.05 to 0.8 s, 0.45 to 1.2 s and
    // 0.95 to 1.6 s, and must hold a high, a low and the next high.
    EXPECT_NEAR(*std::max_element(scale.begin(), scale.begin() + 16), 1.1f, 0.01f);
    EXPECT_NEAR(*std::min_element(scale.begin() + 8, scale.begin() + 24), 0.9f, 0.01f);
    EXPECT_NEAR(*std::max_element(scale.begin() + 18, scale.begin() + 32), 1.1f, 0.01f);
}

TEST_F(GameActionsTest, TimeFlowSequenceChainsAndRunsAtItsTimeFactor)
{
    EXPECT_EQ(TimeFlowSequence::create({}), nullptr);

    // A list of one action must still work as a sequence: it lasts as long as that action and
    // brings it to exactly 1 before it is removed.
    Recorder* only = Recorder::create(1.0f);
    TimeFlowSequence* single = TimeFlowSequence::create({only});
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 1.0f);
    run(single);
    step(0);
    step(0.9f);
    EXPECT_FALSE(single->isDone());
    step(0.1f);
    EXPECT_EQ(only->updates.back(), 1.0f);
    EXPECT_EQ(running(), 0);

    std::vector<std::string> log;
    TimeFlowSequence* fast = TimeFlowSequence::create(
        {Recorder::create(1.0f, "a", &log), Recorder::create(1.0f, "b", &log), Recorder::create(2.0f, "c", &log)});
    ASSERT_NE(fast, nullptr);
    EXPECT_FLOAT_EQ(fast->getDuration(), 4.0f);
    // The duration checked above is the plain sum, 1 + 1 + 2 = 4 s. With factor 2 the whole walk
    // takes two real seconds.
    fast->SetTimeFactor(2.0f);
    run(fast);
    step(0);
    step(1.0f);
    // Two seconds of the walk in one.
    EXPECT_NE(std::find(log.begin(), log.end(), "b:update 1"), log.end());
    // Two walked seconds fall exactly on the border between b and c, so c has already started but
    // is still at progress 0.
    EXPECT_EQ(log.back(), "c:update 0");
    step(1.0f);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(log.back(), "c:stop");
}

TEST_F(GameActionsTest, SoundActionPlaysAtEachStartOfARepeat)
{
    SoundRecorder sounds;
    PlaySoundAction* sound = PlaySoundAction::create(72);
    // Each round is a 0.1 s delay followed by the instant sound, so three ticks of 0.1 s complete
    // three rounds. The same action object is started again every time.
    run(engine::RepeatForever::create(engine::Sequence::create(engine::DelayTime::create(0.1f), sound)));
    step(0);
    for (int i = 0; i < 3; ++i)
        step(0.1f);
    ASSERT_EQ(sounds.played.size(), 3u);
    EXPECT_EQ(sounds.played[0], std::make_tuple(72, false, 0.0f, 1.0f));
    EXPECT_EQ(sound->clone()->GetSoundId(), 72);
    EXPECT_EQ(sound->reverse()->GetSoundId(), 72);
}

// A suite of its own for tests that compile shaders or create particle systems, both of which need
// a live GL context.
class GameActionsDrawTest : public SamAnimFixture
{
};

TEST_F(GameActionsDrawTest, OverlayOpacityWritesTheProgramsOverlayAlpha)
{
    auto* program = new engine::GLProgram();
    // EN_MVPMatrix isn't declared in this source, so initWithByteArrays has to supply it for the
    // shader to compile.
    program->initWithByteArrays("attribute vec4 a_position;\n"
                                "void main() { gl_Position = EN_MVPMatrix * a_position; }\n",
                                "uniform vec4 u_overlayColor;\n"
                                "void main() { gl_FragColor = u_overlayColor; }\n");
    ASSERT_TRUE(program->link());
    // Uniform locations exist only after linking, so this follows link() and comes before a state
    // is created from the program.
    program->updateUniforms();
    program->autorelease();
    engine::GLProgramState* overlay = engine::GLProgramState::create(program);
    ASSERT_NE(overlay, nullptr);
    engine::Node* bar = engine::Node::create();
    bar->setGLProgramState(overlay);

    OverlayShaderOpacityAction* fade = OverlayShaderOpacityAction::create(200.0f / 255.0f, 0.0f, 1.0f);
    EXPECT_EQ(fade->reverse(), nullptr);
    // No action manager is involved, so the target must be set here before the first update().
    fade->startWithTarget(bar);
    fade->update(0.25f);
    // Uploads the state's values to GL. Without it the query below would read what the program
    // held before.
    overlay->apply(engine::Mat4::IDENTITY);
    // Filled with nines so that the checks for 0 can't pass on an array that was never written.
    GLfloat colour[4] = {9, 9, 9, 9};
    glGetUniformfv(program->getProgram(), program->getUniform("u_overlayColor")->location, colour);
    EXPECT_FLOAT_EQ(colour[0], 0);
    EXPECT_FLOAT_EQ(colour[2], 0);
    // A quarter of the way from 200/255 to 0 leaves three quarters of the start value, about
    // 0.588.
    EXPECT_NEAR(colour[3], 0.78431374f * 0.75f, 1e-5);

    // A program without the uniform is left as it was.
    engine::Node* plain = engine::Node::create();
    plain->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    // Counted before the clone starts, so an entry added by startWithTarget() or update() would
    // show.
    const std::size_t uniforms = plain->getGLProgramState()->getUniformCount();
    OverlayShaderOpacityAction* other = fade->clone();
    other->startWithTarget(plain);
    other->update(0.5f);
    EXPECT_EQ(plain->getGLProgramState()->getUniformCount(), uniforms);
}

TEST_F(GameActionsDrawTest, ParticlesStopWhenInvisibleAndRestartWhenShownAgain)
{
    MRWParticle* particles = MRWParticle::create(std::string(KV2_SOURCE_DIR) + "/Resources/Particles/LevelUp.plist");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(MRWParticle::create(mDir.file("none.plist")), nullptr);
    particles->setDuration(-1);
    particles->resetSystem();
    particles->update(0.5f);
    // Has to be active at this point, or the check after setOpacity(0) would prove nothing.
    ASSERT_TRUE(particles->isActive());
    particles->setOpacity(0);
    EXPECT_FALSE(particles->isActive());
    // A second zero in a row must not disturb the restart: going from 0 to 128 still counts as
    // becoming visible and sets the elapsed time back to 0.
    particles->setOpacity(0);
    particles->setOpacity(128);
    EXPECT_TRUE(particles->isActive());
    EXPECT_FLOAT_EQ(particles->getElapsed(), 0);
    // Moves the elapsed time off zero, so that a wrong restart on the next line would be noticed.
    particles->update(0.5f);
    particles->setOpacity(255); // visible before: nothing restarts
    EXPECT_GT(particles->getElapsed(), 0);

    // A fading parent reaches it through the cascade.
    engine::Node* popup = engine::Node::create();
    popup->setCascadeOpacityEnabled(true);
    popup->addChild(particles);
    popup->setOpacity(0);
    EXPECT_FALSE(particles->isActive());
    popup->setOpacity(255);
    EXPECT_TRUE(particles->isActive());
}

TEST_F(GameActionsDrawTest, CopyTakesOnlyTheParametersOfItsEmitterMode)
{
    MRWParticle* source = MRWParticle::create(std::string(KV2_SOURCE_DIR) + "/Resources/Particles/LevelUp.plist");
    ASSERT_NE(source, nullptr);
    source->setLife(3.5f);
    source->setStartColor(engine::Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    source->setEmissionRate(42);
    source->setEmitterMode(engine::ParticleSystem::Mode::RADIUS);
    source->setStartRadius(33);
    source->setRotatePerSecond(90);
    source->setGravity(Vec2(5, 5)); // not a radius-mode setting
    source->setSpeed(77);

    MRWParticle* copy = MRWParticle::createCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getTotalParticles(), source->getTotalParticles());
    // The texture is shared, not duplicated: both systems point to the same object.
    EXPECT_EQ(copy->getTexture(), source->getTexture());
    EXPECT_FLOAT_EQ(copy->getLife(), 3.5f);
    EXPECT_FLOAT_EQ(copy->getStartColor().b, 0.3f);
    EXPECT_FLOAT_EQ(copy->getEmissionRate(), 42);
    EXPECT_EQ(copy->getEmitterMode(), engine::ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(copy->getStartRadius(), 33);
    EXPECT_FLOAT_EQ(copy->getRotatePerSecond(), 90);
    // The source holds (5, 5) and 77 at this point, but its mode is RADIUS, so the copy keeps zero
    // for both.
    EXPECT_EQ(copy->getGravity(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(copy->getSpeed(), 0);

    // Only the mode changes. The source still holds all the values set above, so the second copy
    // shows that the mode alone decides which group is taken: gravity and speed now come across,
    // and the start radius of 33 doesn't.
    source->setEmitterMode(engine::ParticleSystem::Mode::GRAVITY);
    MRWParticle* gravity = MRWParticle::createCopy(source);
    EXPECT_EQ(gravity->getGravity(), Vec2(5, 5));
    EXPECT_FLOAT_EQ(gravity->getSpeed(), 77);
    EXPECT_FLOAT_EQ(gravity->getStartRadius(), 0);
}
