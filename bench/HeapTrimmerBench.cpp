// What one trim of the freed heap costs the frame that runs it, on a heap the size of a village's
// (150 MB in use, blocks of 16 bytes to 64 KB) with about 10 MB freed between live blocks, and
// what the next frames pay to fault those pages in again; beside a frame that does not trim.
#include "platform/HeapPolicy.h"
#include "platform/HeapTrimmer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

class VillageSizedHeap
{
public:
    VillageSizedHeap()
    {
        engine::HeapPolicy::apply();
        std::mt19937 random(7);
        std::size_t total = 0;
        while (total < 150u << 20)
        {
            const std::size_t size = std::size_t(16) << (random() % 13);
            char* block = static_cast<char*>(std::malloc(size));
            std::memset(block, 1, size);
            total += size;
            (random() % 15 == 0 ? _holes : _live).push_back({block, size});
        }
        for (auto& hole : _holes)
            std::free(hole.first);
    }
    ~VillageSizedHeap()
    {
        for (auto& block : _live)
            std::free(block.first);
    }

    // The holes taken and written again, then freed: what the frames after a trim do.
    void refill()
    {
        for (auto& hole : _holes)
        {
            hole.first = static_cast<char*>(std::malloc(hole.second));
            std::memset(hole.first, 2, hole.second);
        }
        for (auto& hole : _holes)
            std::free(hole.first);
    }

private:
    std::vector<std::pair<char*, std::size_t>> _live;
    std::vector<std::pair<char*, std::size_t>> _holes;
};

void BM_Trim(benchmark::State& state)
{
    VillageSizedHeap heap;
    for (auto _ : state)
    {
        state.PauseTiming();
        heap.refill();
        state.ResumeTiming();
        engine::HeapTrimmer::trim();
    }
    state.SetLabel("one trim");
}
BENCHMARK(BM_Trim)->Unit(benchmark::kMillisecond);

// The refill after a trim, against the same refill with the pages still there.
void BM_RefillAfter(benchmark::State& state)
{
    const bool trimmed = state.range(0) != 0;
    VillageSizedHeap heap;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (trimmed)
            engine::HeapTrimmer::trim();
        state.ResumeTiming();
        heap.refill();
    }
    state.SetLabel(trimmed ? "refill after a trim" : "refill, pages kept");
}
BENCHMARK(BM_RefillAfter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
