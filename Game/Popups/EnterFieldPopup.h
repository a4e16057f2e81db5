#pragma once

#include "UI/KVPopup.h"

#include "Foundation/MRWEventListener.h"

#include <functional>
#include <vector>

namespace engine {
class Label;
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}

class FingerPointer;
class KVButton;
class KVCounter;
class KVGUIBackground;
class PuzzleDefinition;
class ResourceDefinition;
class VillageDefinition;

// The way into a village's farm board (popup type 3): the field's calendar, one button per farm
// resource that opens the piece choice, extra moves bought with runes or one tool, and the coin
// button that enters the board. Runes and the tool are only reserved while it is open: they come
// back whenever it goes without entering.
class EnterFieldPopup : public KVPopup, public MRWEventListener
{
public:
    static constexpr KVPopupType kType = KVPopupTypeEnterField;
    static constexpr int kRowTag = 4080;
    static constexpr int kHintTag = 4081; // the line under grey pieces
    static constexpr int kExtraMovesTool = 1098;
    static constexpr int kBarnEntity = 131;
    static constexpr int kClickSound = 87;
    static constexpr int kToolSound = 99;
    static constexpr int kCoinsRefresh = 1;
    static constexpr int kRunesRefresh = 0x20;
    static constexpr float kWidth = 681.0f;
    static constexpr float kHeight = 490.0f;
    static constexpr float kFirstRowY = 254.0f;
    static constexpr float kButtonSize = 116.0f;

    static EnterFieldPopup* create(KVScene* scene, VillageDefinition* village, bool suggestEntering);
    static void Register();

    ~EnterFieldPopup() override;

    // The farm resources the village offers, in display order (the two lists of piece ids).
    static std::vector<ResourceDefinition*> CollectFarmResources(VillageDefinition* village);
    // Row sizes for resources with these ordering values: a row ends after five, or where the
    // next value is not greater.
    static std::vector<int> RowSizes(const std::vector<int>& orderingValues);
    // The pieces of the group the player may choose: unlocked, and researched unless not researchable.
    static std::vector<PuzzleDefinition*> ChoosablePieces(int groupId);

    void SetInteractive(bool interactive) override;
    void HidePopup(bool remove, float duration) override;
    void HandleShowAnimationFinished() override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void BuyForMoneyCallback();
    void BuyForRunesCallback();
    void UseToolCallback();
    void CloseCallback();
    // Called by the piece choice popup.
    void OnPuzzleChosen(PuzzleDefinition* piece);
    void OnPuzzleButtonClicked(engine::Ref* sender);
    void TryToPlayTutorials();

    // Tutorial hooks; each stops the program while a pointer is already shown.
    void SuggestEntering();
    void SuggestUsingRunes(std::function<void(bool)> callback);
    void SuggestClosing();
    void StopSuggestingRunes();

    // The entry price in coins; 0 without the farm record.
    int GetEntryPrice() const;
    int GetMovesMultiplier() const { return miMovesMultiplier; }
    int GetRunesSpent() const { return miRunesSpent; }
    bool IsToolUsed() const { return mbToolUsed; }
    KVButton* GetMoneyButton() const { return mpMoneyButton; }
    KVButton* GetExtraMovesButton() const { return mpExtraMovesButton; }
    KVButton* GetCloseButton() const { return mpCloseButton; }
    engine::Sprite* GetBadgeSprite() const { return mpBadgeSprite; }
    engine::Sprite* GetSackSprite() const { return mpSackSprite; }
    KVCounter* GetToolCounter() const { return mpToolCounter; }
    engine::Node* GetCalendarNode() const { return mpCalendarNode; }
    engine::Label* GetMovesLabel() const { return mpMovesLabel; }
    const std::vector<ResourceDefinition*>& GetResources() const { return mvResources; }
    const std::vector<engine::Menu*>& GetRowMenus() const { return mvRowMenus; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    FingerPointer* GetFingerPointer() const { return mpFingerPointer; }
    engine::MenuItemSprite* GetSelectedPuzzleButton() const { return mpSelectedPuzzleButton; }
    VillageDefinition* GetVillage() const { return mpVillage; }

private:
    explicit EnterFieldPopup(KVScene* scene);

    bool init(VillageDefinition* village, bool suggestEntering);
    void CreateExtraMovesButtons();
    void CreateCalendar();
    void CreatePuzzleButtons();
    // Under the rows, while any piece shown is still grey.
    void AddLockedPiecesHint(const std::vector<PuzzleDefinition*>& pieces, float lowestRow);
    engine::MenuItemSprite* CreatePuzzleButton(PuzzleDefinition* piece, bool hasAlternatives);
    engine::Node* CreatePuzzleButtonImage(PuzzleDefinition* piece, bool hasAlternatives, bool pressed);
    void BuyMoreMoves();
    void FinishMoreMoves();
    void PointAt(engine::Node* target);
    void RemoveFingerPointer();
    // Gives back reserved runes and a used tool; once.
    void CancelReservations(bool refreshTopBar);
    int GetYearLength() const;

    VillageDefinition* mpVillage = nullptr;
    int miMovesMultiplier = 1;
    int miRunesSpent = 0;
    bool mbToolUsed = false;
    bool mbEntered = false;
    engine::Menu* mpMenu = nullptr; // children of the tree from here on
    KVButton* mpMoneyButton = nullptr;
    KVButton* mpExtraMovesButton = nullptr;
    KVButton* mpCloseButton = nullptr;
    engine::Sprite* mpBadgeSprite = nullptr;
    engine::Sprite* mpSackSprite = nullptr;
    KVCounter* mpToolCounter = nullptr;
    engine::Node* mpCalendarNode = nullptr;
    engine::Label* mpMovesLabel = nullptr;
    std::vector<ResourceDefinition*> mvResources;
    std::vector<engine::Menu*> mvRowMenus;
    engine::MenuItemSprite* mpSelectedPuzzleButton = nullptr;
    FingerPointer* mpFingerPointer = nullptr;
    bool mbSuggestEntering = false;
    bool mbSuggestingRunes = false;
    std::function<void(bool)> mRunesSuggestionCallback;
    KVGUIBackground* mpBackground = nullptr;
};
