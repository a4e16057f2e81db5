// The caravan on the land map: restored from the save, walking the target's route obstacle by
// obstacle, the caravan board at each obstacle, the arrival at the target spot, and the one hint
// the map shows.
#include "Kingdom/LandLayer.h"
#include "Kingdom/PathCaravan.h"

#include "BoardScene/BoardScene.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TransitionCloudsZoomIn.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Popups/BoardEntrySequence.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialArrow.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/CaravanPopupData.h"
#include "UI/ChallengeNotification.h"
#include "UI/KVScene.h"
#include "UI/NotificationBar.h"
#include "UI/PNManager.h"
#include "UI/SceneRoutes.h"
#include "Village/MapPath.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kCaravanLeavesSound = 73;
constexpr int kCaravanTapSound = 1;
// The obstacle where the caravan halts until a castle stands: `onCaravanTravelFinished` starts no
// challenges there before that, and `initCaravans` ties the first castle tutorial to it.
constexpr int kCastleObstacle = 2;
constexpr int kCastleDecoration = 1;
constexpr int kCaravanChallengeManager = 1;
// Measured in map root coordinates. A caravan this close to the start of the next leg walks on
// from where it stands instead of being replaced.
constexpr float kReuseDistance = 3.0f;
// Seconds. Used twice: before the caravan sets off to the next obstacle, and between the arrival
// at a spot and the set-up of its barrier or village.
constexpr float kArrivalPause = 1.0f;
constexpr float kCloudsZoom = 5.0f;

Config* config()
{
    return Config::GetInstance();
}

// Null means "no such spot" to the callers, which then fall back to an empty route, obstacle -1 or
// no walk.
LandSpotDefinition* spotDefinition(int spotKey)
{
    return config() != nullptr ? config()->GetLandSpotDefinition(spotKey) : nullptr;
}

CaravanDefinition* caravanDefinition(int caravanId)
{
    return config() != nullptr ? config()->GetCaravanDefinition(caravanId) : nullptr;
}

bool caravanChallengesCompleted()
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    return challenges != nullptr && challenges->AreAllCaravanChallengesCompleted();
}

void playSound(int soundId)
{
    SoundPlayHook::PlaySound(soundId, false, 0.0f, 1.0f);
}

// The path must have an edge, since `front()` of an empty vector is undefined. `caravanPath`
// returns only paths that have one, so pass its non-null results here and to `lastPoint`.
engine::Vec2 firstPoint(const MapPath* path)
{
    return path->mvEdges.front().mStart;
}

engine::Vec2 lastPoint(const MapPath* path)
{
    return path->mvEdges.back().mEnd;
}


// The count of caravan boards entered at the current obstacle, kept by the caravan challenges.
int* caravanBoardEntries()
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    CaravanChallengeManager* caravans = challenges != nullptr ? challenges->GetCaravanManager() : nullptr;
    // The address is handed out so that callers change the counter in place:
    // `enterCaravanBoardCallback` adds to it and `onCaravanTravelFinished` sets it back to 0. Null
    // without a challenge manager, so test it before use.
    return caravans != nullptr ? &caravans->miCaravanBoardEntries : nullptr;
}

} // namespace

// ---- Helpers ----

const std::vector<int>& LandLayer::routeOf(int spotKey) const
{
    // Static because the function returns a reference: a local empty vector would be gone by the
    // time the caller reads it.
    static const std::vector<int> kNoRoute;
    const LandSpotDefinition* definition = spotDefinition(spotKey);
    return definition != nullptr ? definition->GetRoadIds() : kNoRoute;
}

// An unknown obstacle, a null entry and a path without edges all give null, so a non-null result
// can be asked for its first and last point. The path filed under an obstacle starts at that
// obstacle and leads to the next one, or to the target spot after the last.
const MapPath* LandLayer::caravanPath(int obstacleId) const
{
    const auto found = mPaths.find(obstacleId);
    if (found == mPaths.end() || found->second == nullptr || found->second->mvEdges.empty())
        return nullptr;
    return found->second;
}

bool LandLayer::pathHasWagon(int obstacleId)
{
    // A path the file does not name walks on foot from now on.
    return mPathHasWagon.emplace(obstacleId, false).first->second;
}

// Gives -1 without a save or when the save's travel target has no definition. The index equals the
// route's length while the caravan walks its last leg, so callers that index the route themselves
// compare it with the length first.
int LandLayer::currentObstacle() const
{
    if (mpLandSave == nullptr)
        return -1;
    const LandSpotDefinition* target = spotDefinition(mpLandSave->miTravellingToSpot);
    return target != nullptr ? target->GetObstacle(mpLandSave->miCurrentObstacleIndex) : -1;
}

// Expects `mpCaravan` to be null: an older caravan would stay on the map with nothing pointing to
// it. Callers therefore run `removeCaravan` first when the kind or place is wrong. The new caravan
// has no position yet; the caller places it. On null the caller gives up its placement and the map
// works without a caravan.
PathCaravan* LandLayer::addCaravan(bool wagon)
{
    PathCaravan* caravan = wagon ? PathCaravan::createWagon() : PathCaravan::createWithoutWagon();
    if (caravan == nullptr || mpMapRoot == nullptr)
    {
        engine::log("LandLayer: the caravan cannot be made; the map goes on without it");
        return nullptr;
    }
    mpMapRoot->addChild(caravan, kCaravanZ);
    // The end of a walk comes back through this callback, which decides between an arrival at an
    // obstacle and one at the spot. It holds a bare `this`, and `removeCaravan` clears it before
    // the caravan goes.
    caravan->mTravelFinishedCallback = [this] { onCaravanTravelFinished(); };
    mpCaravan = caravan;
    return caravan;
}

void LandLayer::removeCaravan(bool animated)
{
    if (mpCaravan == nullptr)
        return;
    // Has to come before `mpCaravan` is cleared, because it reaches the caravan through that
    // member to stop its pulsing.
    hideCaravanArrow();
    PathCaravan* caravan = mpCaravan;
    // Cleared at once, even for the animated removal, so that a caller can add the next caravan
    // while the old one is still shrinking.
    mpCaravan = nullptr;
    // A caravan taken off in mid-walk must not report an arrival, which would start an obstacle or
    // set up a spot.
    caravan->mTravelFinishedCallback = nullptr;
    if (!animated)
    {
        caravan->removeFromParentAndCleanup(true);
        return;
    }
    // Ends a running walk or pulse, so that neither moves nor scales the caravan against the
    // shrinking. It then shrinks to 0.2 in 0.15 seconds, is hidden and removes itself from the map
    // root.
    caravan->stopAllActions();
    caravan->runAction(engine::Sequence::create(engine::EaseSineIn::create(engine::ScaleTo::create(0.15f, 0.2f)),
                                                engine::CallFunc::create([caravan] { caravan->setVisible(false); }),
                                                engine::RemoveSelf::create(true), nullptr));
}

// ---- Placing the caravan ----

void LandLayer::spawnWaitingCaravanOnCurrentObstacle(bool withHints)
{
    // The waiting place is the first point of the obstacle's own path, which is also where the
    // next leg begins, so the same caravan can later walk on without a jump. The current obstacle
    // must have a path on the map.
    const int obstacle = currentObstacle();
    const MapPath* path = caravanPath(obstacle);
    ENGINE_ASSERT(path != nullptr);
    const bool wagon = pathHasWagon(obstacle);
    // Wagon and walker are different objects, so a change of kind means a new caravan. It is
    // swapped without the shrinking, since the new one takes the same role at once.
    if (mpCaravan != nullptr && mpCaravan->mbWagon != wagon)
        removeCaravan(false);
    if (mpCaravan == nullptr && addCaravan(wagon) == nullptr)
        return;
    mpCaravan->placeWaiting(firstPoint(path));
    if (withHints)
        updateHints();
}

// For a save whose index is past the last obstacle: the caravan is put at the end of the last
// path, where its walk would have ended. `initCaravans` then reports the arrival itself, as no
// walk runs to do it.
void LandLayer::spawnWaitingCaravanOnCurrentTravellingSpot()
{
    const std::vector<int>& route = routeOf(mpLandSave != nullptr ? mpLandSave->miTravellingToSpot : -1);
    const int last = route.empty() ? -1 : route.back();
    const MapPath* path = caravanPath(last);
    ENGINE_ASSERT(path != nullptr);
    const bool wagon = pathHasWagon(last);
    if (mpCaravan != nullptr && mpCaravan->mbWagon != wagon)
        removeCaravan(false);
    if (mpCaravan == nullptr && addCaravan(wagon) == nullptr)
        return;
    mpCaravan->placeWaiting(lastPoint(path));
}

void LandLayer::spawnArrivedCaravanOnSpot(int spotId)
{
    const auto spot = mSpots.find(spotId);
    ENGINE_ASSERT(spot != mSpots.end());
    const std::vector<int>& route = routeOf(spotId);
    const bool wagon = pathHasWagon(route.empty() ? -1 : route.back());
    const engine::Vec2 position = spot->second->getPosition();
    // The positions are compared exactly: a caravan that is not precisely on the spot shrinks away
    // and a new one appears there. One that already stands right is kept and only gets its arrived
    // look.
    if (mpCaravan != nullptr && (mpCaravan->getPosition() != position || mpCaravan->mbWagon != wagon))
        removeCaravan(true);
    if (mpCaravan == nullptr && addCaravan(wagon) == nullptr)
        return;
    mpCaravan->placeArrived(position);
}

void LandLayer::spawnWaitingCaravanOnBarrier(int spotId)
{
    engine::Vec2 position;
    // The map may name a place for the caravan beside the spot. Only without one does it stand on
    // the barrier itself, which must then exist. The first leg of a walk looks up its start in the
    // same order, so the waiting caravan can be reused.
    const auto beside = mCaravanSpotPositions.find(spotId);
    if (beside != mCaravanSpotPositions.end())
        position = beside->second;
    else
    {
        const auto barrier = mBarriers.find(spotId);
        ENGINE_ASSERT(barrier != mBarriers.end());
        position = barrier->second->getPosition();
    }
    const std::vector<int>& route = routeOf(spotId);
    const bool wagon = pathHasWagon(route.empty() ? -1 : route.back());
    if (mpCaravan != nullptr && (mpCaravan->getPosition() != position || mpCaravan->mbWagon != wagon))
        removeCaravan(true);
    if (mpCaravan == nullptr && addCaravan(wagon) == nullptr)
        return;
    mpCaravan->placeWaiting(position);
}

void LandLayer::spawnWaitingCaravanOnVillage(int spotId)
{
    engine::Vec2 position;
    const auto beside = mCaravanSpotPositions.find(spotId);
    if (beside != mCaravanSpotPositions.end())
        position = beside->second;
    else
    {
        const auto village = mVillages.find(spotId);
        ENGINE_ASSERT(village != mVillages.end());
        position = village->second->getPosition();
    }
    // A spot that is never a travel target (the first village) has no route: the wagon waits.
    const std::vector<int>& route = routeOf(spotId);
    // An empty route means a wagon here, whereas the other placements ask `pathHasWagon` for
    // obstacle -1.
    const bool wagon = route.empty() ? true : pathHasWagon(route.back());
    if (mpCaravan != nullptr && (mpCaravan->getPosition() != position || mpCaravan->mbWagon != wagon))
        removeCaravan(true);
    if (mpCaravan == nullptr && addCaravan(wagon) == nullptr)
        return;
    mpCaravan->placeWaiting(position);
    // Keeps `updateHints` from pointing the arrow at this caravan: it waits for the player to
    // choose a target and has no obstacle to offer.
    mpCaravan->mbParkedAtVillage = true;
}

// ---- Restoring the caravan ----

void LandLayer::initCaravans()
{
    // Holds for the early return below and is worked out again once the spots have been walked
    // through.
    mbNoCaravanActive = true;
    if (mpLandSave == nullptr)
        return;
    Profile* profile = Profile::GetInstance();
    TutorialManager* tutorials = TutorialManager::GetInstance();
    // Pending only while the tutorial has not been played and no castle stands. Without a tutorial
    // manager it counts as not played.
    const bool castleTutorialPending =
        (tutorials == nullptr || !tutorials->WasTutorialPlayed(kTutorialFirstCastle)) && !hasDecoration1();

    int activeObstacle = -1;
    int lastFinished = -1;
    // A copy: the arrivals below change the states.
    const std::map<int, int> states = mpLandSave->mmSpotsStates;
    // The map runs in ascending key order, so `lastFinished` ends up as the highest finished key.
    // With spots 3 and 7 finished, the caravan may be parked at 7.
    for (const auto& entry : states)
    {
        const int key = entry.first;
        switch (static_cast<LandSpotState>(entry.second))
        {
        case LandSpotState::TravelTarget:
        {
            const std::vector<int>& route = routeOf(mpLandSave->miTravellingToSpot);
            if (spotDefinition(mpLandSave->miTravellingToSpot) == nullptr || route.empty())
            {
                engine::log("LandLayer::initCaravans: spot %d waits for a caravan, but the save travels to spot %d, "
                            "which has no route; no caravan is placed",
                            key, mpLandSave->miTravellingToSpot);
                break;
            }
            if (mpLandSave->miCurrentObstacleIndex < 0)
            {
                engine::log("LandLayer::initCaravans: obstacle index %d of the save is below 0; 0 is taken",
                            mpLandSave->miCurrentObstacleIndex);
                mpLandSave->miCurrentObstacleIndex = 0;
            }
            const int index = mpLandSave->miCurrentObstacleIndex;
            // All obstacles were passed and the caravan was on its way to the spot when the map
            // was last saved. For a route of 3 that is index 3: the caravan is put at the end of
            // the last path and the arrival happens now, without replaying the walk.
            if (index >= static_cast<int>(route.size()))
            {
                spawnWaitingCaravanOnCurrentTravellingSpot();
                onCaravanTravelFinished();
                break;
            }
            activeObstacle = route[static_cast<std::size_t>(index)];
            // `onCaravanArrivedToObstacle` stores the obstacle in the profile. A different value
            // there means the index was saved at departure but the arrival was not, for example
            // when the game closed in mid-walk, so the arrival is run now to start the dialog and
            // the challenges.
            const bool replay = profile != nullptr && profile->ActiveCaravan != activeObstacle;
            if (replay)
                onCaravanTravelFinished();
            else if (caravanChallengesCompleted())
            {
                // The arrival was recorded and its challenges are done, but the index was not
                // moved on. The caravan is placed first, so that the next leg has one to start
                // from, and leaves after the usual pause.
                spawnWaitingCaravanOnCurrentObstacle(false);
                startTravellingToNextObstacle(0, true);
                break;
            }
            // The hint is left out at the castle obstacle while the castle tutorial is pending;
            // that tutorial is started further down, once the scene has changed.
            spawnWaitingCaravanOnCurrentObstacle(!(activeObstacle == kCastleObstacle && castleTutorialPending));
            break;
        }
        case LandSpotState::CaravanArrived:
            // This state is saved before the spot's barrier or village is set up. Running the
            // arrival again schedules that set-up, so a game closed in between does not leave the
            // spot half done.
            spawnArrivedCaravanOnSpot(key);
            onCaravanArrivedToSpot(key);
            break;
        case LandSpotState::Current:
            // A current spot that is no barrier gets no caravan here.
            if (mBarriers.count(key) > 0)
            {
                spawnWaitingCaravanOnBarrier(key);
                if (isPaidBarrier(key))
                    updateHints();
            }
            break;
        case LandSpotState::Finished:
            lastFinished = key;
            break;
        default:
            break;
        }
    }

    bool parked = false;
    // Parking needs a finished spot to stand at, no caravan placed by the loop, and at least one
    // open spot the player could send it to.
    if (lastFinished != -1 && mpCaravan == nullptr &&
        countSpotsInState(LandSpotState::Open) + countSpotsInState(LandSpotState::OpenBehindBarrier) > 0)
    {
        spawnWaitingCaravanOnVillage(lastFinished);
        parked = true;
    }
    // Only a parked caravan or one at an obstacle of its route clears the flag. One at a barrier,
    // on an arrived spot or past its last obstacle leaves it true.
    mbNoCaravanActive = !parked && activeObstacle == -1;

    if (castleTutorialPending && activeObstacle == kCastleObstacle)
    {
        // The tutorial needs the scene on the screen.
        std::weak_ptr<int> alive = mpLifeToken;
        // The event can come after this layer is gone, so the token is tested before `this` is
        // touched.
        runOnEvent(kMRWEventSceneChangedEvent278, [this, alive](const MRWEvent&) {
            if (!alive.expired())
            {
                if (TutorialManager* manager = TutorialManager::GetInstance())
                    manager->TryToPlayTutorial(mpScene, kTutorialFirstCastle);
            }
            return true;
        });
    }
    else if (spotDefinition(mpLandSave->miTravellingToSpot) != nullptr && profile != nullptr)
    {
        // A replayed arrival has already stored the obstacle unless it returned early. Whatever
        // difference is left is settled in favour of the land save, whose index placed the
        // caravan.
        const int expected = currentObstacle();
        if (profile->ActiveCaravan != expected)
        {
            engine::showMessageBox("ActiveCaravan in Profile is not equal to obstacle id on kingdom scene. "
                                   "Fixing.... 0%....56%...100% Done!",
                                   "Warning");
            profile->ActiveCaravan = expected;
        }
    }
}

// ---- Walking ----

void LandLayer::spawnWalkingCaravanToCurrentObstacle()
{
    if (mpLandSave == nullptr)
        return;
    // Example with route {5, 7, 9}. At index 0 the caravan walks from the departure to the first
    // point of path 5. At index 1 it walks path 5, which ends at obstacle 7. At index 3 it walks
    // path 9 to the target spot.
    const std::vector<int>& route = routeOf(mpLandSave->miTravellingToSpot);
    const int index = mpLandSave->miCurrentObstacleIndex;
    // Later legs walk the path of the obstacle just passed, to the next one or to the spot; the
    // first leg walks from the departure to the first obstacle's path.
    const MapPath* leg = nullptr;
    engine::Vec2 start;
    engine::Vec2 end;
    bool wagon = false;
    if (index > 0)
    {
        // The index already names the destination, so the path to walk is one entry back. An index
        // beyond the route's length plus one gives -1, which has no path.
        const int passed = index - 1 < static_cast<int>(route.size()) ? route[static_cast<std::size_t>(index - 1)] : -1;
        leg = caravanPath(passed);
        ENGINE_ASSERT(leg != nullptr);
        wagon = pathHasWagon(passed);
        start = firstPoint(leg);
    }
    else
    {
        const MapPath* first = route.empty() ? nullptr : caravanPath(route.front());
        const LandSpotDefinition* target = spotDefinition(mpLandSave->miTravellingToSpot);
        if (first == nullptr || target == nullptr)
        {
            engine::log("LandLayer::spawnWalkingCaravanToCurrentObstacle: spot %d has no route on the map; no walk",
                        mpLandSave->miTravellingToSpot);
            return;
        }
        // The departure: the last spot (by id) that leads to the target.
        std::vector<const LandSpotDefinition*> spots;
        // `config()` can be used without a test here: `target` was found through it.
        for (const auto& entry : config()->GetLandSpotDefinitions())
            spots.push_back(entry.second.get());
        // Sorted because the loop below keeps the last match, so the highest `miSpotId` wins. If
        // spots with ids 3 and 5 both lead to the target, the walk starts at 5.
        std::sort(spots.begin(), spots.end(),
                  [](const LandSpotDefinition* a, const LandSpotDefinition* b) { return a->miSpotId < b->miSpotId; });
        int departure = -1;
        for (const LandSpotDefinition* spot : spots)
        {
            // Neighbours are listed by `miSpotId`, while the layer's maps are looked up by
            // `miSpotKey`, so the match uses one and the departure stores the other.
            if (spot->GetNeighbourSpotIds().count(target->miSpotId) > 0)
                departure = spot->miSpotKey;
        }
        if (mCaravanSpotPositions.count(departure) > 0)
            start = mCaravanSpotPositions.at(departure);
        else if (mVillages.count(departure) > 0)
            start = mVillages.at(departure)->getPosition();
        else if (mBarriers.count(departure) > 0)
            start = mBarriers.at(departure)->getPosition();
        else
        {
            engine::log("LandLayer::spawnWalkingCaravanToCurrentObstacle: no spot leads to spot %d; no walk",
                        mpLandSave->miTravellingToSpot);
            return;
        }
        // The first leg has no passed path, so the first obstacle's flag decides the kind. The
        // caravan then already fits that obstacle when it arrives.
        wagon = pathHasWagon(route.front());
        end = firstPoint(first);
    }
    // The caravan on the map walks on when it stands at the start with the right wagon.
    if (mpCaravan != nullptr &&
        (mpCaravan->getPosition().distance(start) > kReuseDistance || mpCaravan->mbWagon != wagon))
        removeCaravan(false);
    if (mpCaravan == nullptr)
    {
        if (addCaravan(wagon) == nullptr)
            return;
        mpCaravan->setPosition(start);
    }
    // Only later legs follow a drawn path. The first leg goes to a single point, because no path
    // is filed for the way from the departure.
    if (leg != nullptr)
        mpCaravan->walkPath(leg, false, kCaravanTravelTime, 0.0f);
    else
        mpCaravan->walkToPoint(end, false, kCaravanTravelTime, 0.0f);
    playSound(kCaravanLeavesSound);
    hideCaravanArrow();
}

// Moves the save to the next obstacle and starts the walk there; `animated` only adds the pause
// before it. The index may reach the route's length, which stands for the leg to the spot itself.
// With 3 obstacles, index 2 becomes 3, and a further call at 3 changes nothing.
void LandLayer::startTravellingToNextObstacle(int, bool animated)
{
    auto moveOn = [this] {
        if (mpLandSave == nullptr)
            return;
        // A second banner while the caravan already walks to its spot: no obstacle is left.
        if (mpLandSave->miCurrentObstacleIndex >= static_cast<int>(routeOf(mpLandSave->miTravellingToSpot).size()))
        {
            engine::log("LandLayer::startTravellingToNextObstacle: the route of spot %d is done; the caravan goes on",
                        mpLandSave->miTravellingToSpot);
            return;
        }
        mpLandSave->miCurrentObstacleIndex += 1;
        // The profile keeps a copy of the index, so both are changed together and saved together.
        if (Profile* profile = Profile::GetInstance())
            profile->ObstacleIndex = mpLandSave->miCurrentObstacleIndex;
        // Saved before the walk begins. If the game closes on the way, `initCaravans` finds the
        // new index and completes the arrival instead of repeating the leg.
        saveProfileAndLand();
        refreshSpots(true);
        spawnWalkingCaravanToCurrentObstacle();
    };
    if (!animated)
    {
        moveOn();
        return;
    }
    // Runs as an action of the layer, so it ends with the layer and the bare `this` in the step
    // needs no token. The route is tested when the step runs, not when it is scheduled, because a
    // second call may have moved the index meanwhile.
    runAction(engine::Sequence::create(engine::DelayTime::create(kArrivalPause), engine::CallFunc::create(moveOn),
                                       nullptr));
}

// Reached from the caravan's callback after a walk and from `initCaravans` when a saved arrival
// has to be completed. The index alone decides what was reached: below the route's length an
// obstacle, otherwise the target spot.
void LandLayer::onCaravanTravelFinished()
{
    // The count belongs to one obstacle, so each arrival starts it from 0.
    if (int* entries = caravanBoardEntries())
        *entries = 0;
    engine::log("LandLayer::onCaravanTravelFinished");
    if (mpLandSave == nullptr)
        return;
    const std::vector<int>& route = routeOf(mpLandSave->miTravellingToSpot);
    if (mpLandSave->miCurrentObstacleIndex >= static_cast<int>(route.size()))
    {
        onCaravanArrivedToSpot(mpLandSave->miTravellingToSpot);
        return;
    }
    const int caravanId = route[static_cast<std::size_t>(std::max(0, mpLandSave->miCurrentObstacleIndex))];
    const bool castleBuilt = hasDecoration1();
    // Returning here leaves the profile's active caravan untouched and activates no challenges, so
    // the obstacle has not started yet.
    if (caravanId == kCastleObstacle && !castleBuilt)
    {
        // The caravan waits in front of the obstacle until a castle stands.
        if (TutorialManager* tutorials = TutorialManager::GetInstance())
            tutorials->TryToPlayTutorial(mpScene, kTutorialFirstCastle);
        return;
    }
    if (castleBuilt)
    {
        mpLandSave->mbCastleButtonEnabled = true;
        if (BottomMenuBar* bar = mpScene != nullptr ? mpScene->GetBottomMenuBar() : nullptr)
            bar->UpdateButtonStates();
    }
    onCaravanArrivedToObstacle(caravanId);
}

// ---- At an obstacle ----

void LandLayer::onCaravanArrivedToObstacle(int caravanId)
{
    // No dialog, challenge or save is started from a map that is being left.
    if (mbLeavingScene)
        return;
    CaravanDefinition* caravan = caravanDefinition(caravanId);
    if (caravan == nullptr)
    {
        engine::showMessageBox("Brak definicji karawany!", "Oops");
        return;
    }
    engine::log("LandLayer::onCaravanArrivedToObstacle %d", caravanId);

    if (mpCaravan != nullptr)
    {
        const int obstacle = currentObstacle();
        const MapPath* path = caravanPath(obstacle);
        // The caravan walked here with the kind of the path it came along, while the path ahead
        // may need the other. If path 5 has a wagon and obstacle 7 has none, the wagon is swapped
        // for a walker at the first point of path 7.
        if (mpLandSave != nullptr && spotDefinition(mpLandSave->miTravellingToSpot) != nullptr && path != nullptr &&
            pathHasWagon(obstacle) != mpCaravan->mbWagon)
        {
            const bool wagon = pathHasWagon(obstacle);
            removeCaravan(false);
            if (addCaravan(wagon) != nullptr)
                mpCaravan->placeWaiting(firstPoint(path));
        }
        // After the swap, because removing the old caravan also took its arrow away.
        updateHints();
    }

    DialogDefinition* dialog = config()->GetDialogDefinition(caravan->GetDialogId());
    if (dialog != nullptr && MRWEventManager::GetInstance() != nullptr)
    {
        std::weak_ptr<int> alive = mpLifeToken;
        // Handed over for both slots, so the caravan's popup opens whether or not the dialog is
        // shown. `mpCaravan` is read when the step runs, as the caravan may have been replaced by
        // then; a null one is ignored by `onCaravanClicked`.
        const auto tap = [this, alive] {
            if (!alive.expired())
                onCaravanClicked(mpCaravan);
        };
        sendEvent(new MRWEventDisplayDialog("Displaying dialog notification", kMRWEventDisplayingDialogNotification,
                                            new DisplayDialogData(dialog, -1, tap, tap)));
    }
    else
        engine::showMessageBox("Brak dialogu dla karawany!", "oops");

    postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager,
              new MRWEventData<int>(kCaravanChallengeManager));
    // The mark of a recorded arrival: on the next load `initCaravans` compares it with the route's
    // obstacle and skips the replay when they match. It has to be set before the save at the end.
    if (Profile* profile = Profile::GetInstance())
        profile->ActiveCaravan = caravanId;
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventCaravanStart("Activate caravan tier", kMRWEventActivateCaravanTier,
                                           new MRWEventData<CaravanDefinition*>(caravan)));
    saveProfileAndLand();
}

void LandLayer::onCaravanClicked(PathCaravan* caravan)
{
    if (caravan == nullptr || caravan->miState == kPathCaravanWalking || mpLandSave == nullptr)
        return;
    // Without a target, or with the caravan challenges done, there is no obstacle to show. The tap
    // then counts for the barrier the caravan may be waiting at, and does nothing if no barrier is
    // current.
    if (mpLandSave->miTravellingToSpot == -1 || caravanChallengesCompleted())
    {
        // Copied: a barrier's popup may change the map.
        const std::map<int, LandBarrier*> barriers = mBarriers;
        for (const auto& entry : barriers)
        {
            if (getSpotState(entry.first) == LandSpotState::Current)
                onBarrierClicked(entry.second);
        }
        return;
    }
    const LandSpotDefinition* target = spotDefinition(mpLandSave->miTravellingToSpot);
    if (target == nullptr)
        return;
    playSound(kCaravanTapSound);
    if (mpScene == nullptr)
        return;
    CaravanDefinition* obstacle = caravanDefinition(currentObstacle());
    // The popup gets the index from 0 and the number of obstacles: at the second of 3 obstacles
    // that is 1 and 3. The obstacle's definition may be null here.
    mpScene->TryToAddPopup(KVPopupTypeCaravan,
                           new CaravanPopupData(mpLandSave->miCurrentObstacleIndex,
                                                static_cast<int>(target->GetRoadIds().size()), caravan->mbWagon, obstacle),
                           true);
}

void LandLayer::enterCaravanBoardCallback()
{
    if (int* entries = caravanBoardEntries())
        *entries += 1;
    // The popup's button can outlast the state it was opened in, so the save is asked again
    // whether a spot still waits for the caravan.
    if (countSpotsInState(LandSpotState::TravelTarget) == 0)
    {
        engine::showMessageBox("You've touched FinishObstacle button when it shouldn't be possible.",
                               "Stop, Hammer time!");
        return;
    }
    CaravanDefinition* caravan = caravanDefinition(currentObstacle());
    if (caravan == nullptr)
    {
        // A board needs its obstacle's rules: nothing is entered without them.
        engine::showMessageBox("Brak definicji karawany!", "Oops");
        return;
    }
    if (mpNotificationBar != nullptr && mpNotificationBar->GetState() == NotificationBar::kShown)
        mpNotificationBar->hide();
    showKingdomUi();
    if (caravan->mpRuleset != nullptr)
        caravan->mpRuleset->ActivatePuzzleGroups();
    engine::Director* director = engine::Director::getInstance();
    // The clouds zoom in on the caravan. Its position is in map coordinates and is turned into
    // world space for the transition; without a caravan on the map the middle of the visible area
    // is used.
    const engine::Vec2 point = mpCaravan != nullptr && mpCaravan->getParent() != nullptr
                                   ? mpCaravan->getParent()->convertToWorldSpace(mpCaravan->getPosition())
                                   : director->getVisibleOrigin() + engine::Vec2(director->getVisibleSize().width / 2,
                                                                                 director->getVisibleSize().height / 2);
    // The land is written before the scene is replaced, as the layer goes with the scene.
    SaveLand();
    const int mode = caravan->miBoardMode;
    GameRuleset* rules = caravan->mpRuleset.get();
    // The builder captures only the mode and the rules, not the layer, because it may run when
    // this map is already gone. The rules pointer is not owned: the caravan definition must keep
    // the ruleset alive until the board is built.
    TransitionCloudsZoomIn* clouds = TransitionCloudsZoomIn::create(
        [mode, rules]() -> engine::Scene* { return BoardScene::createWithRuleset(mode, 1, rules); }, point, kCloudsZoom);
    if (clouds == nullptr)
        return;
    clouds->WaitBeforeBuilding(SceneRoutes::PrepareBoardScene(mode, rules), BoardEntrySequence::kBoardSheetsWaitBound);
    director->replaceScene(clouds);
}

void LandLayer::onNotificationHidden(const MRWEvent& event)
{
    // The casts act as the filter: an event with other data, or a banner that is not a
    // challenge's, gives null and is ignored.
    const auto* hidden = dynamic_cast<const MRWEventData<Notification*>*>(event.GetData());
    auto* banner = hidden != nullptr ? dynamic_cast<ChallengeNotification*>(hidden->GetValue()) : nullptr;
    if (banner == nullptr || banner->GetNotificationType() != PNManager::kNotificationChallenge)
        return;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const ChallengeDefinition* challenge =
        challenges != nullptr ? challenges->FindChallengeById(banner->GetChallengeId()) : nullptr;
    // Its banner claims the challenge's reward on the way out: claimed (4) counts as done (3).
    if (challenge == nullptr || challenge->miState < 3 || mpLandSave == nullptr || mpLandSave->miTravellingToSpot == -1)
        return;
    // A banner can also hide while another kind of scene runs, where the caravan should not set
    // off. If all caravan challenges are done, `initCaravans` moves it on when the map is next
    // built.
    if (dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene()) == nullptr)
        return;
    startTravellingToNextObstacle(0, true);
}

// ---- At the spot ----

void LandLayer::onCaravanArrivedToSpot(int spotId)
{
    // No obstacle is active any more.
    if (Profile* profile = Profile::GetInstance())
        profile->ActiveCaravan = -1;
    engine::log("LandLayer::onCaravanArrivedToSpot %d", spotId);
    if (mpLandSave == nullptr)
        return;
    // Set first, and saved below, so that a load before the set-up is done comes back to this
    // method through `initCaravans`.
    mpLandSave->SetSpotState(spotId, static_cast<int>(LandSpotState::CaravanArrived));
    // A copy, since the loop changes the states it goes through.
    const std::map<int, int> states = mpLandSave->mmSpotsStates;
    for (const auto& entry : states)
    {
        if (entry.second != static_cast<int>(LandSpotState::Finished))
            continue;
        // Spots in this state no longer count as finished for `initCaravans`, so the caravan is
        // not parked again at a place it has left.
        mpLandSave->SetSpotState(entry.first, static_cast<int>(LandSpotState::FinishedCaravanLeft));
        mpLandSave->miTravellingToSpot = -1;
    }
    if (mpNotificationBar != nullptr && mpNotificationBar->GetState() == NotificationBar::kShown)
        mpNotificationBar->hide();
    showKingdomUi();
    refreshSpots(true);
    postEvent("caravan arrived spot", kMRWEventCaravanArrivedSpot);
    SaveLand();
    // Village taps stay blocked through the pause and the set-up. For a barrier,
    // `tryToSetupAtBarrier` lifts the block in its last step.
    mbVillageTapBlocked = true;

    const auto found = mSpots.find(spotId);
    LandSpot* spot = found != mSpots.end() ? found->second : nullptr;
    ENGINE_ASSERT(spot && "You should have spot at this point.");
    // The pause lets the arrival be seen before a dialog or the village set-up follows. It is an
    // action of the layer, so it does not outlive the layer or the spot pointer taken from its
    // map.
    runAction(engine::Sequence::create(engine::DelayTime::create(kArrivalPause), engine::CallFunc::create([this, spot] {
                                           if (mBarriers.count(spot->miId) > 0)
                                               tryToSetupAtBarrier(spot);
                                           else
                                               tryToBuildVillageOnSpot(spot);
                                       }),
                                       nullptr));
}

// ---- Hints ----

void LandLayer::updateHints()
{
    // One hint at a time, in this order: a waiting exclamation mark on the castle or a village
    // silences the arrows; without a caravan the first active village gets the arrow; otherwise
    // the caravan does, if it has something to offer. Call it again after a change to the caravan,
    // the marks or the spot states.
    LandVillage* firstActive = nullptr;
    bool exclamation = isCastleMarkerVisible();
    for (const auto& entry : mVillages)
    {
        exclamation = exclamation || entry.second->hasExclamation();
        // The villages run in ascending key order, so this is the active one with the lowest key.
        if (firstActive == nullptr && entry.second->mbActive)
            firstActive = entry.second;
    }
    if (exclamation)
    {
        hideCaravanArrow();
        if (firstActive != nullptr)
            firstActive->removeTutorialArrow();
        return;
    }
    if (mpCaravan == nullptr)
    {
        if (firstActive != nullptr)
            firstActive->showTutorialArrow();
        return;
    }
    int current = -1;
    if (mpLandSave != nullptr)
    {
        for (const auto& entry : mpLandSave->mmSpotsStates)
        {
            if (entry.second == static_cast<int>(LandSpotState::Current))
            {
                current = entry.first;
                break;
            }
        }
    }
    if (current != -1 && mBarriers.count(current) > 0)
    {
        // A current barrier that is not paid in runes gets no arrow: a tap there opens only a
        // message.
        if (isPaidBarrier(current))
            showCaravanArrow();
    }
    else if (!mpCaravan->mbParkedAtVillage)
        showCaravanArrow();
}

void LandLayer::showCaravanArrow()
{
    if (mpCaravan == nullptr)
        return;
    // Before the test for an existing arrow, so that a caravan which replaced another pulses even
    // when the arrow is already up.
    mpCaravan->startPulsing();
    if (mpTutorialArrow != nullptr)
        return;
    // The arrow hangs on the scene rather than on the map root, so the caravan's position has to
    // go through world space to reach the scene's coordinates.
    engine::Node* scene = mpScene != nullptr ? static_cast<engine::Node*>(mpScene) : getScene();
    if (scene == nullptr)
        return;
    mpTutorialArrow = TutorialArrow::create();
    if (mpTutorialArrow == nullptr)
        return;
    mpTutorialArrow->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const engine::Vec2 at = scene->convertToNodeSpace(mpCaravan->getParent()->convertToWorldSpace(mpCaravan->getPosition()));
    // The arrow's lower middle goes a little right of the caravan and 0.6 of its height up. A
    // caravan 100 high at (400, 300) puts it at (420, 360); the shift to the right grows with x.
    mpTutorialArrow->setPosition(engine::Vec2(at.x * 1.05f, at.y + mpCaravan->getContentSize().height * 0.6f));
    scene->addChild(mpTutorialArrow, kCaravanArrowZ, kCaravanArrowTag);
}

void LandLayer::hideCaravanArrow()
{
    // Done even when no arrow is up, because the caravan can pulse without one.
    if (mpCaravan != nullptr)
        mpCaravan->stopPulsing();
    if (mpTutorialArrow == nullptr)
        return;
    mpTutorialArrow->removeFromParentAndCleanup(true);
    // Must be cleared with the removal: `showCaravanArrow` takes a non-null pointer to mean that
    // the arrow is still on the scene and makes no new one.
    mpTutorialArrow = nullptr;
}
