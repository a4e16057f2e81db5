#pragma once

#include "UI/KVPopup.h"

#include "math/Size.h"
#include "math/Vec2.h"

#include <vector>

namespace engine {
class ClippingNode;
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}

class EnterFieldPopup;
class KVGUIBackground;
class KVScale9Node;
class PuzzleDefinition;
class VillageDefinition;

// The small popup beside a resource button of the field popup (type 15): the pieces of the
// resource's group the player may use, two rows of five to a page, paged sideways. Choosing a
// piece makes it the group's active piece at once; a tap beside the buttons closes it.
class ChoosePuzzlePopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeChoosePuzzle;
    static constexpr int kClickSound = 87;
    static constexpr int kPerRow = 5;
    static constexpr int kPerPage = 10;
    static constexpr float kCell = 100.0f;
    static constexpr float kGap = 14.0f;
    static constexpr float kShiftSeconds = 0.3f;

    static ChoosePuzzlePopup* create(KVScene* scene, EnterFieldPopup* owner, PuzzleDefinition* current,
                                     VillageDefinition* village);
    // Registers the creation function and the factory's triangle placement.
    static void Register();

    // The inner panel's size for n pieces.
    static engine::Size BackgroundSizeFor(int pieces);

    void SetInteractive(bool interactive) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void ChoosePuzzle(engine::Ref* sender, PuzzleDefinition* piece);
    void ShiftPuzzles(bool right);
    void PlaceTriangle(const engine::Vec2& anchor, bool above);

    PuzzleDefinition* GetCurrentPuzzle() const { return mpCurrentPuzzle; }
    const std::vector<PuzzleDefinition*>& GetPuzzles() const { return mvPuzzles; }
    const std::vector<engine::Menu*>& GetRowMenus() const { return mvRowMenus; }
    const std::vector<engine::MenuItemSprite*>& GetButtons() const { return mvButtons; }
    KVScale9Node* GetFrame() const { return mpFrame; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    engine::MenuItemSprite* GetShiftLeftButton() const { return mpShiftLeftButton; }
    engine::MenuItemSprite* GetShiftRightButton() const { return mpShiftRightButton; }
    engine::Sprite* GetCheckIcon() const { return mpCheckIcon; }
    engine::Sprite* GetTriangle() const { return mpTriangle; }
    engine::Node* GetPagesNode() const { return mpPagesNode; }
    int GetFirstShownIndex() const { return miFirstShownIndex; }
    bool IsShifting() const { return mbShifting; }

private:
    explicit ChoosePuzzlePopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(EnterFieldPopup* owner, PuzzleDefinition* current, VillageDefinition* village);
    engine::MenuItemSprite* CreatePuzzleButton(PuzzleDefinition* piece);
    engine::Node* CreatePuzzleImage(PuzzleDefinition* piece, bool pressed);
    engine::MenuItemSprite* CreateShiftButton(bool right);
    void LayOutPages();
    void UpdateShiftButtons();
    void PlaceCheckIcon(engine::Node* button);

    PuzzleDefinition* mpCurrentPuzzle = nullptr;
    EnterFieldPopup* mpOwner = nullptr; // the popup below; checked to be open before it is told
    std::vector<PuzzleDefinition*> mvPuzzles;
    std::vector<engine::Menu*> mvRowMenus; // children of the tree from here on
    std::vector<engine::MenuItemSprite*> mvButtons;
    KVScale9Node* mpFrame = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    engine::Menu* mpShiftMenu = nullptr;
    engine::MenuItemSprite* mpShiftLeftButton = nullptr;
    engine::MenuItemSprite* mpShiftRightButton = nullptr;
    engine::Sprite* mpCheckIcon = nullptr;
    engine::Sprite* mpTriangle = nullptr;
    engine::ClippingNode* mpClipNode = nullptr;
    engine::Node* mpPagesNode = nullptr;
    int miFirstShownIndex = 0;
    bool mbShifting = false;
};
