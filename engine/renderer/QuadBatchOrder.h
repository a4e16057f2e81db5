#pragma once

#include "renderer/TexturedQuad.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

// The order a batch's quad commands draw in. A command of a material drawn earlier in the batch
// joins that material's run when nothing drawn between them covers any of its pixels, so a
// board's pieces, overlays and labels interleaved cell by cell become one call per material, and
// the picture stays the same. Commands of material 0 (their own uniforms) never join a run.
class QuadBatchOrder
{
    static constexpr float kInf = std::numeric_limits<float>::infinity();

public:
    // World-space bounds of quads; the whole plane when a vertex leaves z = 0, where a
    // projection may move it, or is not a number, so such quads neither move nor let others
    // move past them.
    struct Box
    {
        float minX, minY, maxX, maxY;
    };
    static Box boundsOf(const TexturedQuad* quads, int count);

    // Commands drawn one after another with one material.
    struct Run
    {
        std::uint32_t materialID;
        int first;  // entry index; the next ones through `nextInRun`
        int last;
        int quadCount;
    };

    // `quads` are the batch's, in world space by the time an entry that names them is added;
    // the order reads them only to bound an entry, when a later one asks to move past it.
    explicit QuadBatchOrder(const TexturedQuad* quads) : _quads(quads) {}

    void clear();
    // The next entry in the order it was visited, `quadCount` quads from `firstQuad` on; its
    // index is the number added before it.
    void add(std::uint32_t materialID, int firstQuad, int quadCount)
    {
        // A sprite's path: the material of the run before it, which it joins without a search.
        if (!_runs.empty() && _runs.back().materialID == materialID && materialID != 0)
        {
            _entries.push_back(Entry{firstQuad, quadCount, -1});
            appendToRun(_runs.back(), static_cast<int>(_entries.size()) - 1);
            return;
        }
        addAfterSearch(materialID, firstQuad, quadCount);
    }

    const std::vector<Run>& runs() const { return _runs; }
    // The entry after `entry` in its run, or -1.
    int nextInRun(int entry) const { return entryAt(entry).next; }
    int firstQuadOf(int entry) const { return entryAt(entry).firstQuad; }
    int quadCountOf(int entry) const { return entryAt(entry).quadCount; }
    // True when some entry joined a run that others followed: the quads must be copied in the
    // runs' order.
    bool reordered() const { return _reordered; }

private:
    struct Entry
    {
        int firstQuad;
        int quadCount;
        int next;
    };
    // A run's box covers its entries up to `boundedLast` (-1: none): runs of one material in a
    // row, as a sprite's, are never bounded, since nothing searches past them.
    struct RunBounds
    {
        Box box;
        int boundedLast;
    };
    // The latest run of each material, kept open-addressed by the id, which is a hash already.
    struct Slot
    {
        std::uint32_t materialID;
        int run;
        std::uint32_t stamp;  // a slot of another stamp is empty
    };
    static constexpr std::size_t kSlots = 1024;

    static bool overlap(const Box& a, const Box& b);
    void addAfterSearch(std::uint32_t materialID, int firstQuad, int quadCount);
    void appendToRun(Run& run, int entry)
    {
        _entries[static_cast<std::size_t>(run.last)].next = entry;
        run.last = entry;
        run.quadCount += entryAt(entry).quadCount;
    }
    const Entry& entryAt(int entry) const { return _entries[static_cast<std::size_t>(entry)]; }
    const Box& boundsOfEntry(int entry);
    const Box& boundsOfRun(int run);
    int findRunToJoin(std::uint32_t materialID, int entry);
    int latestRunOf(std::uint32_t materialID) const;
    void setLatestRun(std::uint32_t materialID, int run);

    const TexturedQuad* _quads;
    std::array<Slot, kSlots> _slots{};
    std::uint32_t _stamp = 1;
    std::size_t _slotsUsed = 0;
    std::vector<Run> _runs;
    std::vector<RunBounds> _runBounds;
    std::vector<Entry> _entries;
    // Bounds of the entries, as far as some search asked; a NaN where not known yet.
    std::vector<Box> _entryBounds;
    bool _reordered = false;
};

} // namespace engine
