#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <string>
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
    void RemoveFirstPoint()
    {
        if (!mvPoints.empty())
            mvPoints.erase(mvPoints.begin());
    }
    void Clear() { mvPoints.clear(); }
    // 0 a plain chain, 2 a voyage.
    void SetStyle(int style) { miStyle = style; }
    // The picture shown where the chain earns its upgrade; at most `maxIcons` of them, 0 any number.
    void SetUpgradeIcon(const std::string& image, float scale, int maxIcons = 0)
    {
        msUpgradeIcon = image;
        mfUpgradeIconScale = scale;
        miMaxUpgradeIcons = maxIcons;
    }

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
    int miStyle = 0;
    std::string msUpgradeIcon;
    float mfUpgradeIconScale = 1.0f;
    int miMaxUpgradeIcons = 0;

private:
    explicit ChalkLine(Board* board) : mpBoard(board) {}
};
