#pragma once

#include "UI/KVPopup.h"

#include <vector>

namespace engine {
class Menu;
}

class RoyalQuestCellSmall;

// The choice of the next royal quest (popup type 33): one small cell per quest offered to be
// started, the manager's first at the top, each with its own start button.
class ChooseNewRoyalQuestPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeChooseNewRoyalQuest;
    static constexpr float kCellGap = 5.0f;

    static ChooseNewRoyalQuestPopup* create(KVScene* scene);
    static void Register();

    void SetInteractive(bool interactive) override;
    const std::vector<RoyalQuestCellSmall*>& GetQuestCells() const { return mvQuestCells; }

private:
    explicit ChooseNewRoyalQuestPopup(KVScene* scene) : KVPopup(scene, kType) {}
    bool init() override;

    engine::Menu* mpCloseMenu = nullptr;
    std::vector<RoyalQuestCellSmall*> mvQuestCells; // children of the container, in stacking order
};
