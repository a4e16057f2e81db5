#pragma once

#include "UI/KVScene.h"

namespace engine {
class Label;
}

// The main menu. Stands in as a plain scene that runs the start-up stages behind a loading
// label, which turns into the menu's title once they are done.
class MainMenuScene : public KVScene
{
public:
    // Colour of the scene's background.
    static constexpr unsigned char kBackground[3] = {34, 68, 119};

    static MainMenuScene* create(int mode);

    void onEnterTransitionDidFinish() override;

    bool IsLoaded() const { return mbLoaded; }

    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}

protected:
    MainMenuScene() : KVScene(0) {}

private:
    bool init(int mode);
    // From the stages' continuation; the scene may be gone by then, so it is looked up.
    static void OnStagesDone();

    engine::Label* mpLabel = nullptr; // a child
    bool mbStarted = false;
    bool mbLoaded = false;
};
