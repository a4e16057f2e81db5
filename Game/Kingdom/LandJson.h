#pragma once

#include <rapidjson/document.h>

#include <string>

namespace engine {
class Node;
class ParticleSystemQuad;
class Sprite;
}

// Reading helpers of the land file. The file ships with the game, so a malformed element stops
// the program with an assertion that names what is wrong.

// The member, or a JSON null when the object lacks it (or is no object).
const rapidjson::Value& LandJsonMember(const rapidjson::Value& object, const char* key);

// Reads members as `object["key"]` does, without the library's own assertion on a missing one.
struct LandJsonView
{
    const rapidjson::Value& value;
    const rapidjson::Value& operator[](const char* key) const { return LandJsonMember(value, key); }
};

// The element's "transformation" applied to the node; it must be an object with an integer
// "depth".
void ApplyLandTransformation(engine::Node* node, const rapidjson::Value& element);
void ApplyLandParticleTransformation(engine::ParticleSystemQuad* particle, const rapidjson::Value& element);

// A map picture element (a spot or a road): its integer `idKey` and "imageName" read into `id` and
// `imageName`, its transformation applied to `node`, and the picture added at its lower left
// corner; null when the sheet lacks the picture.
engine::Sprite* LoadLandPicture(engine::Node* node, const rapidjson::Value& element, const char* idKey, int& id,
                                std::string& imageName);
