#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <functional>

class MapPath;
namespace SamAnim {
class SamAnimNode;
}

// The surfer of the village's wipe-out show: rides a stream from an edge to its end, jumping
// over the gaps between its sub-paths.
class PathSurfer : public engine::Node
{
public:
    static constexpr float kGapDistance = 2.0f;
    static constexpr float kJumpSeconds = 0.8f;
    static constexpr float kJumpHeight = 20.0f;

    // Autoreleased; null when the node cannot be made.
    static PathSurfer* create();

    bool init() override;
    using Node::setPosition;
    void setPosition(const engine::Vec2& position) override;

    void setJobDoneCallback(std::function<void()> callback) { mfnJobDone = std::move(callback); }
    // Rides `path` from edge `startEdge` to its last edge; the path must outlive the ride.
    void giveJob(const MapPath* path, int startEdge);

    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }

    std::function<void()> mfnJobDone;
    // Set by the labour office: the surfer goes once its ride ends.
    bool mbRetire = false;

private:
    PathSurfer() = default;
    void onRideEnded();

    SamAnim::SamAnimNode* mpAnimation = nullptr;
};
