#include "renderer/QuadBatchOrder.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// How far back a command looks for its material: bounded so that a frame of a thousand
// commands pays for a few hundred box tests each at most.
constexpr int kRunsLookedBack = 32;
constexpr int kEntriesTested = 64;

} // namespace

QuadBatchOrder::Box QuadBatchOrder::boundsOf(const TexturedQuad* quads, int count)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Box box{kInf, kInf, -kInf, -kInf};
    for (int i = 0; i < count; ++i)
    {
        for (const TexturedVertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
        {
            const Vec3& p = v->position;
            // Not `!= 0`: a NaN anywhere also covers the whole plane.
            if (!(p.z == 0.0f) || !(p.x == p.x) || !(p.y == p.y))
                return Box{-kInf, -kInf, kInf, kInf};
            box.minX = std::min(box.minX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxX = std::max(box.maxX, p.x);
            box.maxY = std::max(box.maxY, p.y);
        }
    }
    return box;
}

void QuadBatchOrder::clear()
{
    _runs.clear();
    _bounds.clear();
    _next.clear();
    _reordered = false;
}

// Boxes that only touch share no pixel: the rasterizer gives a pixel on a shared edge to one side.
bool QuadBatchOrder::overlap(const Box& a, const Box& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

int QuadBatchOrder::findRunToJoin(std::uint32_t materialID, const Box& bounds) const
{
    if (materialID == 0 || _runs.empty())
        return -1;
    int tested = 0;
    const int oldest = std::max(0, static_cast<int>(_runs.size()) - kRunsLookedBack);
    for (int r = static_cast<int>(_runs.size()) - 1; r >= oldest; --r)
    {
        const Run& run = _runs[static_cast<std::size_t>(r)];
        if (run.materialID == materialID)
            return r;
        if (!overlap(bounds, run.bounds))
            continue;
        // The run's box covers this one; its entries may still all miss it.
        for (int e = run.first; e != -1; e = _next[static_cast<std::size_t>(e)])
        {
            if (++tested > kEntriesTested || overlap(bounds, _bounds[static_cast<std::size_t>(e)]))
                return -1;
        }
    }
    return -1;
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
