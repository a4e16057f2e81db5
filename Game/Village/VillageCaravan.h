#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <functional>
#include <string>

class MapPath;
class TutorialArrow;
namespace SamAnim {
class SamAnimNode;
}

// The caravan that waits on the village map, an arrow over it inviting a tap, and that carries
// the player away along the rest of its path when the village is done.
class VillageCaravan : public engine::Node
{
public:
    static constexpr float kSpeed = 300.0f;

    // The land caravan; the one on a trail. Autoreleased; null when the node cannot be made.
    static VillageCaravan* create();
    static VillageCaravan* createForTrail();

    using Node::setPosition;
    void setPosition(const engine::Vec2& position) override;

    // Stands on edge `edge` at parameter `t`; edge -1 picks the edge at seven tenths of the path,
    // at its start. The path must outlive the caravan's walk.
    void placeOnPath(const MapPath* path, int edge, float t);
    // Departs and drives to the end of the path; `completion` may be empty.
    void walkPath(std::function<void()> completion);
    void hideArrow(bool animated);

    const MapPath* mpPath = nullptr;
    int miCurrentEdge = -1;
    float mfEdgeProgress = -1.0f;

    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }
    TutorialArrow* GetArrow() const { return mpArrow; }

private:
    VillageCaravan() = default;
    static VillageCaravan* createWithFile(const std::string& file);
    bool init(const std::string& file);
    void drive(std::function<void()> completion);

    SamAnim::SamAnimNode* mpAnimation = nullptr;
    TutorialArrow* mpArrow = nullptr;
};
