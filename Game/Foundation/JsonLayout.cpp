/*
 * Copies position, depth, rotation, scale and size from a JSON layout object onto a scene node.
 * The three public functions share the same small helpers, which check the object once and then
 * read each member with a default, so an incomplete object still gives a fully set node. Ordinary
 * nodes and particle systems differ in how they treat the content size and the anchor.
 */
#include "Foundation/JsonLayout.h"

#include "base/Macros.h"
#include "scene/Node.h"
#include "scene/ParticleSystemQuad.h"

namespace {

// The JSON library's own checks vanish in release builds, so every member is tested here.
float numberOr0(const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    // IsNumber accepts integers and decimals alike; the string "12" or a JSON null reads as 0.
    if (member == object.MemberEnd() || !member->value.IsNumber())
        return 0.0f;
    return member->value.GetFloat();
}

void applyDepth(engine::Node* node, const rapidjson::Value& object)
{
    const auto depth = object.FindMember("depth");
    if (depth == object.MemberEnd())
    {
        // Set explicitly, so a node that had another order before goes back to 0.
        node->setLocalZOrder(0);
        return;
    }
    // A depth written as 2.0 is parsed as a double and fails this test too.
    ENGINE_ASSERT(depth->value.IsInt() && "layout member \"depth\" must be an integer");
    node->setLocalZOrder(depth->value.GetInt());
}

void applyRotation(engine::Node* node, const rapidjson::Value& object)
{
    // Presence decides, not type: a "rotation" that is no number turns the node to 0 and the skews
    // are still ignored.
    if (object.HasMember("rotation"))
    {
        node->setRotation(numberOr0(object, "rotation"));
        return;
    }
    node->setRotationSkewX(numberOr0(object, "skewX"));
    node->setRotationSkewY(numberOr0(object, "skewY"));
}

void checkObject(const engine::Node* node, const rapidjson::Value& object)
{
    ENGINE_ASSERT(node != nullptr);
    ENGINE_ASSERT(object.IsObject() && "node properties come from a JSON object");
}

} // namespace

void ApplyNodePropertiesFromJson(engine::Node* node, const rapidjson::Value& object)
{
    // Has to come first, because FindMember may only be called on a JSON object.
    checkObject(node, object);
    applyDepth(node, object);
    node->setPosition(numberOr0(object, "x"), numberOr0(object, "y"));
    applyRotation(node, object);

    // A missing scale reads as 0, not 1, so the object must carry both scales for its node to
    // show.
    const float scaleX = numberOr0(object, "scaleX");
    const float scaleY = numberOr0(object, "scaleY");
    float width = numberOr0(object, "width");
    float height = numberOr0(object, "height");
    // A zero scale would make the size infinite or NaN; such a node is invisible anyway.
    if (scaleX != 0.0f)
        width /= scaleX;
    if (scaleY != 0.0f)
    {
        width /= scaleY;
        height /= scaleY;
    }
    node->setContentSize(engine::Size(width, height));
    node->setScale(scaleX, scaleY);
}

void ApplyNodePropertiesWithAnchorFromJson(engine::Node* node, const rapidjson::Value& object)
{
    ApplyNodePropertiesFromJson(node, object);
    node->setAnchorPoint(numberOr0(object, "anchorX"), numberOr0(object, "anchorY"));
}

void ApplyParticlePropertiesFromJson(engine::ParticleSystemQuad* particle, const rapidjson::Value& object)
{
    checkObject(particle, object);
    applyDepth(particle, object);
    // Only "anchorX" is tested: alone it sets the vertical anchor to 0, while "anchorY" alone
    // changes nothing.
    if (object.HasMember("anchorX"))
        particle->setAnchorPoint(numberOr0(object, "anchorX"), numberOr0(object, "anchorY"));
    particle->setContentSize(engine::Size(numberOr0(object, "width"), numberOr0(object, "height")));
    particle->setPosition(numberOr0(object, "x"), numberOr0(object, "y"));
    applyRotation(particle, object);
    particle->setScaleX(numberOr0(object, "scaleX"));
    particle->setScaleY(numberOr0(object, "scaleY"));
}
