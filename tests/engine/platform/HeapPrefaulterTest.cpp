#include "platform/HeapPrefaulter.h"
#include "platform/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

using engine::HeapPrefaulter;

namespace {

// Resident pages of [from, to), as the kernel reports them.
std::size_t residentPages(std::uintptr_t from, std::uintptr_t to)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    from = from / page * page;
    std::vector<unsigned char> resident((to - from + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (unsigned char flags : resident)
        count += flags & 1u;
    return count;
}

} // namespace

TEST(HeapPrefaulterTest, PagesTheHeapGrewByAreFaultedInAndKeepWhatWasWritten)
{
    engine::HeapPolicy::apply();
    HeapPrefaulter prefaulter;
    if (!prefaulter.enabled())
        GTEST_SKIP() << "the kernel cannot fault pages in without writing them";
    const std::uintptr_t before = HeapPrefaulter::heapEnd();
    // Blocks under the size that gets mappings of its own: the heap grows, and only the page of
    // each block's header is written.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char*> blocks;
    // The free blocks earlier tests left come first; the heap grows after them.
    while (HeapPrefaulter::heapEnd() < before + 16 * 1024 * 1024 && blocks.size() < 4096)
    {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        std::memset(blocks.back() + kBlock / 2, 0x5a, 64);
    }
    const std::uintptr_t after = HeapPrefaulter::heapEnd();
    ASSERT_GT(after, before + 16 * 1024 * 1024) << "the blocks did not come from the heap";
    const std::size_t pages = (after - before) / static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_LT(residentPages(before, after), pages / 2) << "the blocks were faulted in on their own";

    prefaulter.frameDone();
    prefaulter.waitIdle();
    EXPECT_GE(residentPages(before, after), pages - 1);
    for (char* block : blocks)
    {
        const char* written = block + kBlock / 2;
        ASSERT_TRUE(written[0] == 0x5a && written[63] == 0x5a) << "a block's contents changed";
        std::free(block);
    }
    // A heap given back is not grown: nothing is handed over.
    ::malloc_trim(0);
    prefaulter.frameDone();
    prefaulter.waitIdle();
    EXPECT_LE(HeapPrefaulter::heapEnd(), after);
}
#endif
