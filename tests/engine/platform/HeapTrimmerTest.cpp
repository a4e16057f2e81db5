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
// allocator's top threshold never returns.
class Holes
{
public:
    explicit Holes(std::size_t total)
    {
        constexpr std::size_t kBlock = 64 * 1024;
        _kept.reserve(total / kBlock);
        std::vector<char*> freed;
        freed.reserve(total / kBlock);
        for (std::size_t done = 0; done < total; done += kBlock)
        {
            freed.push_back(static_cast<char*>(std::malloc(kBlock)));
            std::memset(freed.back(), 1, kBlock);
            _kept.push_back(static_cast<char*>(std::malloc(64)));
        }
        for (char* block : freed)
            std::free(block);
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

TEST(HeapTrimmerTest, HolesFreedWhileAScenePlaysGoBackWithinItsIntervalAndAtOnceWhenTheSceneGoes)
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
        EXPECT_TRUE(trimmer.frameDone(sceneLeft));
        EXPECT_LE(residentAnonymousKiB(), before + 4 * 1024) << "the holes stayed resident";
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
    EXPECT_TRUE(trimmer.frameDone(true));
    EXPECT_LE(residentAnonymousKiB(), withHoles - 1024) << "the holes stayed after the scene went";
}
#endif
