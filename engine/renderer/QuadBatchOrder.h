#pragma once

#include "renderer/TexturedQuad.h"

#include <cstdint>
#include <vector>

namespace engine {

// The order a batch's quad commands draw in. A command of a material drawn earlier in the batch
// joins that material's run when nothing drawn between them covers any of its pixels, so a
// board's pieces, overlays and labels interleaved cell by cell become one call per material, and
// the picture stays the same. Commands of material 0 (their own uniforms) never join a run.
class QuadBatchOrder
{
public:
    // World-space bounds of quads; the whole plane when a vertex leaves z = 0, where a
    // projection may move it, so such quads neither move nor let others move past them.
    struct Box
    {
        float minX, minY, maxX, maxY;
    };
    static Box boundsOf(const TexturedQuad* quads, int count);

    // Commands drawn one after another with one material.
    struct Run
    {
        std::uint32_t materialID;
        Box bounds;   // of every entry in the run
        int first;    // entry index; the next ones through `nextInRun`
        int last;
        int quadCount;
    };

    void clear();
    // The next entry in the order it was visited; its index is the number added before it.
    void add(std::uint32_t materialID, const Box& bounds, int quadCount);

    const std::vector<Run>& runs() const { return _runs; }
    // The entry after `entry` in its run, or -1.
    int nextInRun(int entry) const { return _next[static_cast<std::size_t>(entry)]; }
    // True when some entry joined a run that others followed: the quads must be copied in the
    // runs' order.
    bool reordered() const { return _reordered; }

private:
    static bool overlap(const Box& a, const Box& b);
    int findRunToJoin(std::uint32_t materialID, const Box& bounds) const;

    std::vector<Run> _runs;
    std::vector<Box> _bounds;
    std::vector<int> _next;
    bool _reordered = false;
};

} // namespace engine
