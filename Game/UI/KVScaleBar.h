#pragma once

#include "scene/Node.h"

#include <string>

namespace engine {
class Sprite;
class SpriteBatchNode;
}

// A horizontal three-slice strip: a left piece, a middle piece stretched in x and a right piece,
// drawn through one batch node. Anchored at (0, 0); its content size is the laid-out size.
class KVScaleBar : public engine::Node
{
public:
    static constexpr int kStyleCount = 12;

    // The end cap is the left piece and, flipped in x, the right one.
    static KVScaleBar* create(const std::string& endCapName, const std::string& middleName, float width);
    static KVScaleBar* createWithThreePieces(const std::string& leftName, const std::string& middleName,
                                             const std::string& rightName, float width);
    // Null for a style outside 0 to 11.
    static KVScaleBar* createWithStyle(int style, float width);

    // The preset frame names of a style; empty for a style outside 0 to 11.
    static std::string GetStyleEndCapName(int style);
    static std::string GetStyleMiddleName(int style);

    // Never narrower than both end pieces; the same width again lays nothing out.
    void SetBarWidth(float width);
    float GetBarWidth() const { return mfBarWidth; }

    // Both reach only the pieces; the bar's own values stay.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const engine::Color3B& color) override;

    engine::Sprite* GetLeftPiece() const { return mpLeft; }
    engine::Sprite* GetMiddlePiece() const { return mpMiddle; }
    engine::Sprite* GetRightPiece() const { return mpRight; }
    engine::SpriteBatchNode* GetBatchNode() const { return mpBatchNode; }

private:
    KVScaleBar() = default;

    static KVScaleBar* createWithSprites(engine::Sprite* left, engine::Sprite* middle, engine::Sprite* right,
                                         float width);
    bool initWithSprites(engine::Sprite* left, engine::Sprite* middle, engine::Sprite* right, float width);
    void AddPiece(engine::Sprite* piece);

    engine::Sprite* mpLeft = nullptr;   // children, released with the tree
    engine::Sprite* mpRight = nullptr;
    engine::Sprite* mpMiddle = nullptr;
    float mfBarWidth = 0.0f;
    engine::SpriteBatchNode* mpBatchNode = nullptr;
};
