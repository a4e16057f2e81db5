#pragma once

#include <rapidjson/document.h>

namespace engine {
class Node;
class ParticleSystemQuad;
}

// Node properties from an object of a layout file. A numeric member that is missing, or not a
// number, reads as 0; "depth" (the local z-order) must be an integer when present, otherwise the
// program stops. "rotation", when present, wins over "skewX" and "skewY". The content size is
// stored divided by the scale, so the node shows "width" x "height" once scaled; a zero scale
// divides nothing.
void ApplyNodePropertiesFromJson(engine::Node* node, const rapidjson::Value& object);
// The same, then the anchor point ("anchorX", "anchorY").
void ApplyNodePropertiesWithAnchorFromJson(engine::Node* node, const rapidjson::Value& object);
// For particle systems: the anchor only when "anchorX" is present, the content size unscaled,
// and the two scales set one after the other.
void ApplyParticlePropertiesFromJson(engine::ParticleSystemQuad* particle, const rapidjson::Value& object);
