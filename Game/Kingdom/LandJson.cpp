#include "Kingdom/LandJson.h"

#include "Foundation/JsonLayout.h"

#include "core/Macros.h"
#include "scene/ParticleSystemQuad.h"

namespace {

const rapidjson::Value& checkedTransformation(const rapidjson::Value& element)
{
    const rapidjson::Value& transformation = LandJsonMember(element, "transformation");
    const rapidjson::Value& depth = LandJsonMember(transformation, "depth");
    ENGINE_ASSERT(depth.IsInt() && "layout member \"depth\" must be an integer");
    return transformation;
}

} // namespace

const rapidjson::Value& LandJsonMember(const rapidjson::Value& object, const char* key)
{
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
