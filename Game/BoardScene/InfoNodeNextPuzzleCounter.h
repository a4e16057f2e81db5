#pragma once

#include "BoardScene/VillageInventoryInfoNode.h"

#include "math/Size.h"
#include "scene/Node.h"

#include <string>

class KVCounter;

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}

// A merge chain's progress toward the next piece: the chained piece, a bar, the target piece and
// how many of it the chain has made.
class VillageInventoryInfoNode::NextPuzzleCounter : public engine::Node
{
public:
    static NextPuzzleCounter* create(const std::string& fromImage, const std::string& toImage);

    void SetSize(const engine::Size& size);
    void SetText(int value, int per);
    void SetProgress(float percent);
    void SetPreview(float percent);
    // Shown only above 0.
    void SetMade(int made);

    engine::Label* GetLabel() const { return mpLabel; }
    engine::ProgressTimer* GetPreviewBar() const { return mpPreviewBar; }
    engine::ProgressTimer* GetProgressBar() const { return mpProgressBar; }
    KVCounter* GetMadeCounter() const { return mpMadeCounter; }
    engine::Sprite* GetFromSprite() const { return mpFromSprite; }
    engine::Sprite* GetToSprite() const { return mpToSprite; }

private:
    NextPuzzleCounter() = default;
    bool init(const std::string& fromImage, const std::string& toImage);

    std::string msFromImage;
    std::string msToImage;
    engine::Size mRowSize;
    engine::Sprite* mpFromSprite = nullptr; // children, released with the tree
    engine::Sprite* mpToSprite = nullptr;
    engine::Sprite* mpFrame = nullptr;
    engine::ProgressTimer* mpProgressBar = nullptr;
    engine::ProgressTimer* mpPreviewBar = nullptr;
    engine::Label* mpLabel = nullptr;
    KVCounter* mpMadeCounter = nullptr;
};
