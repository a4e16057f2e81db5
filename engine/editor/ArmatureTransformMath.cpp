/*
 * Turns a record's position, skews and scales into a matrix or an affine transform and back. Both
 * formats share linearPart and linearToNode, so they agree on the trigonometry. relativeToParent
 * chains the two directions, while addNode and subtractNode work on the plain fields without any
 * matrix.
 */
#include "editor/ArmatureTransformMath.h"

#include "editor/BaseData.h"

#include <cmath>

namespace editor {
namespace ArmatureTransformMath {

namespace {

struct Linear
{
    float a, b, c, d;
};

// The two forms give the same matrix when skewX = -skewY; the second one is what files expect
// for that case, to the last bit.
Linear linearPart(const BaseData& node)
{
    if (node.skewX != -node.skewY)
        return {node.scaleX * std::cos(node.skewY), node.scaleX * std::sin(node.skewY),
                node.scaleY * std::sin(node.skewX), node.scaleY * std::cos(node.skewX)};
    return {node.scaleX * std::cos(node.skewX), -node.scaleX * std::sin(node.skewX),
            node.scaleY * std::sin(node.skewX), node.scaleY * std::cos(node.skewX)};
}

// (a, b) is the image of the x axis, (c, d) that of the y axis.
void linearToNode(float a, float b, float c, float d, float tx, float ty, BaseData* node)
{
    // Undoes linearPart: c and d are the sine and cosine of skewX, so a skewX of 0.3 gives atan2 =
    // 1.2708, minus 1.5708 is -0.3, negated 0.3.
    node->skewX = -(std::atan2(d, c) - 1.5707964f);
    node->skewY = std::atan2(b, a);
    // Lengths are never negative, so a mirrored record returns in another form: scaleX -1 with no
    // skew comes back as scaleX 1 and skewY pi.
    node->scaleX = std::sqrt(a * a + b * b);
    node->scaleY = std::sqrt(c * c + d * d);
    node->x = tx;
    node->y = ty;
}

} // namespace

void nodeToMatrix(const BaseData& node, engine::Mat4* matrix)
{
    *matrix = engine::Mat4::IDENTITY;
    const Linear linear = linearPart(node);
    matrix->m[0] = linear.a;
    matrix->m[1] = linear.b;
    matrix->m[4] = linear.c;
    matrix->m[5] = linear.d;
    matrix->m[12] = node.x;
    matrix->m[13] = node.y;
}

void nodeToAffine(const BaseData& node, engine::AffineTransform* transform)
{
    const Linear linear = linearPart(node);
    *transform = {linear.a, linear.b, linear.c, linear.d, node.x, node.y};
}

void matrixToNode(const engine::Mat4& matrix, BaseData* node)
{
    linearToNode(matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12], matrix.m[13],
                 node);
}

void affineToNode(const engine::AffineTransform& transform, BaseData* node)
{
    linearToNode(transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty,
                 node);
}

// Scales are summed, not multiplied: 1 plus 1 gives 2, which is why Bone::update takes 1 off
// afterwards.
void addNode(BaseData* target, const BaseData& source)
{
    target->x += source.x;
    target->y += source.y;
    target->skewX += source.skewX;
    target->skewY += source.skewY;
    target->scaleX += source.scaleX;
    target->scaleY += source.scaleY;
}

void subtractNode(BaseData* target, const BaseData& source)
{
    target->x -= source.x;
    target->y -= source.y;
    target->skewX -= source.skewX;
    target->skewY -= source.skewY;
    target->scaleX -= source.scaleX;
    target->scaleY -= source.scaleY;
}

void relativeToParent(BaseData* node, const BaseData& parent)
{
    // Both transforms are taken before affineToNode overwrites the node. The parent's scales must
    // not be zero, since its matrix is inverted.
    engine::AffineTransform nodeTransform;
    engine::AffineTransform parentTransform;
    nodeToAffine(*node, &nodeTransform);
    nodeToAffine(parent, &parentTransform);
    affineToNode(engine::affineTransformConcat(nodeTransform,
                                               engine::affineTransformInvert(parentTransform)),
                 node);
}

} // namespace ArmatureTransformMath
} // namespace editor
