#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"

#include <vector>

namespace editor {

// A collision outline of a sub-image.
class ContourData : public engine::Ref
{
public:
    ContourData() = default;
    ~ContourData() override = default;

    virtual bool init() { return true; }
    virtual void addVertex(const engine::Vec2& vertex) { vertexList.push_back(vertex); }

    std::vector<engine::Vec2> vertexList;
};

} // namespace editor
