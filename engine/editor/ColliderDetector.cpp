/*
 * Holds the collision outlines of one display slot and moves their vertices with a transform.
 * Adding a contour makes a body with a vertex list of matching length, and each update while
 * active overwrites that list from the untouched contour, so errors do not build up from frame to
 * frame.
 */
#include "editor/ColliderDetector.h"

#include "editor/ColliderBody.h"
#include "editor/ContourData.h"
#include "math/AffineTransform.h"

#include <new>

namespace editor {

ColliderDetector* ColliderDetector::create(Bone* bone)
{
    auto* detector = new (std::nothrow) ColliderDetector();
    if (detector != nullptr && detector->init(bone))
    {
        detector->autorelease();
        return detector;
    }
    delete detector;
    return nullptr;
}

bool ColliderDetector::init()
{
    _colliderBodyList.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone)
{
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContourData(ContourData* contourData)
{
    auto* body = new ColliderBody(contourData);
    _colliderBodyList.pushBack(body);
    // The list holds its own reference from pushBack, so the body outlives this release and can
    // still be used below.
    body->release();
    body->calculatedVertexList().assign(contourData->vertexList.size(), engine::Vec2::ZERO);
}

void ColliderDetector::addContourDataList(const engine::Vector<ContourData*>& contourDataList)
{
    for (ContourData* contourData : contourDataList)
        addContourData(contourData);
}

void ColliderDetector::updateTransform(const engine::Mat4& transform)
{
    if (!_active)
        return;
    for (ColliderBody* body : _colliderBodyList)
    {
        const std::vector<engine::Vec2>& vertices = body->getContourData()->vertexList;
        std::vector<engine::Vec2>& calculated = body->calculatedVertexList();
        // Both lists must be the same length: a vertex added to the contour after addContourData
        // would have no slot here.
        for (std::size_t i = 0; i < vertices.size(); ++i)
            calculated[i] = engine::pointApplyTransform(vertices[i], transform);
    }
}

} // namespace editor
