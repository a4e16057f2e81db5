#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <vector>

class Board;

// The line drawn along a chain. Stands in until the board HUD is built: it keeps its points.
class ChalkLine : public engine::Node
{
public:
    static ChalkLine* create(Board* board)
    {
        auto* line = new ChalkLine(board);
        if (!line->init())
        {
            delete line;
            return nullptr;
        }
        line->autorelease();
        return line;
    }

    void AddPoint(const engine::Vec2& point, bool) { mvPoints.push_back(point); }
    void RemoveLastPoint()
    {
        if (!mvPoints.empty())
            mvPoints.pop_back();
    }
    void Clear() { mvPoints.clear(); }

    void SetStarLength(int length) { miStarLength = length; }
    // A star on every miStarLength-th point, in the line's space.
    std::vector<engine::Vec2> GetStarPositions() const
    {
        std::vector<engine::Vec2> stars;
        for (std::size_t i = miStarLength; miStarLength > 0 && i <= mvPoints.size(); i += static_cast<std::size_t>(miStarLength))
            stars.push_back(mvPoints[i - 1]);
        return stars;
    }

    Board* mpBoard;
    bool mbStarsEnabled = false;
    bool mbMapChain = false;
    int miRequiredLength = -1;
    int miStarCount = 0;
    // One star per this many pieces; -1 none.
    int miStarLength = -1;
    std::vector<engine::Vec2> mvPoints;

private:
    explicit ChalkLine(Board* board) : mpBoard(board) {}
};
