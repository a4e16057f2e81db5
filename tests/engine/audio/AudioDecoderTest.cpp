#include "audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using engine::AudioDecoder;

namespace {

// Quieter than this (about -72 dB of full scale) counts as silence.
constexpr int kSilence = 8;

bool audible(std::int16_t sample)
{
    return std::abs(int(sample)) > kSilence;
}

std::vector<std::string> packSounds(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KV2_SOURCE_DIR) + "/Resources/" + folder))
    {
        if (entry.path().extension() == ".aac")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The energy of the difference of the two against that of `a`, over their common length.
double relativeError(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    double difference = 0, energy = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
        difference += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
        energy += double(a[i]) * a[i];
    }
    return energy > 0 ? difference / energy : 0.0;
}

} // namespace

TEST(AudioDecoderPackTest, MusicTracksLoopWithoutAddedSilenceAtTheSeam)
{
    const std::vector<std::string> tracks = packSounds("Music");
    ASSERT_FALSE(tracks.empty());
    for (const std::string& path : tracks)
    {
        SCOPED_TRACE(path);
        std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
        ASSERT_NE(decoder, nullptr);
        ASSERT_EQ(decoder->channelCount(), 1);
        std::vector<std::int16_t> samples;
        ASSERT_TRUE(decoder->readAll(samples));
        ASSERT_FALSE(samples.empty());

        EXPECT_NEAR(double(samples.size()) / decoder->sampleRate(), decoder->durationSeconds(), 1.0 / decoder->sampleRate());

        // A loop plays the track's end, then seeks to the start and plays on.
        ASSERT_TRUE(decoder->seekToFrame(0));
        std::vector<std::int16_t> again(4096);
        ASSERT_EQ(decoder->read(again.data(), int(again.size())), int(again.size()));
        const auto tail = std::find_if(samples.rbegin(), samples.rend(), audible) - samples.rbegin();
        for (const std::vector<std::int16_t>* start : {&samples, &again})
        {
            const auto head = std::find_if(start->begin(), start->end(), audible) - start->begin();
            EXPECT_LE(double(head + tail) / decoder->sampleRate(), 0.002) << tail << " + " << head << " frames";
        }
        // The start after the seek is the first one again (noise-coded bands decode to other
        // noise each time, so the samples are alike, not equal).
        EXPECT_LT(relativeError(samples, again), 0.05);
    }
}

TEST(AudioDecoderPackTest, EffectsAreAudibleWithinAMillisecond)
{
    const std::vector<std::string> effects = packSounds("Sfx");
    ASSERT_FALSE(effects.empty());
    for (const std::string& path : effects)
    {
        SCOPED_TRACE(path);
        std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
        ASSERT_NE(decoder, nullptr);
        std::vector<std::int16_t> samples;
        ASSERT_TRUE(decoder->readAll(samples));
        const auto first = std::find_if(samples.begin(), samples.end(), audible) - samples.begin();
        EXPECT_LE(double(first) / decoder->sampleRate(), 0.001) << first << " frames";
    }
}
