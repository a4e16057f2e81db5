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

    Board* mpBoard;
    std::vector<engine::Vec2> mvPoints;

private:
    explicit ChalkLine(Board* board) : mpBoard(board) {}
};
