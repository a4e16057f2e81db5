#pragma once

#include "Board/MineLight.h"
#include "Rules/BoardPiece.h"

#include "math/Vec2.h"
#include "scene/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class BoardSceneInterface;
class DirectionalImageSet;
class PuzzleDefinition;

namespace engine {
class FiniteTimeAction;
class GLProgramState;
class Node;
}

namespace SamAnim {
class SamAnimNode;
}

// One piece on a board: shows its kind's picture or animation and carries the per-piece state
// that the board's rules read and write. The node draws nothing itself; its children do.
class Puzzle : public engine::Sprite, public BoardPiece
{
public:
    enum RemoveAnimation
    {
        kRemoveShrink = 0,
        kRemoveFly = 1,
        kRemoveSwell = 2,
        kRemoveFlatten = 3,
    };

    // Selection states, set by the board.
    static constexpr int kStateFree = 0;
    static constexpr int kStateToolTarget = 1;
    static constexpr int kStateInChain = 2;
    static constexpr int kStateChainEnd = 3;
    static constexpr int kStateDimmed = 4;
    static constexpr int kStateInChainFar = 5;

    // Action tags.
    static constexpr int kTagShake = 123;
    static constexpr int kTagBreathe = 124;
    static constexpr int kTagPeriodic = 125;
    static constexpr int kTagBaseScale = 129;
    static constexpr int kTagSelectionScale = 785492;
    // Child tags.
    static constexpr int kTagGlitter = 126;
    static constexpr int kTagMineParticles = 128;
    static constexpr int kTagShapeInner = 131;
    static constexpr int kTagPowerLabel = 222;
    static constexpr int kTagLayer = 717;

    static constexpr float kCellSize = 100.0f;

    // Null when the piece cannot be built.
    static Puzzle* create(PuzzleDefinition* kind);

    // The running time bar's season picks the seasonal pictures; the app binds it. Unset, or no
    // bar running: the plain pictures.
    struct Hooks
    {
        std::function<std::optional<int>()> getRunningSeason;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();
    static std::string GetSeasonalImageName(const std::string& image, bool animated);
    static void SetGlobalScaleForBoardSize(int largerSide);
    static float GetGlobalScale() { return sfGlobalScale; }

    ~Puzzle() override;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated) override;
    using Sprite::draw;
    void update(float dt) override;

    virtual void SetFlippedX(bool flipped);
    virtual void SetSelectionState(int state);
    virtual bool CanBeCollectedByTool() const;
    virtual void SetNormalLook();
    virtual void SetDimmedLook();
    virtual int GetZOrderBase() const;
    virtual bool Init(const std::string& image, PuzzleDefinition* kind);
    virtual bool HasNormalZOrder() const;
    virtual bool HasDimmedZOrder() const;

    // Kind.
    void ChangeType(PUZZLE_ID id);
    void ChangeTypeWithAnimation(PUZZLE_ID id, float delay, std::function<void()> done);
    void ChangeTypeWithExplosionAnimation(PUZZLE_ID id, float delay);
    // The seconds until the kind has changed.
    float ChangeMorpherIntoPuzzle(bool explode, PUZZLE_ID id);
    PuzzleDefinition* GetDefinition() const override { return mpDefinition; }
    PUZZLE_ID GetPuzzleId() const override { return miPuzzleId; }
    BoardPiece* GetLinkedPiece() const override { return mpLinkedPuzzle; }
    int GetCategory() const { return miCategory; }
    int GetSelectionState() const { return miSelectionState; }
    bool IsShip() const;
    int GetRequiredChainLength() const;
    std::set<int> GetConnectionPuzzles() const;
    std::set<int> GetConnectionGroups() const;
    bool CanConnectWith(const Puzzle* other) const;
    bool IsReadyForRemoval() const { return mbReadyForRemoval; }

    // Obstacle state.
    void SetObstacleActive(bool active);
    bool IsObstacleActive() const { return mbObstacleActive; }
    void SetObstacleCounter(int counter);
    void DecreaseObstacleCounter();
    void ResetObstacleState();
    // True when an active piece's counter has reached 0.
    bool UpdateObstacleTurn();

    void SetPower(int power);
    void InitPower();
    void UpdatePowerLabel();

    // Looks and animations.
    void StartIdleAnimation();
    void SchedulePeriodicAnimation();
    void Glitter(float delay);
    void PlayReactionAnimation();
    void PlayMoveAnimation();
    void FlashRed();
    // Red in the low byte, then green, then blue.
    void SetTint(int colour);
    void SetOverlayImage(const std::string& frame);
    void RemoveOverlayImage();
    void CoverWithBushes();
    void UncoverFromBushes();
    void HideWhileAboveScreenTop();
    void SetBaseScale(float scale, float duration);

    // Mine decorations.
    void AddMineEarth();
    void RemoveMineEarth(bool withParticles);
    // 0 stands for the piece's own id.
    void AddMineShadow(PUZZLE_ID id);
    void AddMineParticles();
    engine::Node* GetMineParticles() const;
    void SetMineEarthDimmed(bool dimmed);

    // Geometry, in the parent's space.
    float GetTouchRadius() const;
    bool ContainsTouchPoint(const engine::Vec2& point) const;
    engine::Vec2 GetCentre() const;
    engine::Vec2 GetTopCentre() const;

    // Removal: the last animation, then `Remove` once it has ended.
    void RemoveFromBoard(float delay, float duration, RemoveAnimation animation, bool unused, bool skipCredit,
                         bool withParticles, PUZZLE_ID particleKind);
    void OnRemovalFinished();
    void Remove();
    void ResetPathSearch();

    // Lights of the mine.
    void AddLight(MineLight* light);
    void RemoveLight(MineLight* light);
    void ClearLights();
    // Called by a light that goes: it is dropped without telling the light back.
    void ForgetLight(MineLight* light);
    void RefreshLight();
    void UpdateShaders();
    // Links the lit pieces' program and draws it once with the map into a target nobody sees,
    // so that a software driver compiles its draw state before the board's first frame.
    // Queued for this frame's render; false where this device lights nothing.
    static bool WarmLightProgram(engine::Texture2D* normalMap);
    // The link alone, for a frame before the one that draws; false where this device lights
    // nothing or the program does not build.
    static bool LinkLightProgram();
    // The per-frame writers of the lit program state, one per device class with lights.
    void UpdateSingleLightUniforms();
    void UpdateMultipleLightUniforms();

    // Loads "Animations/<name>.sam" of the image as the visual; a picture when it is missing.
    void LoadAnimatedVisual(const std::string& image);
    void SetVisualImage(const std::string& frameName);
    engine::Node* GetVisual() const { return mpVisual; }
    engine::Node* GetContainer() const { return mpContainer; }
    SamAnim::SamAnimNode* GetCounter() const { return mpCounter; }
    DirectionalImageSet* GetDirectionImages() const { return mpDirectionImages.get(); }

    PuzzleDefinition* mpDefinition;
    PUZZLE_ID miPuzzleId = 0;
    int miSelectionState = 0;
    int meBoardMode = 0;
    int miColumn = -1;
    int miRow = -1;
    int miCategory = 0;
    engine::Node* mpContainer = nullptr;
    engine::Sprite* mpMineEarth = nullptr;
    engine::Node* mpMineShadow = nullptr;
    engine::Sprite* mpOverlayImage = nullptr;
    engine::Node* mpVisual = nullptr;
    engine::Sprite* mpBushes = nullptr;
    SamAnim::SamAnimNode* mpCounter = nullptr;
    float mfTouchRadius = 50.0f;
    int miObstacleCounter = 0;
    bool mbLastPuzzle = false;
    // Written and read only by the board's obstacle steps.
    bool mbObstacleStepMark = false;
    bool mbTurningIntoNewPiece = false;
    bool mbFreedFromBackground = false;
    bool mbAlreadyTicked = false;
    bool mbAlreadyFired = false;
    bool mbObstacleActive = false;
    bool mbObstacleGroup = false;
    bool mbWasActivatedThisTurn = true;
    bool mbResultOfLongChain = false;
    bool mbPoisoned = false;
    // Taken or moved by an obstacle step this move; the clean-up after the move clears it.
    bool mbClaimed = false;
    // The changers step replaces the piece with one of `miDiesIntoPuzzleId` at its end.
    bool mbDiesInto = false;
    PUZZLE_ID miDiesIntoPuzzleId = 0;
    bool mbExcludedFromTargets = false;
    bool mbMorphPending = false;
    bool mbFalling = false;
    bool mbMorpherTriggered = false;
    PUZZLE_ID miMorphTargetId = 0;
    bool mbCoveredByBushes = false;
    bool mbUncovered = false;
    bool mbReadyForRemoval = false;
    Puzzle* mpPathParent = nullptr;
    int miPathCost = 0;
    int miPathEstimate = 0;
    int miPower = 0;
    engine::Node* mpPowerNode = nullptr;
    float mfBaseScale = 1.0f;
    Puzzle* mpLinkedPuzzle = nullptr;
    std::function<void()> mUpdateLightUniforms;
    std::unique_ptr<MineLight> mpLight;
    std::vector<MineLight*> mvLights;
    engine::GLProgramState* mpLightProgramState = nullptr;
    float mfLightTime = 0.0f;
    std::unique_ptr<DirectionalImageSet> mpDirectionImages;

protected:
    explicit Puzzle(PuzzleDefinition* kind);

    // The visual, colours, decorations and state of the kind, as at creation.
    void ApplyDefinition(const std::string& image, PuzzleDefinition* kind);
    void ApplyKindColour();
    // The image of a kind: its variant when it has one, or the current direction's.
    std::string ImageNameOf(PuzzleDefinition* kind) const;
    void MakeDirectionImages(const std::string& image, PuzzleDefinition* kind, std::string& shownImage);
    void StartBreathing();
    void PlaceVisual();
    // The look of this piece and of an immovable piece stacked with it.
    void ApplyLook(bool normal);
    void ApplyOwnLook(bool normal);
    void KeepMorpherParticle(float dt);
    // Starts the fly removal; answers its total time.
    float StartFlight(BoardSceneInterface* scene, const engine::Vec2& position, float delay, float duration,
                      engine::FiniteTimeAction* finished);
    // The resource's "_sub" picture shown at the start of a flight; null without one.
    engine::FiniteTimeAction* SubPictureSwap();
    void CheckAboveScreenTop(float dt);

    static float sfGlobalScale;

private:
    // The explosion particle of a morpher, retained while it plays.
    engine::Node* mpMorpherParticle = nullptr;
};

// Orders pieces by their cell (column, then row), the piece itself breaking a tie.
struct PuzzleByCell
{
    bool operator()(const Puzzle* a, const Puzzle* b) const
    {
        if (a->miColumn != b->miColumn)
            return a->miColumn < b->miColumn;
        if (a->miRow != b->miRow)
            return a->miRow < b->miRow;
        return a < b;
    }
};
