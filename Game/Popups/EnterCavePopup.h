#pragma once

#include "UI/KVPopup.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}

class FingerPointer;
class KVButton;
class VillageDefinition;

// The short way into the mine (popup type 4): for one coin price the mine starts with exactly
// ten moves and no extra tier.
class EnterCavePopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterCave;
    static constexpr int kCaveMoves = 10;
    static constexpr int kImageEntity = 134;
    static constexpr float kWidth = 300.0f;

    static EnterCavePopup* create(KVScene* scene, VillageDefinition* village, bool suggestEntering);
    static void Register();

    void SetInteractive(bool interactive) override;
    void HandleShowAnimationFinished() override;

    void BuyForMoneyCallback();
    void CloseCallback();
    void TryToPlayTutorials();
    // Stops the program while a pointer is already shown.
    void SuggestClosing();

    // The coin price of ten moves; 0 without the mine record.
    int GetPrice() const;
    engine::Menu* GetMenu() const { return mpMenu; }
    KVButton* GetCloseButton() const { return mpCloseButton; }
    KVButton* GetMoneyButton() const { return mpMoneyButton; }
    engine::Label* GetBodyLabel() const { return mpBodyLabel; }
    engine::Sprite* GetEntityImage() const { return mpEntityImage; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }
    FingerPointer* GetEntryPointer() const { return mpEntryPointer; }

private:
    explicit EnterCavePopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(VillageDefinition* village, bool suggestEntering);

    bool mbSuggestEntering = false;
    bool mbEntered = false;
    VillageDefinition* mpVillage = nullptr;
    engine::Menu* mpMenu = nullptr; // children of the tree from here on
    KVButton* mpCloseButton = nullptr;
    KVButton* mpMoneyButton = nullptr;
    engine::Label* mpBodyLabel = nullptr;
    engine::Sprite* mpEntityImage = nullptr;
    FingerPointer* mpFingerPointer = nullptr;
    FingerPointer* mpEntryPointer = nullptr;
};
