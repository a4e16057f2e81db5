#include "renderer/QuadBatchOrder.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// How far back a command looks for its material's run, and how many of the commands between it
// tests one by one where their run's box covers it: bounded, so that a frame of a thousand
// commands pays a few box tests for most of them and two hundred at most.
constexpr int kRunsLookedBack = 128;
constexpr int kEntriesTested = 64;

} // namespace

QuadBatchOrder::Box QuadBatchOrder::BoxBuilder::box() const
{
    return _flat ? _box : Box{-kInf, -kInf, kInf, kInf};
}

QuadBatchOrder::Box QuadBatchOrder::boundsOf(const TexturedQuad* quads, int count)
{
    BoxBuilder builder;
    for (int i = 0; i < count; ++i)
        builder.cover(quads[i]);
    return builder.box();
}

void QuadBatchOrder::clear()
{
    _runs.clear();
    _bounds.clear();
    _next.clear();
    _reordered = false;
    _slotsUsed = 0;
    if (++_stamp == 0)
    {
        _slots.fill(Slot{0, 0, 0});
        _stamp = 1;
    }
}

int QuadBatchOrder::latestRunOf(std::uint32_t materialID) const
{
    for (std::size_t i = materialID % kSlots;; i = (i + 1) % kSlots)
    {
        const Slot& slot = _slots[i];
        if (slot.stamp != _stamp)
            return -1;
        if (slot.materialID == materialID)
            return slot.run;
    }
}

void QuadBatchOrder::setLatestRun(std::uint32_t materialID, int run)
{
    for (std::size_t i = materialID % kSlots;; i = (i + 1) % kSlots)
    {
        Slot& slot = _slots[i];
        if (slot.stamp == _stamp && slot.materialID != materialID)
            continue;
        if (slot.stamp != _stamp)
        {
            // Half full at most, so that a search always meets an empty slot soon; a material
            // past that only never joins an earlier run.
            if (_slotsUsed >= kSlots / 2)
                return;
            ++_slotsUsed;
        }
        slot = Slot{materialID, run, _stamp};
        return;
    }
}

// Boxes that only touch share no pixel: the rasterizer gives a pixel on a shared edge to one side.
bool QuadBatchOrder::overlap(const Box& a, const Box& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

int QuadBatchOrder::findRunToJoin(std::uint32_t materialID, const Box& bounds) const
{
    if (materialID == 0)
        return -1;
    const int last = static_cast<int>(_runs.size()) - 1;
    if (last >= 0 && _runs.back().materialID == materialID)
        return last;
    const int join = latestRunOf(materialID);
    if (join < 0 || join == last)
        return join;
    if (last - join > kRunsLookedBack)
        return -1;
    int tested = 0;
    for (int r = last; r > join; --r)
    {
        const Run& run = _runs[static_cast<std::size_t>(r)];
        if (!overlap(bounds, run.bounds))
            continue;
        // The run's box covers this one; its entries may still all miss it.
        for (int e = run.first; e != -1; e = _next[static_cast<std::size_t>(e)])
        {
            if (++tested > kEntriesTested || overlap(bounds, _bounds[static_cast<std::size_t>(e)]))
                return -1;
        }
    }
    return join;
}

void QuadBatchOrder::add(std::uint32_t materialID, const Box& bounds, int quadCount)
{
    const int entry = static_cast<int>(_bounds.size());
    _bounds.push_back(bounds);
    _next.push_back(-1);
    const int join = findRunToJoin(materialID, bounds);
    if (join < 0)
    {
        _runs.push_back(Run{materialID, bounds, entry, entry, quadCount});
        if (materialID != 0)
            setLatestRun(materialID, static_cast<int>(_runs.size()) - 1);
        return;
    }
    Run& run = _runs[static_cast<std::size_t>(join)];
    _next[static_cast<std::size_t>(run.last)] = entry;
    run.last = entry;
    run.quadCount += quadCount;
    run.bounds.minX = std::min(run.bounds.minX, bounds.minX);
    run.bounds.minY = std::min(run.bounds.minY, bounds.minY);
    run.bounds.maxX = std::max(run.bounds.maxX, bounds.maxX);
    run.bounds.maxY = std::max(run.bounds.maxY, bounds.maxY);
    if (join != static_cast<int>(_runs.size()) - 1)
        _reordered = true;
}

} // namespace engine
