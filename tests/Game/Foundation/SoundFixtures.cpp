#include "SoundFixtures.h"

#include "audio/SESoundEngine.h"
#include "core/Log.h"

#include <AL/alext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace soundtest {

namespace {

ALCdevice* openLoopback()
{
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
    std::vector<std::int16_t> out(std::size_t(frames) * 2, 0);
    ALCcontext* context = alcGetCurrentContext();
    if (renderSamples != nullptr && context != nullptr)
        renderSamples(alcGetContextsDevice(context), out.data(), frames);
    return out;
}

int heardPeak()
{
    for (int i = 0; i < 4; ++i)
        render(512);
    int best = 0;
    for (std::int16_t s : render(2048))
        best = std::max(best, std::abs(int(s)));
    return best;
}

std::string writeTone(const testsupport::TempDir& dir, const std::string& name, double seconds, double amplitude)
{
    const std::string path = dir.file(name);
    const std::string folder = path.substr(0, path.rfind('/'));
    std::system(("mkdir -p '" + folder + "'").c_str());
    const std::string wav = path + ".wav";
    const std::string make = "sox -R -n -r 44100 -c 1 '" + wav + "' synth " + std::to_string(seconds) + " sine 440 vol " +
                             std::to_string(amplitude) + " && ffmpeg -v error -y -i '" + wav +
                             "' -c:a aac -f adts '" + path + "' && rm '" + wav + "'";
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    return path;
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
