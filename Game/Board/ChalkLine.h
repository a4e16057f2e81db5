#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
}

class Board;

// One piece centre of the chain, in the board's space. Skipped points earn no star.
struct ChalkPoint
{
    engine::Vec2 position;
    bool skipped = false;
};

// The chalk line drawn along a chain under the finger: a segment between every two points,
// caps at both ends, stars on every n-th counted point, dimmed while the chain is too short
// to collect, and the scratch sound. The board owns it as a child and drives it.
class ChalkLine : public engine::Node
{
public:
    static constexpr int kSegmentTag = 1999;
    static constexpr int kStartCapTag = 2000;
    static constexpr int kEndCapTag = 2001;
    // Segments shorter than this use the short frame, turned across.
    static constexpr float kLongSegment = 110.0f;

    static ChalkLine* create(Board* board);

    void AddPoint(const engine::Vec2& position, bool skipped = false);
    void RemoveLastPoint();
    // The sea ship sails along the chain: the line shrinks from its start.
    void RemoveFirstPoint();
    void Clear();
    // -1 removes every star; the same value again changes nothing.
    void SetStarSpacing(int spacing);
    std::vector<engine::Vec2> GetStarWorldPositions() const;

    const std::vector<ChalkPoint>& GetPoints() const { return mvPoints; }
    const std::vector<engine::Sprite*>& GetSegments() const { return mvSegments; }
    const std::vector<engine::Sprite*>& GetStars() const { return mvStars; }
    // Holds the sprites of the line's own sheet.
    engine::Node* GetBatch() const { return mpBatch; }
    // Holds the sprites from other sheets, drawn above the batch.
    engine::Node* GetLooseSprites() const { return mpLoose; }
    bool IsDimmed() const;

    std::vector<ChalkPoint> mvPoints;
    std::vector<int> mvStarPointIndices;
    std::vector<engine::Sprite*> mvSegments; // the batch's children
    std::vector<engine::Sprite*> mvStars;    // the batch's children
    int miStarSpacing = -1;
    bool mbSoundRunning = false;
    bool mbStarsEnabled = true;
    int miMaxStars = -1;
    bool mbAlwaysDimmed = false;
    // 0 solid, 1 dashed, 2 dashed with the other end cap.
    int meStyle = 0;
    std::string msStarImage = "line_star_01.png";
    float mfStarScale = 1.0f;
    int miMinLength = -1;
    Board* mpBoard;

private:
    explicit ChalkLine(Board* board) : mpBoard(board) {}
    bool init() override;

    engine::Sprite* MakeSprite(const std::string& frame, int zOrder, int tag);
    void PlayChainSound();
    void UpdateEndCaps();
    void UpdateStars();
    void UpdateDimming();
    void RemoveFromBatch(engine::Sprite* sprite);
    engine::Sprite* FindTagged(int tag) const;

    engine::Node* mpBatch = nullptr; // a child: a sprite batch when the line's sheet is loaded
    engine::Node* mpLoose = nullptr; // a child: the sprites of other sheets
};
