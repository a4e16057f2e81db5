#pragma once

#include "math/Size.h"
#include "scene/Node.h"

#include <string>

namespace engine {
class Sprite;
class SpriteBatchNode;
}

// A nine-slice panel: four corners, four edges and an optional centre, laid out for any size and
// drawn through one batch node, so all pieces must lie on one sprite sheet. Anchored at (0, 0);
// its content size is the laid-out size.
class KVScale9Node : public engine::Node
{
public:
    enum Piece
    {
        kTopLeft = 0,
        kTop,
        kTopRight,
        kLeft,
        kCentre,
        kRight,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kPieceCount,
    };

    // The corner image is the top-left corner and the edge image the top edge; flips and
    // rotations make the others. An empty centre name means a frame without a centre.
    static KVScale9Node* create(const std::string& cornerName, const std::string& edgeName,
                                const std::string& centreName, const engine::Size& size);
    static KVScale9Node* createWithSixPieces(const std::string& topCornerName, const std::string& bottomCornerName,
                                             const std::string& sideEdgeName, const std::string& topEdgeName,
                                             const std::string& bottomEdgeName, const std::string& centreName,
                                             const engine::Size& size);

    // A size below the corners is raised to them.
    void SetSize(const engine::Size& size);
    // Shows other images in the pieces without laying them out again; an empty centre name
    // removes the centre, a named one on a frame without centre adds it for the current size.
    void SetPieceImages(const std::string& cornerName, const std::string& edgeName, const std::string& centreName);
    // Both reach only the pieces; the node's own values stay.
    void SetPiecesColor(const engine::Color3B& color);
    void setOpacity(std::uint8_t opacity) override;

    // Null for the centre of a frame without one.
    engine::Sprite* GetPiece(Piece piece) const { return mpPieces[piece]; }
    engine::SpriteBatchNode* GetBatchNode() const { return mpBatchNode; }

private:
    KVScale9Node() = default;

    bool initWithThreePieces(const std::string& cornerName, const std::string& edgeName,
                             const std::string& centreName, const engine::Size& size);
    bool initWithSixPieces(const std::string& topCornerName, const std::string& bottomCornerName,
                           const std::string& sideEdgeName, const std::string& topEdgeName,
                           const std::string& bottomEdgeName, const std::string& centreName,
                           const engine::Size& size);
    // The first piece also makes the batch node on its texture.
    bool AddPiece(Piece piece, const std::string& name, bool flipX, bool flipY, float rotation);
    engine::Size InnerSize() const;

    // Children (of the batch node, or of this node when not on its sheet), released with the tree.
    engine::Sprite* mpPieces[kPieceCount] = {};
    engine::SpriteBatchNode* mpBatchNode = nullptr;
};
