#include "platform/HeapTrimmer.h"
#include "platform/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using engine::HeapTrimmer;

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

constexpr std::size_t MiB = 1024 * 1024;

std::size_t residentAnonymousKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stoul(line.substr(8));
    return 0;
}

// Blocks freed between blocks still in use, as a closed popup leaves them: holes the
// allocator's top threshold never returns. Each hole is the tail of a block shrunk in place once
// the next block stands after it, so that live blocks part the holes whatever free blocks the
// tests before left to take.
class Holes
{
public:
    explicit Holes(std::size_t total)
    {
        constexpr std::size_t kBlock = 64 * 1024;
        constexpr std::size_t kLive = 64;
        _kept.reserve(total / kBlock);
        for (std::size_t done = 0; done < total; done += kBlock)
        {
            _kept.push_back(static_cast<char*>(std::malloc(kLive + kBlock)));
            std::memset(_kept.back(), 1, kLive + kBlock);
        }
        for (char*& block : _kept)
            if (auto* shrunk = static_cast<char*>(std::realloc(block, kLive)))
                block = shrunk;
    }
    ~Holes()
    {
        for (char* block : _kept)
            std::free(block);
    }

private:
    std::vector<char*> _kept;
};

} // namespace

TEST(HeapTrimmerTest, HolesFreedWhileAScenePlaysGoBackWithinItsIntervalAndAFewFramesAfterTheSceneGoes)
{
    // As the game's start sets it: under the allocator's defaults, holes that happen to meet the
    // heap's top go back by themselves, as the layout of the blocks before them decides.
    engine::HeapPolicy::apply();
    for (const bool sceneLeft : {false, true})
    {
        SCOPED_TRACE(sceneLeft ? "the scene left" : "the scene plays on");
        // Trimmed first: the trimmer's growth counts from what it finds resident, which the
        // tests before this one may have left freed but not given back.
        HeapTrimmer::trim();
        HeapTrimmer trimmer;
        const std::size_t before = residentAnonymousKiB();
        const Holes holes(16 * MiB);
        const std::size_t withHoles = residentAnonymousKiB();
        // Less the free pad a trim keeps at the heap's top, which the holes may take first.
        ASSERT_GE(withHoles, before + (14 * MiB - engine::HeapPolicy::GROWTH_PAD) / 1024)
            << "the freed blocks were given back on their own";

        if (!sceneLeft)
        {
            for (std::uint32_t frame = 1; frame < HeapTrimmer::FRAMES_BETWEEN_TRIMS; ++frame)
                ASSERT_FALSE(trimmer.frameDone(false)) << "trimmed at frame " << frame;
            EXPECT_GE(residentAnonymousKiB(), withHoles - 1024) << "trimmed before the interval";
        }
        else
        {
            for (std::uint32_t frame = 1; frame < HeapTrimmer::FRAMES_AFTER_SCENE_LEFT; ++frame)
                ASSERT_FALSE(trimmer.frameDone(frame == 1)) << "trimmed at frame " << frame << " of the scene's leaving";
            EXPECT_GE(residentAnonymousKiB(), withHoles - 1024) << "trimmed in the frame that built the next scene";
        }
        EXPECT_TRUE(trimmer.frameDone(false));
        // What stays: the pad a trim keeps at the top, which the holes may have faulted in, and
        // the page or two at each hole's ends that its live neighbour and its header share.
        const std::size_t kept = engine::HeapPolicy::GROWTH_PAD + 2 * MiB;
        EXPECT_LE(residentAnonymousKiB(), before + kept / 1024) << "the holes stayed resident";
    }
}

TEST(HeapTrimmerTest, AFewFreedBlocksStayForTheNextFramesUntilTheSceneGoes)
{
    engine::HeapPolicy::apply();
    HeapTrimmer::trim();
    HeapTrimmer trimmer;
    const Holes holes(2 * MiB);
    const std::size_t withHoles = residentAnonymousKiB();
    for (std::uint32_t frame = 1; frame <= 3 * HeapTrimmer::FRAMES_BETWEEN_TRIMS; ++frame)
        ASSERT_FALSE(trimmer.frameDone(false)) << "trimmed at frame " << frame;
    EXPECT_GE(residentAnonymousKiB(), withHoles - 512) << "the frames' blocks were given back";
    for (std::uint32_t frame = 1; frame < HeapTrimmer::FRAMES_AFTER_SCENE_LEFT; ++frame)
        ASSERT_FALSE(trimmer.frameDone(frame == 1)) << "trimmed at frame " << frame << " of the scene's leaving";
    EXPECT_TRUE(trimmer.frameDone(false));
    EXPECT_LE(residentAnonymousKiB(), withHoles - 1024) << "the holes stayed after the scene went";
}
#endif

// A transition lets two scenes go within a second: the trim follows the first, not each.
TEST(HeapTrimmerTest, ScenesLeavingFrameAfterFrameTrimAFewFramesAfterTheFirst)
{
    HeapTrimmer trimmer;
    std::uint32_t frame = 1;
    while (frame <= 2 * HeapTrimmer::FRAMES_AFTER_SCENE_LEFT && !trimmer.frameDone(true))
        ++frame;
    EXPECT_EQ(frame, HeapTrimmer::FRAMES_AFTER_SCENE_LEFT);
    for (frame = 1; frame < HeapTrimmer::FRAMES_AFTER_SCENE_LEFT; ++frame)
        ASSERT_FALSE(trimmer.frameDone(frame == 1)) << "trimmed at frame " << frame << " of the next leaving";
    EXPECT_TRUE(trimmer.frameDone(false));
}
