#pragma once

#include "UI/KVPopup.h"

namespace engine {
class Label;
class Menu;
}

class InAppDefinition;

// Asks the player to rate the game (popup type 39). Rating is the free one-time offer of mode 7:
// the rate button takes it, the close button asks again in a later period.
class RateGamePopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeRateGame;
    static constexpr int kRateOfferMode = 7;
    static constexpr float kWidth = 370.0f;
    static constexpr float kHeight = 360.0f;

    // Null without a rating offer in the configuration.
    static RateGamePopup* create(KVScene* scene);
    // Gives the popup factory the creation function.
    static void Register();
    // The first offer of mode 7 by id; null when there is none.
    static InAppDefinition* FindRateOffer();

    void SetInteractive(bool interactive) override;
    void RateCallback();
    // Takes the rating offer and closes; the rate button's answer once the purchase is allowed.
    void Rate();
    void CloseCallback();

    engine::Menu* GetMenu() const { return mpMenu; }
    engine::Label* GetText() const { return mpText; }
    InAppDefinition* GetRateOffer() const { return mpRateOffer; }

private:
    explicit RateGamePopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init() override;

    engine::Menu* mpMenu = nullptr;
    InAppDefinition* mpRateOffer = nullptr;
    engine::Label* mpText = nullptr;
};
