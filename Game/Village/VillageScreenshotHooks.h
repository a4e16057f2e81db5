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

// What the village's shared picture asks of the kingdom's screenshots, which decorate a scene
// (coat of arms, glow, level star), capture it at 1137 x 768 and write the JPEG. Unset, the
// village writes no picture and says so in the log.
struct VillageScreenshotHooks
{
    // File name in the documents directory; the picture size is written to `outSize`; false when
    // no picture could be written. Only the
    // visible nodes of `hiddenNodes` are hidden and shown again; `onPrepare` runs with false before
    // the capture and with true after it; `followerNodes` keep their place in the picture when the
    // scene is shifted to fill it with the map.
    using Decorate = std::function<bool(const std::string& fileName, engine::Size& outSize, KVScene* scene,
                                        std::vector<engine::Node*>& hiddenNodes,
                                        std::vector<engine::Node*>& overlayNodes,
                                        const std::vector<engine::Node*>& followerNodes,
                                        const std::function<void(bool)>& onPrepare, const engine::Size& mapSize,
                                        const engine::Vec2& mapOrigin)>;

    Decorate decorateSceneScreenshot;

    static void SetHooks(VillageScreenshotHooks hooks);
    static const VillageScreenshotHooks& GetHooks();
};
