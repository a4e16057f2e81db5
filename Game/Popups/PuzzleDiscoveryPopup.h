#pragma once

#include "UI/KVPopup.h"

#include "math/Vec2.h"

#include <vector>

namespace engine {
class Label;
class Sprite;
}

namespace SamAnim {
class SamAnimNode;
struct SamAnimTransformation;
}

class PuzzleDefinition;
class VillageDefinition;

// Presents a piece kind the player has just found (popup type 16): the piece emerges from its
// animation, its name fades in, and a touch unlocks the kind and sends the piece flying to the
// bottom-left corner. The discovery is saved once, however many endings ask for it.
class PuzzleDiscoveryPopup : public KVPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypePuzzleDiscovery;

    enum class State
    {
        Idle,
        Showing,
        WaitingForTouch,
        Collecting,
    };

    // Null without a piece. `village` (may be null) is saved with the profile.
    static PuzzleDiscoveryPopup* create(KVScene* scene, PuzzleDefinition* puzzle, int kind, VillageDefinition* village);
    // Gives the popup factory the creation function.
    static void Register();
    // The piece a discovery popup shows; also answers while the popup is being destroyed, when
    // its destruction event is out. Null for any other popup.
    static PuzzleDefinition* GetDiscoveredPuzzle(const KVPopup* popup);

    ~PuzzleDiscoveryPopup() override;

    // Its own sequence: no scaling, no opened event.
    void ShowPopup(float duration) override;
    // Always at once.
    void HidePopup(bool remove, float duration) override;
    void SetInteractive(bool interactive) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void StartPlayingAnimation();
    // Runs once.
    void CompleteDiscovery();
    void DestroyThisPopupInNextFrame();
    void SpawnCelebrationParticle();

    PuzzleDefinition* GetPuzzle() const { return mpPuzzle; }
    int GetKind() const { return miKind; }
    State GetState() const { return meState; }
    bool IsCompleted() const { return mbCompleted; }
    const engine::Vec2& GetSpriteSpot() const { return mSpriteSpot; }
    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }
    engine::Label* GetNameLabel() const { return mpNameLabel; }
    engine::Sprite* GetPieceSprite() const { return mpPieceSprite; }
    engine::Sprite* GetRay() const { return mpRay; }

private:
    PuzzleDiscoveryPopup(KVScene* scene, VillageDefinition* village);

    bool init(PuzzleDefinition* puzzle, int kind);
    void OnAppeared();
    void OnPieceDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn);
    void SpawnBursts();
    void OnAnimationFinished();
    engine::Vec2 AnimationPosition() const;

    SamAnim::SamAnimNode* mpAnimation = nullptr; // a child; null when it cannot be loaded
    engine::Label* mpNameLabel = nullptr;
    engine::Sprite* mpPieceSprite = nullptr;
    engine::Sprite* mpRay = nullptr;
    PuzzleDefinition* mpPuzzle = nullptr;
    int miKind = 2;
    VillageDefinition* mpVillage;
    State meState = State::Idle;
    engine::Vec2 mSpriteSpot;
    bool mbSpotReported = false;
    bool mbCompleted = false;
    bool mbClosing = false;
};
