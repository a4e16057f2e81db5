#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <functional>
#include <string>

class MapPath;
class TimeFlowSequence;

namespace SamAnim {
class SamAnimNode;
}

// A small ship sailing one of the village's trails: it appears at its start edge, sails to the
// trail's end at a pace of its own, lies at anchor a while where a part of the trail ends, and
// hides again, telling its owner it is free. Lower ships draw in front.
class TrailShip : public engine::Node
{
public:
    static constexpr float kMinSpeed = 10.0f;   // points per second
    static constexpr float kSpeedRange = 10.0f;
    static constexpr float kMinAnchorage = 15.0f; // seconds
    static constexpr float kAnchorageRange = 45.0f;
    static constexpr float kLingerAtEnd = 5.0f;

    // Autoreleased and hidden; null (logged) when the animation file is missing or unreadable.
    static TrailShip* create(const std::string& animationFile);
    ~TrailShip() override;

    void setJobFinishedCallback(std::function<void()> callback) { mfnJobFinished = std::move(callback); }
    // Sails `path` from edge `startIndex` to its end; a path without that edge ends the job at
    // once (logged), so the ship goes back to its owner instead of staying lost.
    void giveJob(const MapPath* path, int startIndex);

    using Node::setPosition;
    void setPosition(const engine::Vec2& position) override;

    const std::string& GetFile() const { return msFile; }
    const MapPath* GetPath() const { return mpPath; }
    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }
    TimeFlowSequence* GetSailing() const { return mpSailing; }
    float GetSpeed() const { return mfSpeed; }
    bool IsMovingLeft() const { return mbMovingLeft; }

private:
    TrailShip() = default;
    bool init(const std::string& fullPath);
    void onJobFinished();

    std::string msFile;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    const MapPath* mpPath = nullptr;
    TimeFlowSequence* mpSailing = nullptr; // retained while it runs
    std::function<void()> mfnJobFinished;
    float mfSpeed = 0.0f;
    bool mbMovingLeft = false;
};
