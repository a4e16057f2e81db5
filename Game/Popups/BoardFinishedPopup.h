#pragma once

#include "UI/KVPopup.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Label;
class Menu;
class Node;
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

class Board;
class GameRuleset;
class KVButton;
class KVGUIBackground;
class KVScale9Node;
class KVScaleBar;

// The result of a finished village board (popup type 7): the kinds of pieces collected with their
// counts, the pieces and experience of the board, a mark for a new best result and, where the
// board's rules allow it, a continue paid in runes. The board scene reads the two result flags
// once the popup is hidden and ends or resumes the board from them.
class BoardFinishedPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeBoardFinished;
    static constexpr float kInnerWidth = 374.0f;
    static constexpr float kFrameWidth = 416.0f;
    static constexpr int kShowSound = 49;

    // What the popup asks of the board scene, which is built above it. Unset: no scene is a
    // board scene, so no popup is made.
    struct Hooks
    {
        std::function<bool(KVScene* scene)> isBoardScene;
        std::function<const Board*(KVScene* boardScene)> getBoard;
        std::function<int(KVScene* boardScene)> getBoardKind;
        // The board's tallies so far.
        std::function<int(KVScene* boardScene)> getPuzzlesCollected;
        std::function<int(KVScene* boardScene)> getExperienceGained;
        std::function<void(KVScene* boardScene, int moves)> giveBackMoves;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();

    // Null when the scene is no board scene.
    static BoardFinishedPopup* create(KVScene* scene, GameRuleset* ruleset, int finishCount, bool newHighScore);
    // Gives the popup factory the creation function.
    static void Register();

    void SetInteractive(bool interactive) override;
    void ShowPopup(float duration) override;

    void SkipCallback();
    void BuyContinueCallback();

    // The title's text key: the best-result title, else the board kind's.
    const char* GetTitleKey() const;
    // A node of the piece's picture with its count in the corner; null without a definition.
    static engine::Node* CreatePuzzleTile(int puzzleId, int count);

    bool CanContinue() const { return mbCanContinue; }
    int GetContinuePrice() const { return miContinuePrice; }
    bool ShouldResumeBoard() const { return mbResumeBoard; }
    bool ShouldKeepBoard() const { return mbKeepBoard; }
    bool IsNewHighScore() const { return mbNewHighScore; }
    int GetBoardKind() const { return miBoardKind; }
    const std::vector<int>& GetListedPuzzles() const { return mvListedPuzzles; }

    engine::Menu* GetMenu() const { return mpMenu; }
    KVButton* GetSkipButton() const { return mpSkipButton; }
    KVButton* GetPriceButton() const { return mpPriceButton; }
    engine::Label* GetQuestionLabel() const { return mpQuestionLabel; }
    engine::Node* GetTileRow() const { return mpTileRow; }
    engine::Label* GetCaptionLabel() const { return mpCaptionLabel; }
    KVScaleBar* GetBand() const { return mpBand; }
    engine::Label* GetPiecesLabel() const { return mpPiecesLabel; }
    engine::Label* GetExperienceLabel() const { return mpExperienceLabel; }
    engine::Sprite* GetStar() const { return mpStar; }
    engine::Node* GetBadge() const { return mpBadge; }
    engine::Label* GetTitleLabel() const { return mpTitleLabel; }
    engine::Sprite* GetRibbon() const { return mpRibbon; }
    KVScale9Node* GetFrame() const { return mpFrame; }
    KVGUIBackground* GetBackground() const { return mpBackground; }
    SamAnim::SamAnimNode* GetLeftRibbonAnim() const { return mpLeftRibbonAnim; }
    SamAnim::SamAnimNode* GetRightRibbonAnim() const { return mpRightRibbonAnim; }

private:
    explicit BoardFinishedPopup(KVScene* scene) : KVPopup(scene, kType) {}

    bool init(GameRuleset* ruleset, int finishCount, bool newHighScore);
    void UpdateCanContinue();
    void UpdateContinuePrice();
    // Builds the buttons and the question; answers the height they take from the bottom.
    float CreateButtons();
    float CreatePuzzleList(float y);
    void CreateScoreLine(float baseY);
    void SpawnHighScoreParticle();
    void PlayRibbonAnimations();
    // The popup's scene when it is a board scene, else null.
    KVScene* GetBoardScene() const;

    GameRuleset* mpGameRuleset = nullptr; // not owned
    engine::Menu* mpMenu = nullptr;       // children of the tree from here on
    KVButton* mpSkipButton = nullptr;
    KVButton* mpPriceButton = nullptr;
    engine::Label* mpQuestionLabel = nullptr;
    KVScaleBar* mpBand = nullptr;
    engine::Node* mpTileRow = nullptr;
    engine::Label* mpCaptionLabel = nullptr;
    engine::Label* mpPiecesLabel = nullptr;
    engine::Label* mpExperienceLabel = nullptr;
    engine::Sprite* mpStar = nullptr;
    engine::Sprite* mpPiecesIcon = nullptr;
    engine::Node* mpBadge = nullptr;
    engine::Sprite* mpRibbon = nullptr;
    engine::Label* mpTitleLabel = nullptr;
    KVScale9Node* mpFrame = nullptr;
    KVGUIBackground* mpBackground = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonAnim = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonAnim = nullptr;
    std::map<int, int> mCollectedPuzzles;
    std::vector<int> mvListedPuzzles;
    int miBoardKind = 0;
    int miContinuePrice = 0;
    int miFinishCount = 0;
    bool mbCanContinue = false;
    bool mbResumeBoard = false;
    bool mbKeepBoard = false;
    bool mbNewHighScore = false;
};
