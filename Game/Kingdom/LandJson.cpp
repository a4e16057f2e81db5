/*
 * Reads land file elements without tripping over missing members, and applies their layout to
 * nodes. Every lookup goes through LandJsonMember, whose null result fails the later type checks,
 * so an absent member and one of the wrong type end in the same assertion.
 */
#include "Kingdom/LandJson.h"

#include "Foundation/JsonLayout.h"

#include "base/Macros.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"

namespace {

const rapidjson::Value& checkedTransformation(const rapidjson::Value& element)
{
    const rapidjson::Value& transformation = LandJsonMember(element, "transformation");
    const rapidjson::Value& depth = LandJsonMember(transformation, "depth");
    // The text is always true and only adds words to the assertion's message. A missing
    // "transformation" ends here too, because looking up "depth" in a null gives another null.
    ENGINE_ASSERT(depth.IsInt() && "layout member \"depth\" must be an integer");
    return transformation;
}

} // namespace

const rapidjson::Value& LandJsonMember(const rapidjson::Value& object, const char* key)
{
    // Static, so the reference returned for a missing member stays valid after the call.
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? kNull : member->value;
}

void ApplyLandTransformation(engine::Node* node, const rapidjson::Value& element)
{
    ApplyNodePropertiesFromJson(node, checkedTransformation(element));
}

void ApplyLandParticleTransformation(engine::ParticleSystemQuad* particle, const rapidjson::Value& element)
{
    ApplyParticlePropertiesFromJson(particle, checkedTransformation(element));
}

engine::Sprite* LoadLandPicture(engine::Node* node, const rapidjson::Value& element, const char* idKey, int& id,
                                std::string& imageName)
{
    const rapidjson::Value& idValue = LandJsonMember(element, idKey);
    const rapidjson::Value& imageValue = LandJsonMember(element, "imageName");
    if (!idValue.IsInt() || !imageValue.IsString())
        ENGINE_ASSERT(false);
    id = idValue.GetInt();
    imageName = imageValue.GetString();
    ApplyLandTransformation(node, element);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setCascadeOpacityEnabled(true);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(imageName);
    // The node already has its id, name and transformation here; only the picture child is
    // missing.
    if (sprite == nullptr)
        return nullptr;
    // Anchor and position at zero line the picture's lower left corner up with the node's own
    // origin.
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    sprite->setPosition(engine::Vec2(0.0f, 0.0f));
    node->addChild(sprite);
    return sprite;
}
