#include "platform/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using engine::HeapPolicy;

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

constexpr std::size_t MiB = 1024 * 1024;

std::vector<char*> allocateBlocks(std::size_t total, std::size_t block)
{
    std::vector<char*> blocks;
    // Reserved first: the list itself must not land above the blocks and pin the heap's top.
    blocks.reserve(total / block + 1);
    for (std::size_t done = 0; done < total; done += block)
    {
        blocks.push_back(static_cast<char*>(std::malloc(block)));
        blocks.back()[0] = 1;
    }
    return blocks;
}

} // namespace

// What a software driver bins for a frame of 50,000 small sprites, freed once the frame is drawn:
// kept for the next frame rather than given back and faulted in again.
TEST(HeapPolicyTest, AFramesWorthOfFreedSmallBlocksStaysWithTheProcess)
{
    HeapPolicy::apply();
    ::malloc_trim(0);
    std::vector<char*> blocks = allocateBlocks(24 * MiB, 64 * 1024);
    const std::size_t heldBefore = ::mallinfo2().arena;
    ASSERT_GE(heldBefore, 24 * MiB);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);

    EXPECT_EQ(::mallinfo2().arena, heldBefore) << "the freed top of the heap went back to the system";
    ::malloc_trim(0);
}
#endif
