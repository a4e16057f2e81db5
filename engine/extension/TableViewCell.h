#pragma once

#include "scene/Node.h"

#include <cstddef>

namespace engine::extension {

// A row (or column) of a table view; index -1 while not in use.
class TableViewCell : public Node
{
public:
    static TableViewCell* create();

    std::ptrdiff_t getIdx() const { return _idx; }
    void setIdx(std::ptrdiff_t idx) { _idx = idx; }
    void reset() { _idx = -1; }

protected:
    TableViewCell() = default;

private:
    std::ptrdiff_t _idx = -1;
};

} // namespace engine::extension
