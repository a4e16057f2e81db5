/*
 * Adds the game's sheets, a save, a profile and a running scene to the UI stage. The save exists
 * before Profile::Create and outlives Profile::Destroy, and the base stage comes first and goes
 * last. Shown nodes advance only as run steps frames.
 */
#include "WidgetStage.h"

#include "Progress/Profile.h"

#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <cmath>

void WidgetStage::SetUp()
{
    UIStage::SetUp();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Atlases/gui.plist");
    frames->addSpriteFramesWithFile("Atlases/resources.plist");
    ASSERT_NE(frames->getSpriteFrameByName("counter_bg_01.png"), nullptr);
    _save = std::make_unique<testsupport::BareSave>();
    Profile::Create();
    _scene = support::runNewScene();
}

void WidgetStage::TearDown()
{
    Profile::Destroy();
    _save.reset();
    UIStage::TearDown();
}

void WidgetStage::show(engine::Node* node)
{
    _scene->addChild(node);
}

void WidgetStage::run(float seconds, float dt)
{
    // Rounded, as a quotient just under a whole number would lose a frame when truncated: 0.5 s at
    // 1/60 s is 30 frames.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int frame = 0; frame < frames; ++frame)
        support::stepFrame(dt);
}

bool WidgetStage::logContains(const std::string& text)
{
    const auto& lines = logged();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
