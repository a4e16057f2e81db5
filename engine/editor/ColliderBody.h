#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"

#include <vector>

namespace editor {

class ContourData;

// One collision outline of a bone's display, with its vertices in the armature's parent space.
class ColliderBody : public engine::Ref
{
public:
    // Retains `contourData`.
    explicit ColliderBody(ContourData* contourData);
    ~ColliderBody() override;

    virtual const std::vector<engine::Vec2>& getCalculatedVertexList() const
    {
        return _calculatedVertexList;
    }
    std::vector<engine::Vec2>& calculatedVertexList() { return _calculatedVertexList; }
    ContourData* getContourData() const { return _contourData; }

private:
    std::vector<engine::Vec2> _calculatedVertexList;
    ContourData* _contourData; // retained
};

} // namespace editor
