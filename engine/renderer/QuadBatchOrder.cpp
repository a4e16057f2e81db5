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

// Bounds are never NaN (a quad with a NaN covers the whole plane), so NaN marks them unknown.
constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

float lesser(float x, float y)
{
    return x < y ? x : y;
}

float greater(float x, float y)
{
    return x > y ? x : y;
}

} // namespace

QuadBatchOrder::Box QuadBatchOrder::boundsOf(const TexturedQuad* quads, int count)
{
    Box box{kInf, kInf, -kInf, -kInf};
    bool flat = true;
    for (int i = 0; i < count; ++i)
    {
        const TexturedQuad& q = quads[i];
        const Vec3 &a = q.tl.position, &b = q.bl.position, &c = q.tr.position, &d = q.br.position;
        flat &= (a.z == 0.0f) & (b.z == 0.0f) & (c.z == 0.0f) & (d.z == 0.0f);
        // A NaN anywhere (or infinities of both signs) also covers the whole plane.
        const float sum = ((a.x + b.x) + (c.x + d.x)) + ((a.y + b.y) + (c.y + d.y));
        flat &= sum == sum;
        // A quad's four at once, the minimum of four in a tree: the running box waits on one
        // comparison a quad rather than four.
        box.minX = lesser(lesser(lesser(a.x, b.x), lesser(c.x, d.x)), box.minX);
        box.minY = lesser(lesser(lesser(a.y, b.y), lesser(c.y, d.y)), box.minY);
        box.maxX = greater(greater(greater(a.x, b.x), greater(c.x, d.x)), box.maxX);
        box.maxY = greater(greater(greater(a.y, b.y), greater(c.y, d.y)), box.maxY);
    }
    return flat ? box : Box{-kInf, -kInf, kInf, kInf};
}

void QuadBatchOrder::clear()
{
    _runs.clear();
    _runBounds.clear();
    _entries.clear();
    _entryBounds.clear();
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

const QuadBatchOrder::Box& QuadBatchOrder::boundsOfEntry(int entry)
{
    const std::size_t at = static_cast<std::size_t>(entry);
    if (_entryBounds.size() <= at)
        _entryBounds.resize(_entries.size(), Box{kUnknown, kUnknown, kUnknown, kUnknown});
    Box& bounds = _entryBounds[at];
    if (bounds.minX != bounds.minX)
        bounds = boundsOf(_quads + entryAt(entry).firstQuad, entryAt(entry).quadCount);
    return bounds;
}

const QuadBatchOrder::Box& QuadBatchOrder::boundsOfRun(int run)
{
    RunBounds& bounds = _runBounds[static_cast<std::size_t>(run)];
    const int first = _runs[static_cast<std::size_t>(run)].first;
    for (int e = bounds.boundedLast < 0 ? first : entryAt(bounds.boundedLast).next; e != -1; e = entryAt(e).next)
    {
        const Box& b = boundsOfEntry(e);
        bounds.box.minX = std::min(bounds.box.minX, b.minX);
        bounds.box.minY = std::min(bounds.box.minY, b.minY);
        bounds.box.maxX = std::max(bounds.box.maxX, b.maxX);
        bounds.box.maxY = std::max(bounds.box.maxY, b.maxY);
        bounds.boundedLast = e;
    }
    return bounds.box;
}

int QuadBatchOrder::findRunToJoin(std::uint32_t materialID, int entry)
{
    if (materialID == 0)
        return -1;
    const int last = static_cast<int>(_runs.size()) - 1;
    const int join = latestRunOf(materialID);
    if (join < 0 || join == last)
        return join;
    if (last - join > kRunsLookedBack)
        return -1;
    const Box bounds = boundsOfEntry(entry);
    int tested = 0;
    for (int r = last; r > join; --r)
    {
        if (!overlap(bounds, boundsOfRun(r)))
            continue;
        // The run's box covers this one; its entries may still all miss it.
        for (int e = _runs[static_cast<std::size_t>(r)].first; e != -1; e = entryAt(e).next)
        {
            if (++tested > kEntriesTested || overlap(bounds, boundsOfEntry(e)))
                return -1;
        }
    }
    return join;
}

void QuadBatchOrder::addAfterSearch(std::uint32_t materialID, int firstQuad, int quadCount)
{
    const int entry = static_cast<int>(_entries.size());
    _entries.push_back(Entry{firstQuad, quadCount, -1});
    const int join = findRunToJoin(materialID, entry);
    if (join < 0)
    {
        _runs.push_back(Run{materialID, entry, entry, quadCount});
        _runBounds.push_back(RunBounds{Box{kInf, kInf, -kInf, -kInf}, -1});
        if (materialID != 0)
            setLatestRun(materialID, static_cast<int>(_runs.size()) - 1);
        return;
    }
    appendToRun(_runs[static_cast<std::size_t>(join)], entry);
    if (join != static_cast<int>(_runs.size()) - 1)
        _reordered = true;
}

} // namespace engine
