#pragma once

#include "Foundation/MRWEventListener.h"

#include "math/Vec2.h"
#include "scene/Node.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ChallengeDefinition;
class EntityDefinition;
class MapPath;
class PathSurfer;
class PathWalker;
class VillageScene;

// The trade-port ships sail the village's trails; their class comes with the map's other
// movers. Unset functions read as: no ships.
struct WalkerLaborOfficeHooks
{
    // An autoreleased ship node for the animation file, or null.
    std::function<engine::Node*(const std::string& animationFile)> createShip;
    std::function<void(engine::Node* ship, std::function<void()> jobDone)> setShipJobDone;
    std::function<void(engine::Node* ship, const MapPath* trail, int startEdge)> giveShipJob;
};

// Everything that moves by itself on a village map: the villagers standing for the player's
// free workers and worker kinds, the ships on the trails and the surfer of the wipe-out. It
// hands out jobs, keeps one generic villager per five free workers, lets one villager carry the
// current challenge, and halts or cheers everyone with the village. The scene retains it; it
// is not part of the scene graph, yet its check runs.
class WalkerLaborOffice : public engine::Node, public MRWEventListener
{
public:
    using Mover = std::pair<PathWalker*, PathSurfer*>;

    static constexpr int kMaxBusy = 20;
    static constexpr float kDisplayCheckInterval = 0.5f;
    static constexpr float kCheerTurnSeconds = 1.44f;

    static void SetHooks(WalkerLaborOfficeHooks hooks);
    static const WalkerLaborOfficeHooks& GetHooks();

    // Autoreleased; null when the node cannot be made.
    static WalkerLaborOffice* create(VillageScene* scene);
    ~WalkerLaborOffice() override;

    bool init() override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    void SetDisplayingChallenge(bool display);
    void RefreshWalkers();
    // `worker` null for a generic villager; `pathIndex` -1 for a random enabled path.
    void spawnWalker(const EntityDefinition* worker, int pathIndex, int startEdge);
    // False when no surfer could start; otherwise `completion` runs when the ride ends.
    bool wipeout(std::function<void()> completion);
    void setChallengeBubbleVisible(bool visible);
    void startDisplayingChallenge();
    void stopDisplayingChallenge();

    // One generic villager per five free workers, rounded up.
    static int GenericTarget(int freeWorkers);

    const std::deque<Mover>& GetIdle() const { return mqIdle; }
    const std::set<Mover>& GetBusy() const { return msBusy; }
    const std::deque<engine::Node*>& GetIdleShips() const { return mqIdleShips; }
    const std::map<int, engine::Node*>& GetShipsOnTrails() const { return mmShipsOnTrails; }
    PathWalker* GetChallengeWalker() const { return mpChallengeWalker; }
    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    PathSurfer* GetSurfer() const { return mpSurfer; }
    bool IsPopupShown() const { return mbPopupShown; }
    bool IsModeActive() const { return mbModeActive; }
    bool IsDisplayingChallenge() const { return mbDisplayChallenge; }
    // The 0.5 s check, also callable at once.
    void checkDisplay(float dt);

private:
    explicit WalkerLaborOffice(VillageScene* scene) : mpScene(scene) {}

    Mover createWalker(const EntityDefinition* worker);
    void createShip(const std::string& animationFile);
    void giveJobs(bool randomStarts);
    void onWalkerJobDone(PathWalker* walker);
    void onShipJobDone(engine::Node* ship);
    ChallengeDefinition* chooseChallenge() const;
    bool isOnScreen(const PathWalker* walker) const;
    void fadeShips(bool in);
    std::vector<PathWalker*> busyWalkers() const;
    engine::Node* mapNode() const;
    const std::vector<MapPath*>* enabledPaths() const;

    VillageScene* mpScene = nullptr;
    bool mbDisplayChallenge = false;
    bool mbPopupShown = false;
    bool mbModeActive = false;
    PathWalker* mpChallengeWalker = nullptr;
    ChallengeDefinition* mpChallenge = nullptr;
    std::deque<Mover> mqIdle;
    std::set<Mover> msBusy;
    std::deque<engine::Node*> mqIdleShips;
    std::map<int, engine::Node*> mmShipsOnTrails;
    // The ride of the wipe-out, while it lasts (retained).
    PathSurfer* mpSurfer = nullptr;
};
