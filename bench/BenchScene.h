#pragma once

#include "UI/KVScene.h"

// A bare game scene for benchmarks: no village and no input handling.
class BenchScene : public KVScene
{
public:
    static BenchScene* create()
    {
        auto* scene = new BenchScene();
        if (!scene->init())
        {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}

private:
    BenchScene() : KVScene(2) {}
};
