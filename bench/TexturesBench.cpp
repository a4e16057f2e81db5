/*
 * Measures how fast the CPU decodes a 2048 x 2048 picture from PNG, DXT5 and ETC1. Each benchmark
 * makes its compressed input once, ahead of the timed loop and from a fixed seed, so that repeated
 * runs decode the same bytes. Throughput counts the decoded bytes, four a pixel for PNG and DXT5
 * but three for ETC1, so an equal pixel rate gives ETC1 a lower figure.
 */
#include "textures/ETC1Decoder.h"
#include "textures/Image.h"
#include "textures/S3TCDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace engine;

namespace {

// Must stay a multiple of four, because both block formats are sized below as kSide / 4 blocks a
// side, here 512.
constexpr int kSide = 2048;

std::vector<unsigned char> randomBytes(std::size_t count)
{
    std::mt19937 generator(7);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(generator());
    return bytes;
}

// A sprite-sheet-like RGBA picture: smooth gradients with some noise, so it compresses as
// real art does rather than to nothing.
std::vector<unsigned char> encodedPng()
{
    std::mt19937 generator(11);
    std::vector<unsigned char> pixels(std::size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            unsigned char* p = &pixels[(std::size_t(y) * kSide + x) * 4];
            p[0] = static_cast<unsigned char>(x / 8);
            p[1] = static_cast<unsigned char>(y / 8);
            // The high four bits form a pattern and the low two are noise: x = 100 and y = 37 give
            // 65, masked to 64, so blue lands between 64 and 67.
            p[2] = static_cast<unsigned char>(((x ^ y) & 0xF0) | (generator() & 0x3));
            p[3] = static_cast<unsigned char>((x / 64 + y / 64) % 2 ? 255 : 128);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size that it needs; the second call fills the buffer
    // and sets the size to what it wrote, to which the vector is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> encoded(size);
    png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), 0, nullptr);
    encoded.resize(size);
    return encoded;
}

void BM_DecodePng2048(benchmark::State& state)
{
    const std::vector<unsigned char> file = encodedPng();
    for (auto _ : state)
    {
        auto* image = new Image();
        const bool decoded = image->initWithImageData(file.data(), static_cast<std::int64_t>(file.size()));
        benchmark::DoNotOptimize(decoded);
        image->release();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_DecodePng2048)->Unit(benchmark::kMillisecond);

void BM_DecodeDXT5Software2048(benchmark::State& state)
{
    // A DXT5 block holds 4 x 4 pixels in 16 bytes, so 512 x 512 blocks take 4 MiB and decode to 16
    // MiB.
    const std::vector<unsigned char> blocks = randomBytes(std::size_t(kSide / 4) * (kSide / 4) * 16);
    std::vector<unsigned char> pixels(std::size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        decodeS3TCImage(blocks.data(), pixels.data(), kSide, kSide, S3TCDecodeFlag::DXT5);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pixels.size()));
}
BENCHMARK(BM_DecodeDXT5Software2048)->Unit(benchmark::kMillisecond);

void BM_DecodeETC1Software2048(benchmark::State& state)
{
    // An ETC1 block takes 8 bytes, half of a DXT5 one: 2 MiB go in and 12 MiB of RGB come out.
    const std::vector<unsigned char> blocks = randomBytes(std::size_t(kSide / 4) * (kSide / 4) * 8);
    std::vector<unsigned char> pixels(std::size_t(kSide) * kSide * 3);
    for (auto _ : state)
    {
        decodeETC1Image(blocks.data(), pixels.data(), kSide, kSide, 3, kSide * 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(pixels.size()));
}
BENCHMARK(BM_DecodeETC1Software2048)->Unit(benchmark::kMillisecond);

} // namespace
