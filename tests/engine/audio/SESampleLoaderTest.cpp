/*
 * Writes small sound files, loads them through SELoadSampleData and compares format, size, rate
 * and first sample. The name's extension picks one of two readers: a plain one that keeps the data
 * as stored and a converter that yields sixteen bits. The files differ in channels, depth and name
 * to show which reader took them.
 */
#include "audio/SESampleLoader.h"

#include "AudioFixtures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(SESampleLoader, ChoosesTheReaderByExtensionAndKeepsPlainDataAsItIs)
{
    testsupport::TempDir dir;
    const struct
    {
        std::string path;
        ALenum format;
        // Frames times channels times bytes per sample: 1000 stereo frames take 2000 bytes at
        // eight bits and 4000 at sixteen.
        int byteSize;
        // Eight-bit samples are unsigned around 128, so 192 lies 64 above silence and converts to
        // 64 * 256 = 16384.
        int firstSample; // the tone starts high; a header byte in front would show here
    } cases[] = {
        {audiotest::writeWav(dir, "mono8.wav", 1, 8, 22050, 1000), AL_FORMAT_MONO8, 1000, 192},
        {audiotest::writeWav(dir, "STEREO16.WAV", 2, 16, 22050, 1000), AL_FORMAT_STEREO16, 4000, 16000},
        // Eight bits kept as they are: the capitals went to the plain reader, not the converter.
        {audiotest::writeWav(dir, "MONO8.WAV", 1, 8, 22050, 1000), AL_FORMAT_MONO8, 1000, 192},
        {audiotest::writeWav(dir, "noextension", 2, 8, 22050, 1000), AL_FORMAT_STEREO8, 2000, 192},
        // Any other extension is converted, so eight bits come out as sixteen.
        {audiotest::writeWav(dir, "mono8.caf", 1, 8, 22050, 1000), AL_FORMAT_MONO16, 2000, 16384},
        {audiotest::writeWav(dir, "dir.wav/stereo8.aif", 2, 8, 22050, 1000), AL_FORMAT_STEREO16, 4000, 16384},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const SESampleData samples = SELoadSampleData(c.path);
        // Stops the test here on a failed load, because data is read further down.
        ASSERT_TRUE(samples);
        EXPECT_EQ(samples.format, c.format);
        EXPECT_EQ(samples.byteSize, c.byteSize);
        EXPECT_EQ(samples.sampleRate, 22050);
        if (c.format == AL_FORMAT_MONO8 || c.format == AL_FORMAT_STEREO8)
            EXPECT_EQ(samples.data[0], c.firstSample);
        else
            EXPECT_EQ(reinterpret_cast<const std::int16_t*>(samples.data.get())[0], c.firstSample);
    }
}

TEST(SESampleLoader, DecodesCompressedAudioToSixteenBits)
{
    const SESampleData samples = SELoadSampleData(audiotest::aacTone());
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(samples.sampleRate, 44100);
    // A stereo frame of sixteen-bit samples takes 4 bytes.
    const double seconds = samples.byteSize / 4.0 / 44100.0;
    EXPECT_NEAR(seconds, 1.0, 0.06);
}

TEST(SESampleLoader, RefusesWhatNeitherReaderTakes)
{
    testsupport::TempDir dir;
    // Three channels and garbage are tried with both kinds of extension, so each reader has to
    // refuse them itself. The empty file has a valid header but no frames.
    const std::string refused[] = {
        audiotest::writeWav(dir, "three.wav", 3, 16, 22050, 100),
        audiotest::writeWav(dir, "three.caf", 3, 16, 22050, 100),
        audiotest::writeWav(dir, "empty.wav", 1, 16, 22050, 0),
        dir.write("garbage.wav", std::string(200, 'x')),
        dir.write("garbage.aac", std::string(200, 'x')),
        dir.file("missing.wav"),
        dir.file("missing.aac"),
    };
    for (const std::string& path : refused)
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(SELoadSampleData(path));
    }
    // The plain reader takes only uncompressed data.
    EXPECT_FALSE(SELoadSamplesWithAudioFile(audiotest::aacTone()));
}

} // namespace
