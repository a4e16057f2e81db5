#pragma once

#include "math/Size.h"
#include "math/Vec2.h"

#include <functional>
#include <string>
#include <vector>

class KVScene;

namespace engine {
class Node;
}

// The shared picture of a scene: the interface hidden, the kingdom's crest with its glow at the
// bottom and the player's level star at the top added, the scene drawn once into 1137 x 768 and
// written as `fileName` into the documents directory before the call returns. The scene is
// shifted so that the map (of `captureSize`, its lower left corner at `mapOrigin` in world
// space) meets the picture's left edge; `followerNodes` keep their place in the picture. Only
// the visible nodes of `hiddenNodes` are hidden and shown again (the list keeps only those);
// `onPrepare` runs with false before the capture and with true after it. The decoration is
// appended to `overlayNodes` and taken out of the scene again. False (logged) when no picture
// could be written.
bool DecorateSceneScreenshot(const std::string& fileName, engine::Size& outSize, KVScene* scene,
                             std::vector<engine::Node*>& hiddenNodes, std::vector<engine::Node*>& overlayNodes,
                             const std::vector<engine::Node*>& followerNodes,
                             const std::function<void(bool)>& onPrepare, const engine::Size& captureSize,
                             const engine::Vec2& mapOrigin);
