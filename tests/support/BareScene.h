#pragma once

#include "UI/KVScene.h"

namespace testsupport {

// A bare game scene that only has to exist: no village and no input handling.
class BareScene : public KVScene
{
public:
    static BareScene* create()
    {
        auto* scene = new BareScene();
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
    BareScene() : KVScene(2) {}
};

} // namespace testsupport
