#pragma once

#include "scene/Node.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}

class Board;
class PuzzleDefinition;

// The tooltip that tells how many pieces of a kind make one unit of its resource: the piece, a bar
// with the collected and the needed count, the resource. A second form carries a title and a text.
class PuzzleToResourceBubble : public engine::Node
{
public:
    static constexpr float kWidth = 267.0f;
    static constexpr float kHeight = 97.0f;

    // What the bubble asks of the board scene, which is built above it; unset: no board runs.
    struct Hooks
    {
        // The board of the running scene when it is a board scene, else null.
        std::function<const Board*()> getRunningBoard;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();

    // Null without a piece.
    static PuzzleToResourceBubble* create(const PuzzleDefinition* piece);
    // Null when both keys are empty.
    static PuzzleToResourceBubble* createWithTexts(const std::string& titleKey, const std::string& textKey);

    // Shows `count` of the pieces one resource unit needs; nothing without a bar.
    void SetProgress(int count);
    // Moves the pointer sideways, never closer to the left edge than half its width + 10.
    void PlaceArrow(float offset);

    engine::Sprite* GetArrow() const { return mpArrow; }
    engine::Label* GetProgressLabel() const { return mpProgressLabel; }
    engine::ProgressTimer* GetProgressTimer() const { return mpProgressTimer; }

private:
    PuzzleToResourceBubble() = default;
    void AddFrame(const engine::Size& size);
    void BuildPieceContent();

    const PuzzleDefinition* mpPuzzle = nullptr;
    engine::ProgressTimer* mpProgressTimer = nullptr;
    engine::Sprite* mpArrow = nullptr;
    engine::Label* mpProgressLabel = nullptr;
};
