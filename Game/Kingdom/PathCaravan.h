#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <functional>
#include <vector>

class MapPath;
class PulsateScale;
class TimeFlowSequence;
class TimerLabel;

namespace engine {
class FiniteTimeAction;
class Sprite;
}

enum PathCaravanState
{
    kPathCaravanIdle = 0,
    kPathCaravanWaiting = 1,
    kPathCaravanWalking = 2,
    kPathCaravanArrived = 4,
};

// The player's travelling party on the land map: a wagon (or a party on foot) that walks a map
// path or straight to a point, can show the time left over its head, and pulses to be tapped.
class PathCaravan : public engine::Node
{
public:
    // Autoreleased; null when the picture is missing.
    static PathCaravan* createWagon();
    static PathCaravan* createWithoutWagon();
    ~PathCaravan() override;

    // `progress` in 0..1 and `travelTime` above 0; other values are brought into range (logged).
    // A path without edges places the caravan at its end at once.
    void walkPath(const MapPath* path, bool showTravelTime, float travelTime, float progress);
    void walkToPoint(const engine::Vec2& target, bool showTravelTime, float travelTime, float progress);
    void placeWaiting(const engine::Vec2& position);
    void placeArrived(const engine::Vec2& position);
    void startPulsing();
    void stopPulsing();
    bool isPulsing() const { return mpPulseAction != nullptr; }
    void hideTravelTime(bool animated);

    bool mbWagon = false;
    int miState = kPathCaravanIdle;
    std::function<void()> mTravelFinishedCallback;
    engine::Sprite* mpCaravanSprite = nullptr;
    engine::Node* mpTravelTimePanel = nullptr;
    TimerLabel* mpTravelTimeLabel = nullptr;
    TimeFlowSequence* mpWalkAction = nullptr; // retained while it runs
    const MapPath* mpPath = nullptr;
    engine::Vec2 mTarget;
    PulsateScale* mpPulseAction = nullptr; // retained while it runs
    bool mbParkedAtVillage = false;

private:
    PathCaravan() = default;
    bool init(bool wagon);
    void startWalk(std::vector<engine::FiniteTimeAction*> steps, bool showTravelTime, float travelTime,
                   float progress);
    void stopWalk();
    void onWalkFinished();
};
