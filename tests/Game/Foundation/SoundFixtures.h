#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// Sound engines created while this lives open a loopback device (stereo 16-bit, 44100 Hz)
// whose mixed output the test reads with heardPeak().
class LoopbackScope
{
public:
    LoopbackScope();
    ~LoopbackScope();
    LoopbackScope(const LoopbackScope&) = delete;
    LoopbackScope& operator=(const LoopbackScope&) = delete;
};

// Mixes `frames` frames on the current context's device.
std::vector<std::int16_t> render(int frames);
// The peak once gain changes have settled (the mixer ramps them).
int heardPeak();
constexpr int kSilence = 16;

// A 440 Hz sine tone at `amplitude` of full scale, as wave data under `name` (the game's names end
// in ".aac"; the decoder goes by the content); `name` is relative to `dir` and may hold folders.
std::string writeTone(const testsupport::TempDir& dir, const std::string& name, double seconds,
                      double amplitude = 0.5);

// Log lines written while this lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // How many lines hold `text`.
    int count(const std::string& text) const;
};

} // namespace soundtest
