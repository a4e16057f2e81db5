#pragma once

#include "SceneStage.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"
#include "support/BareSave.h"

#include "scene/SpriteFrameCache.h"

#include <memory>

// A running scene with the demo configuration, the sheets a challenge banner draws from and a
// fresh profile over a bare save of its own.
class ChallengeBannerStage : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/workers.plist", "Atlases/puzzles.plist"})
            frames->addSpriteFramesWithFile(sheet);
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        Profile::GetInstance()->InitAlmanacTabs();
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
    }
    void TearDown() override
    {
        SceneStage::TearDown();
        DestroyParticleTemplateCache();
        Config::Destroy();
        Profile::Destroy();
        _save.reset();
    }

    std::unique_ptr<testsupport::BareSave> _save;
};
