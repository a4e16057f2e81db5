/*
 * Gives the audio tests a device they can listen to without hardware. A scope object swaps the
 * engine's device opener for one that opens an OpenAL Soft loopback device, and render() then
 * pulls mixed frames from whichever context is current, so sound moves on only as frames are
 * rendered. The other helpers write small input files and measure what was rendered.
 */
#include "AudioFixtures.h"

#include "audio/SESoundEngine.h"

#include <AL/alext.h>

#include <cstdio>
#include <cstdlib>

namespace audiotest {

namespace {

ALCdevice* openLoopback()
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

void put16(std::string& out, std::uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    // Low half first, so the bytes come out little-endian as RIFF needs: 0x11223344 is written as
    // 44 33 22 11.
    put16(out, value >> 16);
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
    // Two samples per frame. The zeros stay when there is no context or no loopback extension, so
    // the caller then gets silence of full length.
    std::vector<std::int16_t> out(std::size_t(frames) * 2, 0);
    ALCcontext* context = alcGetCurrentContext();
    if (renderSamples != nullptr && context != nullptr)
        renderSamples(alcGetContextsDevice(context), out.data(), frames);
    return out;
}

int peak(const std::vector<std::int16_t>& samples)
{
    int best = 0;
    for (std::int16_t s : samples)
        best = std::max(best, std::abs(int(s)));
    return best;
}

int heardPeak()
{
    // The mixer applies a change within one render call, so settle in small calls.
    for (int i = 0; i < 4; ++i)
        render(512);
    return peak(render(2048));
}

std::string writeWav(const testsupport::TempDir& dir, const std::string& name, int channels, int bits,
                     int sampleRate, int frames)
{
    // A depth below 8 would give samples of no size; 4 bits, say, is written as one byte each
    // while the header still says 4.
    const int bytesPerSample = bits / 8 > 0 ? bits / 8 : 1;
    const std::uint32_t dataSize = std::uint32_t(frames) * channels * bytesPerSample;
    std::string out = "RIFF";
    // The 36 bytes are 4 for WAVE, 24 for the fmt chunk and 8 for the data header.
    put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, std::uint32_t(channels));
    put32(out, std::uint32_t(sampleRate));
    put32(out, std::uint32_t(sampleRate) * channels * bytesPerSample);
    put16(out, std::uint32_t(channels * bytesPerSample));
    put16(out, std::uint32_t(bits));
    out += "data";
    put32(out, dataSize);
    for (int f = 0; f < frames; ++f)
    {
        // The level flips every 50 frames, so a period is 100 frames, or 441 Hz at 44100 Hz. 8-bit
        // wave samples are unsigned around 128, hence 192 and 64 for high and low.
        const bool high = (f / 50) % 2 == 0;
        for (int c = 0; c < channels; ++c)
        {
            if (bytesPerSample == 1)
                out += char(high ? 192 : 64);
            else
                put16(out, std::uint16_t(high ? 16000 : -16000));
        }
    }
    return dir.write(name, out);
}

std::string aacTone()
{
    return std::string(KV2_TEST_DATA_DIR) + "/audio/tone_1s_stereo.aac";
}

} // namespace audiotest
