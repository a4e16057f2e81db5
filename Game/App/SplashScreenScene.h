#pragma once

#include "scene/Scene.h"

namespace engine {
class Sprite;
}

// The first scene: the maker's logo on white, replaced by the main menu after 1.2 s while the
// logo is still growing. Without the logo the menu comes at once.
class SplashScreenScene : public engine::Scene
{
public:
    static constexpr const char* kLogoFile = "maker_logo.png";
    static constexpr float kMenuDelay = 1.2f;
    // Longest wait for the menu's sheets past the delay; then what is left loads at once.
    static constexpr float kAtlasWaitBound = 10.0f;

    static SplashScreenScene* create();

    void onEnter() override;
    // Replaces the running scene by the main menu, without a transition, once the menu's
    // sheets are ready.
    void GoToMainMenu();
    void WaitForAtlasesStep(float dt);

private:
    bool init() override;

    engine::Sprite* mpLogo = nullptr; // a child
    bool mbStarted = false;
    bool mbWaiting = false;
    float mfWaited = 0.0f;
};
