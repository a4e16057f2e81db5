/*
 * Drives the value curves, the engine fader and the interrupt group by hand and checks the
 * numbers, state and sound that result. The fader case runs an SESoundEngine on a loopback device,
 * so a gain is both read back and heard. The group case needs no device, only objects that hold
 * two flags.
 */
#include "audio/SEFloatInterpolator.h"

#include "AudioFixtures.h"
#include "audio/SEAudioInterruptTargetGroup.h"
#include "audio/SESoundEngine.h"
#include "audio/SESoundEngineFader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(SEFloatInterpolator, CurvesAtHalfWayAndAtTheEnd)
{
    // The exponential half value is 2^(10 * (0.5 - 1)) = 0.03125, less 0.001 when rising. Type 7
    // is none of the named curves: it gives 0 halfway but still lands on its end.
    const struct
    {
        int type;
        float start, end, half;
    } cases[] = {
        {kSEInterpolationLinear, 0, 1, 0.5f},
        {kSEInterpolationSCurve, 0, 1, 0.5f},
        {kSEInterpolationExponential, 0, 1, std::pow(2.0f, -5.0f) - 0.001f},
        {kSEInterpolationExponential, 1, 0, std::pow(2.0f, -5.0f)},
        {kSEInterpolationLinear, 2, -2, 0.0f},
        {7, 0, 1, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " from " << c.start << " to " << c.end);
        const SEFloatInterpolator interpolator(c.type, c.start, c.end);
        EXPECT_NEAR(interpolator.interpolate(0.5f), c.half, 1e-6);
        EXPECT_EQ(interpolator.interpolate(1.0f), c.end);
    }
    // 2^-10 - 0.001 is about -0.00002, so the curve's formula alone would miss the exact 0 asked
    // for here.
    EXPECT_EQ(SEFloatInterpolator(kSEInterpolationExponential, 0, 1).interpolate(0.0f), 0.0f);
}

TEST(SEPropertyModifier, EngineFaderReachingTheEndStopsEveryEffect)
{
    audiotest::LoopbackScope loopback;
    auto* engine = new SESoundEngine();
    std::vector<std::int16_t> samples(8000, 12000);
    ASSERT_TRUE(engine->loadBufferFromData(0, samples.data(), AL_FORMAT_MONO16, 16000, 8000));
    engine->playSound(0, 0, 1, 0, 1, true);
    ASSERT_GT(audiotest::heardPeak(), 4000);

    SESoundEngineFader fader(engine, kSEInterpolationLinear, 1.0f, 0.25f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(0.5f);
    // Halfway from 1.0 to 0.25 is 1 + 0.5 * (0.25 - 1) = 0.625.
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.625f);
    EXPECT_GT(audiotest::heardPeak(), 2000);
    // A gain of 0.25 would still leave the 12000 samples audible, so the silence comes from
    // stopping the effects.
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.25f);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);

    EXPECT_EQ(engine->getReferenceCount(), 2u); // the fader holds its target
    engine->release();
}

class Switch : public SEAudioInterruptProtocol
{
public:
    bool mute() const override { return _mute; }
    void setMute(bool mute) override { _mute = mute; }
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override { _enabled = enabled; }

private:
    bool _mute = false;
    bool _enabled = true;
};

TEST(SEAudioInterruptTargetGroup, MembersFollowTheGroupAndLateOnesTakeItsState)
{
    Switch early, late; // borrowed members outlive the group
    SEAudioInterruptTargetGroup group;
    group.setMute(true);
    group.addAudioInterruptTarget(&early);
    EXPECT_TRUE(early.mute());

    group.setEnabled(false);
    group.addAudioInterruptTarget(&late);
    EXPECT_TRUE(late.mute());
    EXPECT_FALSE(late.enabled());

    // Once removed, a member keeps the last state it was given and later group changes pass it by.
    group.removeAudioInterruptTarget(&early);
    group.setMute(false);
    EXPECT_TRUE(early.mute());
    EXPECT_FALSE(late.mute());
}

} // namespace
