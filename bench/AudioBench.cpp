/*
 * Times sound-effect playback through OpenAL: one benchmark plays samples that are already loaded,
 * the other two decode a wave or an AAC file on each iteration. The replaced operator new bumps a
 * single program-wide counter, which the benchmarks read before and after their loops to report
 * allocations per iteration. The loopback opener has to be installed before the engine is built,
 * and it is reset to null once the engine is released.
 */
#include "audio/SEBufferManager.h"
#include "audio/SESoundEngine.h"

#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

// Every allocation through operator new in this program is counted, so a play can show it makes none.
static std::atomic<long> allocations{0};

__attribute__((noinline)) void* operator new(std::size_t size)
{
    // The standard array form forwards here, so vectors and arrays are counted alike; direct
    // malloc calls are not.
    ++allocations;
    // malloc(0) may return null, which would end in bad_alloc, so an empty request asks for one
    // byte.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* block) noexcept
{
    std::free(block);
}

__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

using namespace engine;

namespace {

// A loopback device mixes only when asked, so nothing here depends on a sound card.
ALCdevice* openLoopback()
{
    // The opener is an extension, so it is looked up at run time; without it the result is null.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    // Lowest byte first: 44100 is 0xAC44, so two bytes go out as 44 AC.
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}

// One second of 44.1 kHz stereo 16-bit samples as a wave file.
std::string writeSecondOfStereo()
{
    const std::string path = "/tmp/kv2-audio-bench-" + std::to_string(::getpid()) + ".wav";
    const std::uint32_t dataSize = 44100 * 4;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36.
    putLittleEndian(out, 36 + dataSize, 4);
    out << "WAVEfmt ";
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 44100, 4);
    putLittleEndian(out, 44100 * 4, 4);
    putLittleEndian(out, 4, 2);
    putLittleEndian(out, 16, 2);
    out << "data";
    putLittleEndian(out, dataSize, 4);
    // Left and right samples alternate, so 100 values are 50 frames: a 441 Hz square wave, equal
    // in both channels.
    for (int i = 0; i < 44100 * 2; ++i)
        putLittleEndian(out, std::uint16_t((i / 100) % 2 == 0 ? 12000 : -12000), 2);
    return path;
}

std::string aacSecondOfStereo()
{
    std::string here = __FILE__;
    // Built from the path the compiler recorded, so the source tree must still be there at run
    // time.
    return here.substr(0, here.find_last_of('/')) + "/../tests/data/audio/tone_1s_stereo.aac";
}

// Playing a loaded effect: a bounded scan for a source and a handful of OpenAL calls.
void playLoadedEffect(benchmark::State& state)
{
    SESoundEngine::setDeviceOpener(openLoopback);
    auto* engine = new SESoundEngine();
    const std::vector<std::int16_t> samples(44100 * 2, 1000);
    engine->loadBufferFromData(0, samples.data(), AL_FORMAT_STEREO16, int(samples.size() * 2), 44100);
    // Read after the load, which keeps the setup's allocations out of the figure.
    const long allocationsBefore = allocations;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
    state.counters["allocations per play"] =
        static_cast<double>(allocations - allocationsBefore) / static_cast<double>(state.iterations());
    engine->release();
    SESoundEngine::setDeviceOpener(nullptr);
}
BENCHMARK(playLoadedEffect);

// The first play of a file: decoding it and filling the OpenAL buffer.
void firstPlayDecode(benchmark::State& state, const std::string& path)
{
    SESoundEngine::setDeviceOpener(openLoopback);
    auto* engine = new SESoundEngine();
    SEBufferManager buffers(engine);
    const long allocationsBefore = allocations;
    for (auto _ : state)
    {
        const int soundId = buffers.bufferForFile(path, true);
        benchmark::DoNotOptimize(engine->playSound(soundId, 0, 1.0f, 0.0f, 1.0f, false));
        // Only the clock pauses: allocations made while stopping and releasing still count.
        state.PauseTiming();
        // Sounds stop first because OpenAL refuses to delete a buffer that a source still holds.
        engine->stopAllSounds();
        buffers.releaseBufferForFile(path);
        state.ResumeTiming();
    }
    state.counters["allocations per first play"] =
        static_cast<double>(allocations - allocationsBefore) / static_cast<double>(state.iterations());
    engine->release();
    SESoundEngine::setDeviceOpener(nullptr);
}

void firstPlayOfWave(benchmark::State& state)
{
    const std::string path = writeSecondOfStereo();
    firstPlayDecode(state, path);
    std::remove(path.c_str());
}
BENCHMARK(firstPlayOfWave)->Unit(benchmark::kMillisecond);

void firstPlayOfAac(benchmark::State& state)
{
    firstPlayDecode(state, aacSecondOfStereo());
}
BENCHMARK(firstPlayOfAac)->Unit(benchmark::kMillisecond);

} // namespace
