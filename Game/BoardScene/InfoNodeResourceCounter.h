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

// One row of the side panel: a resource's progress toward its next unit and the units owned.
class VillageInventoryInfoNode::ResourceCounter : public engine::Node
{
public:
    static ResourceCounter* create(const std::string& iconName);

    void SetSize(const engine::Size& size);
    void SetText(int value, int per);
    // Percentages, 0 to 100.
    void SetProgress(float percent);
    void SetPreview(float percent);
    // Shown from the next frame on.
    void SetQuantity(int quantity);
    int GetQuantity() const { return miQuantity; }
    // The icon's scale that fits the row.
    float GetFittedIconScale() const;

    engine::Sprite* GetIcon() const { return mpIcon; }
    engine::Label* GetLabel() const { return mpLabel; }
    engine::ProgressTimer* GetPreviewBar() const { return mpPreviewBar; }
    engine::ProgressTimer* GetProgressBar() const { return mpProgressBar; }
    KVCounter* GetQuantityCounter() const { return mpQuantityCounter; }

private:
    ResourceCounter() = default;
    bool init(const std::string& iconName);

    std::string msIconName;
    engine::Size mRowSize;
    engine::Sprite* mpFrame = nullptr; // children, released with the tree
    engine::Sprite* mpIcon = nullptr;
    engine::Label* mpLabel = nullptr;
    engine::ProgressTimer* mpPreviewBar = nullptr;
    engine::ProgressTimer* mpProgressBar = nullptr;
    KVCounter* mpQuantityCounter = nullptr;
    int miQuantity = 0;
    static constexpr int kQuantityActionTag = 1157;
};
