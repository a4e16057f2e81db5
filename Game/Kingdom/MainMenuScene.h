#pragma once

#include "UI/KVScene.h"

#include <cstdint>

// The main menu scene; it never attaches the debug menu.
class MainMenuScene : public KVScene
{
public:
    // With 1 it runs the start-up loading sequence as after the splash screen.
    static MainMenuScene* create(std::int32_t mode);

protected:
    MainMenuScene();
    ~MainMenuScene() override;
};
