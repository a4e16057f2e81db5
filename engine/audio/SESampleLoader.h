#pragma once

#include <AL/al.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace engine {

// A decoded block of samples ready for an OpenAL buffer; empty (`data` null) on failure.
struct SESampleData
{
    struct FreeDeleter
    {
        void operator()(std::uint8_t* block) const { std::free(block); }
    };

    std::unique_ptr<std::uint8_t[], FreeDeleter> data;
    int byteSize = 0;
    ALenum format = 0;
    int sampleRate = 0;

    explicit operator bool() const { return data != nullptr; }
};

// A file named "*.wav" (any case) or without extension goes to the plain reader, anything
// else to the converting reader.
SESampleData SELoadSampleData(const std::string& path);

// Uncompressed little-endian 8- or 16-bit data of one or two channels, kept as it is.
SESampleData SELoadSamplesWithAudioFile(const std::string& path);

// Any decodable file of one or two channels, converted to 16-bit samples at its own rate.
SESampleData SELoadSamplesWithExtAudioFile(const std::string& path);

} // namespace engine
