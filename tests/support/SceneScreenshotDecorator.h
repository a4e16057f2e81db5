#pragma once

// A stand-in for the kingdom's scene screenshots until they land: it does what the village
// relies on (hides the visible listed nodes and the top bar's, tells the caller before and after, captures the
// scene at 1137 x 768 and writes the picture through the engine's image writer into the
// documents directory) and adds no decoration of its own. It records what it saw.

#include "UI/KVScene.h"
#include "UI/TopBar.h"
#include "Village/VillageScreenshotHooks.h"

#include "core/Director.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "textures/Image.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct SceneScreenshotDecorator
{
    static constexpr int kWidth = 1137;
    static constexpr int kHeight = 768;

    struct Call
    {
        std::string fileName;
        std::vector<engine::Node*> hidden; // the caller's visible ones, as hidden
        std::vector<engine::Node*> followers;
        engine::Size mapSize;
        engine::Vec2 mapOrigin;
        bool written = false;
    };
    std::vector<Call> calls;
    // Runs while the nodes are hidden, before the capture (tests look at the scene then).
    std::function<void()> duringCapture;

    void decorate(const std::string& fileName, engine::Size& outSize, KVScene* scene,
                  std::vector<engine::Node*>& hiddenNodes, std::vector<engine::Node*>&,
                  const std::vector<engine::Node*>& followerNodes, const std::function<void(bool)>& onPrepare,
                  const engine::Size& mapSize, const engine::Vec2& mapOrigin)
    {
        outSize = engine::Size(kWidth, kHeight);
        const auto invisible = [](engine::Node* node) { return node == nullptr || !node->isVisible(); };
        hiddenNodes.erase(std::remove_if(hiddenNodes.begin(), hiddenNodes.end(), invisible), hiddenNodes.end());
        Call call{fileName, hiddenNodes, followerNodes, mapSize, mapOrigin, false};
        if (TopBar* top = scene != nullptr ? scene->GetTopBar() : nullptr)
            for (engine::Node* element : top->GetVisibleElements())
                if (!invisible(element))
                    hiddenNodes.push_back(element);
        for (engine::Node* node : hiddenNodes)
            node->setVisible(false);
        if (onPrepare)
            onPrepare(false);
        if (duringCapture)
            duringCapture();

        engine::RenderTexture* target = engine::RenderTexture::create(kWidth, kHeight);
        if (target != nullptr && scene != nullptr)
        {
            const engine::Vec2 position = scene->getPosition();
            const engine::Vec2 anchor = scene->getAnchorPoint();
            const engine::Size size = scene->getContentSize();
            // Centred, then shifted so that the map meets the picture's left edge.
            float x = (kWidth - size.width) / 2;
            const float left = std::max(0.0f, x);
            const float right = mapOrigin.x + kWidth - size.width;
            if (left > right)
                x += left - right;
            else if (left > -mapOrigin.x)
                x -= left + mapOrigin.x;
            scene->setPosition(engine::Vec2(x, (kHeight - size.height) / 2));
            scene->setAnchorPoint(engine::Vec2::ZERO);
            engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
            target->beginWithClear(0, 0, 0, 1);
            scene->visit(renderer, engine::Mat4::IDENTITY, true);
            target->end();
            renderer->render();
            if (engine::Image* image = target->newImage(true))
            {
                call.written = image->saveToFile(fileName, true);
                image->release();
            }
            scene->setPosition(position);
            scene->setAnchorPoint(anchor);
        }
        calls.push_back(call);

        for (engine::Node* node : hiddenNodes)
            node->setVisible(true);
        if (onPrepare)
            onPrepare(true);
    }

    // Bound as the village's decorator until `unbind`.
    void bind()
    {
        VillageScreenshotHooks hooks;
        hooks.decorateSceneScreenshot = [this](const std::string& fileName, engine::Size& outSize, KVScene* scene,
                                               std::vector<engine::Node*>& hiddenNodes,
                                               std::vector<engine::Node*>& overlayNodes,
                                               const std::vector<engine::Node*>& followerNodes,
                                               const std::function<void(bool)>& onPrepare, const engine::Size& mapSize,
                                               const engine::Vec2& mapOrigin) {
            decorate(fileName, outSize, scene, hiddenNodes, overlayNodes, followerNodes, onPrepare, mapSize,
                     mapOrigin);
        };
        VillageScreenshotHooks::SetHooks(hooks);
    }
    static void unbind() { VillageScreenshotHooks::SetHooks({}); }
};

} // namespace testsupport
