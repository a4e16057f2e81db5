#pragma once

#include "scene/Node.h"

#include <string>

namespace engine {
class Sprite;
}

// A bar of whole copies of one segment between two optional end caps. Whole segments only, so
// the bar may come out narrower than asked. Anchored at (0, 0).
class KVRepetitiveBar : public engine::Node
{
public:
    static constexpr int kSegmentTag = 123;

    // Empty cap names mean no cap.
    static KVRepetitiveBar* create(const std::string& leftCapName, const std::string& segmentName,
                                   const std::string& rightCapName, float width);

    // The same width again lays nothing out.
    void SetBarWidth(float width);
    // The width the last layout covers.
    float GetBarWidth() const { return mfBarWidth; }

    engine::Sprite* GetLeftCap() const { return mpLeftCap; }
    engine::Sprite* GetRightCap() const { return mpRightCap; }

private:
    KVRepetitiveBar() = default;

    bool init(const std::string& leftCapName, const std::string& segmentName, const std::string& rightCapName,
              float width);

    engine::Sprite* mpLeftCap = nullptr; // children, released with the tree
    engine::Sprite* mpRightCap = nullptr;
    std::string msSegmentName;
    float mfBarWidth = 0.0f;
};
