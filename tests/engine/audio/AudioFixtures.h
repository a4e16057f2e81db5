#pragma once

#include "support/TempDir.h"

#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// Engines created while this lives open a loopback device (stereo 16-bit, 44100 Hz) whose
// mixed output the test reads with render().
class LoopbackScope
{
public:
    LoopbackScope();
    ~LoopbackScope();
    LoopbackScope(const LoopbackScope&) = delete;
    LoopbackScope& operator=(const LoopbackScope&) = delete;
};

// Mixes `frames` frames on the current context's device; interleaved stereo.
std::vector<std::int16_t> render(int frames);
// The largest absolute sample of a rendered block.
int peak(const std::vector<std::int16_t>& samples);
// The peak of what is heard once gain changes have settled (the mixer ramps them and dithers).
int heardPeak();
constexpr int kSilence = 16;

// A PCM wave file: `bits` 8 or 16 (or anything to make a malformed one), a square tone at
// roughly half of full scale.
std::string writeWav(const testsupport::TempDir& dir, const std::string& name, int channels, int bits,
                     int sampleRate, int frames);

// A small AAC stream of 1.045 s, 44100 Hz stereo, a 440 Hz tone at 1/8 of full scale.
std::string aacTone();

} // namespace audiotest
