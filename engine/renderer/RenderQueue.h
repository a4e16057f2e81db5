#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class RenderCommand;

// Commands of one queue in three runs by global order: negative, exactly zero, positive. The
// storage is kept across frames.
class RenderQueue
{
public:
    void push_back(RenderCommand* command);
    std::size_t size() const;
    // Orders the negative and positive runs by ascending global order, not stably; the zero run
    // keeps the order of insertion.
    void sort();
    // The command at that place of negative, zero, positive; null past the end.
    RenderCommand* operator[](std::size_t index) const;
    void clear();

private:
    std::vector<RenderCommand*> _negative;
    std::vector<RenderCommand*> _zero;
    std::vector<RenderCommand*> _positive;
};

} // namespace engine
