/*
 * Keeps a contour alive for as long as the body that holds its transformed vertices.
 */
#include "editor/ColliderBody.h"

#include "editor/ContourData.h"

namespace editor {

ColliderBody::ColliderBody(ContourData* contourData) : _contourData(contourData)
{
    engine::safeRetain(_contourData);
}

ColliderBody::~ColliderBody()
{
    engine::safeRelease(_contourData);
}

} // namespace editor
