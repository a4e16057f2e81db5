#pragma once

#include "UI/KVPopup.h"

namespace engine {
class Label;
class Menu;
}

// The story panel about the castle (popup type 50): a tall illustrated frame with a heading, a
// text and a continue button that closes it. It has no close button.
class StartEndGamePopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeStartEndGame;
    static constexpr float kWidth = 500.0f;
    static constexpr float kHeight = 570.0f;

    static StartEndGamePopup* create(KVScene* scene);
    // Gives the popup factory the creation function.
    static void Register();

    void SetInteractive(bool interactive) override;

    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Label* GetHeading() const { return mpHeading; }
    engine::Label* GetText() const { return mpText; }

private:
    explicit StartEndGamePopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init() override;

    engine::Menu* mpMenu = nullptr;
    engine::Label* mpHeading = nullptr;
    engine::Label* mpText = nullptr;
};
