#pragma once

#include "App/Loading.h"
#include "Kingdom/MainMenuScene.h"

namespace engine {
class Scene;
}

// The way back to the main menu from a game scene: the menu draws none of the game scenes'
// sheets, so they leave memory with the scene, and the menu's own sheet decodes while the
// transition covers the scene left (at most ten seconds; then the menu decodes it itself).
template <typename Transition>
engine::Scene* MenuReturnTransition()
{
    Transition* transition = Transition::create([]() -> engine::Scene* {
        Loading::ReleaseAdditionalAtlases();
        return MainMenuScene::create(false);
    });
    if (transition != nullptr)
        transition->WaitBeforeBuilding(MainMenuScene::RequestSheet(), 10.0f);
    return transition;
}
