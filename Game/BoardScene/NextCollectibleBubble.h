#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace engine {
class Sprite;
}

class BoardScene;
class KVCounter;
class PuzzleDefinition;
struct ChestDefinition;
struct MorpherDefinition;

// The tooltip over the finger while a chain is drawn: what the chain will yield. The board picks
// the kind and updates the count; the board scene shows it and keeps its pointer on the finger.
class NextCollectibleBubble : public engine::Node
{
public:
    // 0 resource with a count, 1 conversion, 2 map to complete, 3 map and chest, 4 sea telescope,
    // 5 and 6 morpher, 7 no island moves left, 8 minimum chain length.
    static constexpr float kNarrowWidth = 91.0f;
    static constexpr float kWideWidth = 232.0f;
    static constexpr float kPictureHeight = 75.0f;

    // Kinds 0, 1, 4 and 8; null for another kind or a piece that makes nothing here.
    static NextCollectibleBubble* create(BoardScene* scene, std::int32_t pieceId, int kind);
    // Kinds 2 and 3.
    static NextCollectibleBubble* createForChest(BoardScene* scene, const ChestDefinition* chest,
                                                 std::int32_t pieceId, int kind);
    // Kinds 5 and 6.
    static NextCollectibleBubble* createForMorpher(BoardScene* scene, const MorpherDefinition* morpher,
                                                   std::int32_t pieceId, int kind);
    // Kind 7.
    static NextCollectibleBubble* createForIsland(BoardScene* scene, int kind);

    // The board removes such a bubble before showing another.
    bool IsReplacedOnNewChain() const;
    // The board keeps such a bubble and updates it while the chain changes.
    bool IsKeptForChain() const;
    void SetCount(int count);
    void ShowLocked();
    void ShowOpenChest();
    bool IsOpenChestShown() const;
    // Shifts the pointer by `dx` from the body's centre, keeping it 10 points inside the body.
    void AimPointer(float dx);

    int GetKind() const { return miKind; }
    // The number shown; 0 without a counter.
    int GetCount() const;
    KVCounter* GetCounter() const { return mpCounter; }
    engine::Sprite* GetPointer() const { return mpPointer; }
    engine::Node* GetBackground() const { return mpBackground; }
    engine::Sprite* GetMapSprite() const { return mpMapSprite; }
    engine::Sprite* GetLockSprite() const { return mpLockSprite; }
    const PuzzleDefinition* GetCollectible() const { return mpCollectible; }

    BoardScene* mpScene;
    const ChestDefinition* mpChestDefinition = nullptr;
    const MorpherDefinition* mpMorpherDefinition = nullptr;
    const PuzzleDefinition* mpPuzzle = nullptr;
    const PuzzleDefinition* mpCollectible = nullptr;
    int miKind;

private:
    NextCollectibleBubble(BoardScene* scene, int kind) : mpScene(scene), miKind(kind) {}
    // An empty bubble, autoreleased, or null.
    static NextCollectibleBubble* make(BoardScene* scene, int kind);

    void BuildFrame(float width);
    void BuildMinimumBubble();
    void BuildResourceBubble();
    void BuildTelescopeBubble();
    void BuildChestBubble();
    void BuildMorpherBubble();
    void BuildIslandBubble();
    // 75, or less in a body too low for it.
    float PictureHeight() const;
    // The piece's picture, tinted for the wild piece as the board's special group shows it.
    engine::Sprite* CreatePicture(const PuzzleDefinition* piece) const;

    engine::Node* mpBackground = nullptr;   // a child
    engine::Sprite* mpPointer = nullptr;    // the body's child
    engine::Sprite* mpMapSprite = nullptr;  // kind 2
    engine::Sprite* mpLockSprite = nullptr; // kind 2
    engine::Sprite* mpOpenChestSprite = nullptr;
    KVCounter* mpCounter = nullptr;
};
