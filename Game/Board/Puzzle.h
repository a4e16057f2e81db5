#pragma once

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

#include "core/Macros.h"
#include "scene/Sprite.h"

#include <cstdint>

// One piece on a board. Only what the board and its factory use is declared so far: the kind,
// the cell and the flags they write; the pieces fill in the rest.
class Puzzle : public engine::Sprite
{
public:
    explicit Puzzle(std::int32_t puzzleId) : miPuzzleId(puzzleId) {}
    ~Puzzle() override = default;

    // Autoreleased; null without a kind.
    static Puzzle* create(PuzzleDefinition* definition)
    {
        if (definition == nullptr)
            return nullptr;
        auto* piece = new Puzzle(definition->miID);
        piece->mpDefinition = definition;
        if (!piece->init())
        {
            delete piece;
            return nullptr;
        }
        piece->autorelease();
        return piece;
    }

    // The larger of the board's column and row counts.
    static void SetGlobalScaleForBoardSize(int largerSide) { GlobalScale() = largerSide < 7 ? 1.0f : 0.857f; }
    static float GetGlobalScale() { return GlobalScale(); }

    std::int32_t GetPuzzleId() const { return miPuzzleId; }
    PuzzleDefinition* GetDefinition() const { return mpDefinition; }

    void ChangeType(std::int32_t puzzleId)
    {
        PuzzleDefinition* definition = Config::GetInstance() != nullptr ? Config::GetInstance()->GetPuzzleDefinition(puzzleId) : nullptr;
        ENGINE_ASSERT(definition != nullptr && "0 && \"Illegal type passed as argument in Puzzle::ChangeType\"");
        mpDefinition = definition;
        miPuzzleId = puzzleId;
    }

    void UncoverFromBushes()
    {
        if (!mbCoveredByBushes)
            return;
        mbCoveredByBushes = false;
        mbUncovered = true;
    }

    PuzzleDefinition* mpDefinition = nullptr;
    std::int32_t miPuzzleId;
    std::int32_t miColumn = -1;
    std::int32_t miRow = -1;
    bool mbLastPuzzle = false;
    bool mbResultOfLongChain = false;
    bool mbCoveredByBushes = false;
    bool mbUncovered = false;

private:
    static float& GlobalScale()
    {
        static float scale = 1.0f;
        return scale;
    }
};
