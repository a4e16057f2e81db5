#pragma once

#include <string>

namespace engine {
class Node;
}

namespace editor {

class Bone;
class DecorativeDisplay;
class Skin;

// Builds the node of a display slot from its display data, and keeps it on the bone each frame.
namespace BoneDisplayFactory {

void createDisplay(Bone* bone, DecorativeDisplay* display);
void createSpriteDisplay(Bone* bone, DecorativeDisplay* display);
void createArmatureDisplay(Bone* bone, DecorativeDisplay* display);
void createParticleDisplay(Bone* bone, DecorativeDisplay* display);
// The texture data named after the display gives the pivot and the colliders.
void initSpriteDisplay(Bone* bone, DecorativeDisplay* display, const std::string& displayName,
                       Skin* skin);

// `dirty`: the bone or its armature moved since the last update.
void updateDisplay(Bone* bone, float dt, bool dirty);
void updateParticleDisplay(Bone* bone, engine::Node* particleSystem, float dt);

} // namespace BoneDisplayFactory
} // namespace editor
