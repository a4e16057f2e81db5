/*
 * Lets sound tests run without audio hardware: engines open an OpenAL Soft loopback device, and
 * the test pulls the mixed samples out itself and measures their peak. LoopbackScope installs the
 * device opener, render() mixes from whichever context is current, and heardPeak() is built on
 * render(). LogCapture likewise installs a sink that gathers lines into a global list behind a
 * mutex. Both hooks are process-wide and end as null, not as an earlier value, so scopes of one
 * kind must not be nested.
 */
#include "SoundFixtures.h"

#include "audio/SESoundEngine.h"
#include "base/Log.h"

#include <AL/alext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace soundtest {

namespace {

ALCdevice* openLoopback()
{
    // The loopback calls are an OpenAL Soft extension and are looked up at run time; without it
    // the opener returns null.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

std::mutex gLogLock;
std::vector<std::string> gLogLines;

void keepLine(const char* text)
{
    std::lock_guard<std::mutex> lock(gLogLock);
    gLogLines.emplace_back(text);
}

} // namespace

LoopbackScope::LoopbackScope()
{
    engine::SESoundEngine::setDeviceOpener(openLoopback);
}

LoopbackScope::~LoopbackScope()
{
    engine::SESoundEngine::setDeviceOpener(nullptr);
}

std::vector<std::int16_t> render(int frames)
{
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Stereo needs two samples per frame, so 512 frames give 1024 values. They start at zero: with
    // no context or no extension the caller gets silence of the usual length.
    std::vector<std::int16_t> out(std::size_t(frames) * 2, 0);
    ALCcontext* context = alcGetCurrentContext();
    if (renderSamples != nullptr && context != nullptr)
        renderSamples(alcGetContextsDevice(context), out.data(), frames);
    return out;
}

int heardPeak()
{
    // These 4 x 512 frames, about 46 ms, are thrown away so that gain ramps end before the
    // measured block.
    for (int i = 0; i < 4; ++i)
        render(512);
    int best = 0;
    for (std::int16_t s : render(2048))
        best = std::max(best, std::abs(int(s)));
    return best;
}

std::string writeTone(const testsupport::TempDir& dir, const std::string& name, double seconds, double amplitude)
{
    // 16-bit mono wave data at 44.1 kHz under the asked name: the decoder goes by the content,
    // so the tests need no encoder on the machine.
    const int rate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string wav;
    auto put32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&wav](std::uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 36 bytes of header follow, then two
    // per frame.
    put32(36 + frames * 2);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const double sample = amplitude * std::sin(2.0 * M_PI * 440.0 * i / rate);
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0))));
    }
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    return dir.write(name, wav);
}

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(gLogLock);
    gLogLines.clear();
    engine::setLogSink(keepLine);
}

LogCapture::~LogCapture()
{
    engine::setLogSink(nullptr);
}

int LogCapture::count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(gLogLock);
    int found = 0;
    for (const std::string& line : gLogLines)
        found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

} // namespace soundtest
