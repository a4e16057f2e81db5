/*
 * Splits commands by the sign of their global order, so that only the nonzero ones need sorting,
 * and reads the three vectors back as one sequence. sort() belongs between the last push_back()
 * and the first read by index.
 */
#include "renderer/RenderQueue.h"

#include "renderer/RenderCommand.h"

#include <algorithm>

namespace engine {

namespace {

bool lessByGlobalOrder(const RenderCommand* a, const RenderCommand* b)
{
    return a->getGlobalOrder() < b->getGlobalOrder();
}

} // namespace

void RenderQueue::push_back(RenderCommand* command)
{
    // A NaN fails both tests and lands in the zero run, so sort() never compares one, which would
    // break its ordering.
    const float z = command->getGlobalOrder();
    if (z < 0.0f)
        _negative.push_back(command);
    else if (z > 0.0f)
        _positive.push_back(command);
    else
        _zero.push_back(command);
}

std::size_t RenderQueue::size() const
{
    return _negative.size() + _zero.size() + _positive.size();
}

void RenderQueue::sort()
{
    std::sort(_negative.begin(), _negative.end(), lessByGlobalOrder);
    std::sort(_positive.begin(), _positive.end(), lessByGlobalOrder);
}

RenderCommand* RenderQueue::operator[](std::size_t index) const
{
    if (index < _negative.size())
        return _negative[index];
    // With 2 negative and 3 zero commands, index 4 becomes 2 here, the last of the zero run.
    index -= _negative.size();
    if (index < _zero.size())
        return _zero[index];
    index -= _zero.size();
    if (index < _positive.size())
        return _positive[index];
    return nullptr;
}

void RenderQueue::clear()
{
    _negative.clear();
    _zero.clear();
    _positive.clear();
}

} // namespace engine
