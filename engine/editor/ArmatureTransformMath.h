#pragma once

#include "math/AffineTransform.h"
#include "math/Mat4.h"

namespace editor {

class BaseData;

// Conversions between an armature record's position, skews and scales and matrices.
namespace ArmatureTransformMath {

void nodeToMatrix(const BaseData& node, engine::Mat4* matrix);
void nodeToAffine(const BaseData& node, engine::AffineTransform* transform);
// Only x, y, skews and scales of `node` are written.
void matrixToNode(const engine::Mat4& matrix, BaseData* node);
void affineToNode(const engine::AffineTransform& transform, BaseData* node);

void addNode(BaseData* target, const BaseData& source);
void subtractNode(BaseData* target, const BaseData& source);

// Rewrites `node`'s transform so that applied under `parent`'s it gives the old one.
void relativeToParent(BaseData* node, const BaseData& parent);

} // namespace ArmatureTransformMath

} // namespace editor
