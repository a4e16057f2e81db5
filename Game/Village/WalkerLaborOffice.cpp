/*
 * Keeps the village map populated: walkers on paths, ships on trails and, during a wipeout, a
 * surfer on a stream. Walkers and ships move between an idle queue and a busy collection; each
 * finished job calls back, returns its mover to the queue and triggers the next round of jobs. The
 * number of generic walkers follows the player's free workers. One busy walker at a time may carry
 * a quest bubble, which a timer and game events show or take away. The office holds a reference to
 * each mover it keeps, besides the one the map holds.
 */
#include "Village/WalkerLaborOffice.h"

#include "Config/ChallengeDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "UI/AlmanacPopupData.h"
#include "UI/PNManager.h"
#include "Village/MapPath.h"
#include "Village/PathSurfer.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Menu.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

WalkerLaborOfficeHooks& hooks()
{
    static WalkerLaborOfficeHooks instance;
    return instance;
}

const char* const kShipFiles[] = {"Animations/trade_port_ship_01.sam", "Animations/trade_port_ship_02.sam",
                                  "Animations/trade_port_ship_03.sam"};

int freeWorkers()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetFreeWorkers() : 0;
}

} // namespace

// Ships are made only in init, so the hooks must be set before an office is created; hooks set
// later give an existing office no ships.
void WalkerLaborOffice::SetHooks(WalkerLaborOfficeHooks value)
{
    hooks() = std::move(value);
}

const WalkerLaborOfficeHooks& WalkerLaborOffice::GetHooks()
{
    return hooks();
}

// One generic walker stands for up to five free workers, rounded up: 5 give 1, 6 give 2, 11 give
// 3.
int WalkerLaborOffice::GenericTarget(int freeWorkers)
{
    // A negative count from a damaged save means none.
    if (freeWorkers <= 0)
        return 0;
    return freeWorkers / 5 + (freeWorkers % 5 != 0 ? 1 : 0);
}

// The result is autoreleased, so the caller must retain it to keep it. When init fails the
// destructor runs on a partly built office and has to cope with empty collections.
WalkerLaborOffice* WalkerLaborOffice::create(VillageScene* scene)
{
    auto* office = new (std::nothrow) WalkerLaborOffice(scene);
    if (office != nullptr && office->init())
    {
        office->autorelease();
        return office;
    }
    delete office;
    return nullptr;
}

WalkerLaborOffice::~WalkerLaborOffice()
{
    unschedule(static_cast<engine::ScheduleSelector>(&WalkerLaborOffice::checkDisplay));
    // Balances the onEnter that init calls by hand, as no parent node does it for the office.
    onExit();
    // Each entry in the idle and busy collections stands for one reference taken when the mover
    // was created, so each is released once here.
    for (const Mover& mover : mqIdle)
    {
        if (mover.first != nullptr)
            mover.first->release();
        if (mover.second != nullptr)
            mover.second->release();
    }
    for (const Mover& mover : msBusy)
    {
        if (mover.first != nullptr)
        {
            // The map may outlive the office for a moment; no walker calls back into it.
            mover.first->setJobDoneCallback(nullptr);
            mover.first->release();
        }
        if (mover.second != nullptr)
            mover.second->release();
    }
    const WalkerLaborOfficeHooks& h = hooks();
    for (engine::Node* ship : mqIdleShips)
        ship->release();
    for (const auto& entry : mmShipsOnTrails)
    {
        // The ship's callback captures this office and must not stay set after it is gone.
        if (h.setShipJobDone)
            h.setShipJobDone(entry.second, nullptr);
        entry.second->release();
    }
    if (mpSurfer != nullptr)
    {
        // The cheering loop runs on the surfer but captures this office, so it has to stop first.
        mpSurfer->stopAllActions();
        mpSurfer->setJobDoneCallback(nullptr);
        mpSurfer->release();
    }
}

// May be null. Movers created then are still retained and queued, but have no parent to be drawn
// by.
engine::Node* WalkerLaborOffice::mapNode() const
{
    return mpScene != nullptr ? mpScene->mpMapNode : nullptr;
}

// Points at the scene's own list rather than a copy, so newly enabled paths count at the next
// round of jobs. A path index holds only as long as that list is unchanged.
const std::vector<MapPath*>* WalkerLaborOffice::enabledPaths() const
{
    return mpScene != nullptr ? &mpScene->mvEnabledPaths : nullptr;
}

bool WalkerLaborOffice::init()
{
    if (!Node::init() || mpScene == nullptr)
        return false;
    const int generic = GenericTarget(freeWorkers());
    for (int i = 0; i < generic; ++i)
        mqIdle.push_back(createWalker(nullptr));
    const Profile* profile = Profile::GetInstance();
    // Each offered worker type gets one walker however many the player owns: a count of 4 still
    // adds a single one.
    if (VillageDefinition* village = mpScene->GetVillageDefinition(); village != nullptr && profile != nullptr)
        for (const EntityDefinition* worker : village->GetWorkersOffered())
            if (worker != nullptr && profile->GetWorkerCount(worker->GetId()) > 0)
                mqIdle.push_back(createWalker(worker));
    for (const char* file : kShipFiles)
        createShip(file);

    // Without an event manager nothing is registered, but the jobs below are still given out.
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
    mpChallenge = chooseChallenge();
    schedule(static_cast<engine::ScheduleSelector>(&WalkerLaborOffice::checkDisplay), kDisplayCheckInterval);
    // Outside the scene graph nothing else would start the check.
    onEnter();
    // Random starting edges spread the first movers over the map; later rounds start at edge 0.
    giveJobs(true);
    return true;
}

// The retain is the office's own reference, given up in the destructor, in RefreshWalkers or when
// a retired walker finishes. The caller must store the result in mqIdle or msBusy, or that
// reference is lost.
WalkerLaborOffice::Mover WalkerLaborOffice::createWalker(const EntityDefinition* worker)
{
    PathWalker* walker = worker != nullptr ? PathWalker::create(worker->GetGraphicName(), worker->mbSkirt)
                                           : PathWalker::create(PathWalker::kGenericName, false);
    walker->setJobDoneCallback([this, walker] { onWalkerJobDone(walker); });
    walker->retain();
    if (engine::Node* map = mapNode())
        map->addChild(walker);
    return Mover(walker, nullptr);
}

// Without a createShip hook, or when it returns null, the village simply has one ship fewer.
void WalkerLaborOffice::createShip(const std::string& animationFile)
{
    const WalkerLaborOfficeHooks& h = hooks();
    if (!h.createShip)
        return;
    engine::Node* ship = h.createShip(animationFile);
    if (ship == nullptr)
        return;
    if (h.setShipJobDone)
        h.setShipJobDone(ship, [this, ship] { onShipJobDone(ship); });
    ship->retain();
    if (engine::Node* map = mapNode())
        map->addChild(ship);
    mqIdleShips.push_back(ship);
}

// Fills free places from the front of the idle queue, while finished movers join at the back, so
// they take turns. At most kMaxBusy are made busy here; the rest wait for the next finished job.
// An unusable path ends the walkers' round, but ships are still handled.
void WalkerLaborOffice::giveJobs(bool randomStarts)
{
    // A mover waits without a path to walk: it never divides by zero.
    const std::vector<MapPath*>* paths = enabledPaths();
    while (static_cast<int>(msBusy.size()) < kMaxBusy && !mqIdle.empty() && paths != nullptr && !paths->empty())
    {
        const MapPath* path = (*paths)[static_cast<std::size_t>(std::rand()) % paths->size()];
        if (path == nullptr || path->mvEdges.empty())
            break;
        const Mover mover = mqIdle.front();
        mqIdle.pop_front();
        // The mover is entered as busy before its job starts, so that a job ending at once would
        // find its entry to erase.
        msBusy.insert(mover);
        const int edge = randomStarts ? static_cast<int>(static_cast<std::size_t>(std::rand()) % path->mvEdges.size()) : 0;
        if (mover.first != nullptr)
            mover.first->giveJob(path, edge);
        else if (mover.second != nullptr)
            mover.second->giveJob(path, edge);
    }

    const WalkerLaborOfficeHooks& h = hooks();
    if (mpScene == nullptr)
        return;
    // A trail carries one ship at a time, tracked by its id. With three ships and two free trails,
    // two sail and the third waits for a trail to be freed.
    for (const MapPath* trail : mpScene->mvEnabledTrails)
    {
        if (mqIdleShips.empty())
            break;
        if (trail == nullptr || trail->mvEdges.empty() || mmShipsOnTrails.count(trail->miId) != 0)
            continue;
        engine::Node* ship = mqIdleShips.front();
        mqIdleShips.pop_front();
        mmShipsOnTrails[trail->miId] = ship;
        const int edge = randomStarts ? static_cast<int>(static_cast<std::size_t>(std::rand()) % trail->mvEdges.size()) : 0;
        if (h.giveShipJob)
            h.giveShipJob(ship, trail, edge);
    }
}

// Ends one walk: the bubble goes first, since it belongs to a busy walker, then the busy place is
// freed. A walker marked for retirement leaves the map and gives up the office's reference; any
// other queues again. giveJobs comes last so that it sees the free place.
void WalkerLaborOffice::onWalkerJobDone(PathWalker* walker)
{
    const Mover mover(walker, nullptr);
    if (walker == mpChallengeWalker)
        stopDisplayingChallenge();
    msBusy.erase(mover);
    if (walker->mbRetire)
    {
        walker->setJobDoneCallback(nullptr);
        walker->removeFromParentAndCleanup(true);
        // Its walk is still stepping this call.
        walker->autorelease();
    }
    else
    {
        mqIdle.push_back(mover);
    }
    giveJobs(false);
}

// The ship goes to the back of the queue and its trail is freed before giveJobs, so another
// waiting ship can take that trail next.
void WalkerLaborOffice::onShipJobDone(engine::Node* ship)
{
    mqIdleShips.push_back(ship);
    for (auto it = mmShipsOnTrails.begin(); it != mmShipsOnTrails.end(); ++it)
        if (it->second == ship)
        {
            mmShipsOnTrails.erase(it);
            break;
        }
    giveJobs(false);
}

// Puts a new walker straight to work, without regard to kMaxBusy. A pathIndex of -1 asks for a
// random path, any other index out of range also gets one, and a bad startEdge becomes 0. With no
// usable path the walker is queued, and a later giveJobs sends it off.
void WalkerLaborOffice::spawnWalker(const EntityDefinition* worker, int pathIndex, int startEdge)
{
    const std::vector<MapPath*>* paths = enabledPaths();
    if (paths == nullptr || paths->empty())
    {
        engine::log("WalkerLaborOffice::spawnWalker: no enabled path; the villager waits");
        mqIdle.push_back(createWalker(worker));
        return;
    }
    if (pathIndex == -1)
        pathIndex = static_cast<int>(static_cast<std::size_t>(std::rand()) % paths->size());
    if (pathIndex < 0 || static_cast<std::size_t>(pathIndex) >= paths->size())
    {
        engine::log("WalkerLaborOffice::spawnWalker: no enabled path %d; a random one is taken", pathIndex);
        pathIndex = static_cast<int>(static_cast<std::size_t>(std::rand()) % paths->size());
    }
    const MapPath* path = (*paths)[static_cast<std::size_t>(pathIndex)];
    if (path == nullptr || path->mvEdges.empty())
    {
        engine::log("WalkerLaborOffice::spawnWalker: path %d has no edge; the villager waits", pathIndex);
        mqIdle.push_back(createWalker(worker));
        return;
    }
    if (startEdge < 0 || static_cast<std::size_t>(startEdge) >= path->mvEdges.size())
        startEdge = 0;
    const Mover mover = createWalker(worker);
    msBusy.insert(mover);
    mover.first->giveJob(path, startEdge);
}

// Brings the generic walkers to the target, then checks whether the challenge has changed. With 11
// free workers the target is 3: two walkers mean one is spawned, five mean two must go.
void WalkerLaborOffice::RefreshWalkers()
{
    int generic = 0;
    for (const Mover& mover : mqIdle)
        generic += mover.first != nullptr && mover.first->IsGeneric() ? 1 : 0;
    // Walkers already marked to retire count as gone; otherwise a second refresh before they
    // finish would retire too many.
    for (const Mover& mover : msBusy)
        generic += mover.first != nullptr && mover.first->IsGeneric() && !mover.first->mbRetire ? 1 : 0;
    const int target = GenericTarget(freeWorkers());
    if (target >= generic)
    {
        for (int i = generic; i < target; ++i)
            spawnWalker(nullptr, -1, 0);
    }
    else
    {
        int excess = generic - target;
        // Idle walkers go first because they can be removed at once. None of them carries the
        // bubble: it is given only to busy walkers and taken away when their walk ends.
        for (auto it = mqIdle.begin(); it != mqIdle.end() && excess > 0;)
        {
            PathWalker* walker = it->first;
            if (walker == nullptr || !walker->IsGeneric())
            {
                ++it;
                continue;
            }
            // erase returns the next entry, so the iterator is not advanced here. The walker stays
            // valid until the release below gives up the office's reference.
            it = mqIdle.erase(it);
            walker->setJobDoneCallback(nullptr);
            walker->removeFromParentAndCleanup(true);
            walker->release();
            --excess;
        }
        for (const Mover& mover : msBusy)
        {
            if (excess <= 0)
                break;
            if (mover.first != nullptr && mover.first->IsGeneric() && !mover.first->mbRetire)
            {
                // A busy walker finishes its walk and is removed in onWalkerJobDone. The mark is
                // not taken back if the target rises again; new walkers are spawned instead.
                mover.first->mbRetire = true;
                --excess;
            }
        }
    }
    // A bubble showing an outdated challenge is taken down here; the next display check can put up
    // the new one.
    if (mbDisplayChallenge)
    {
        ChallengeDefinition* challenge = chooseChallenge();
        if (challenge != mpChallenge)
        {
            mpChallenge = challenge;
            stopDisplayingChallenge();
        }
    }
}

// Picks the challenge for the bubble from the village state, or null for none. State 4 takes the
// first endless challenge, state 1 goes through the buildings below, and other states have none.
ChallengeDefinition* WalkerLaborOffice::chooseChallenge() const
{
    const ChallengeManager* manager = ChallengeManager::GetInstance();
    VillageDefinition* village = mpScene != nullptr ? mpScene->GetVillageDefinition() : nullptr;
    if (manager == nullptr || village == nullptr)
        return nullptr;
    const int villageId = village->GetId();
    switch (village->meVillageState)
    {
    case 4:
        return manager->GetChallengeAt(0, kChallengeCategoryEndless, villageId);
    case 1:
        break;
    default:
        return nullptr;
    }
    const Profile* profile = Profile::GetInstance();
    const int level = profile != nullptr ? profile->GetLevel() : 0;
    bool allBonus = true;
    // One building without a bonus that the player's level allows is enough for the generic
    // challenge. At level 7 a requirement of 5 returns it at once, while a requirement of 9 lets
    // the search go on.
    for (const EntityDefinition* building : village->GetBuildingsOffered())
    {
        if (building == nullptr)
            continue;
        const bool bonus = building->IsBuildingWithBonus();
        if (!bonus && village->GetEntityLevelRequirement(building) <= level)
            return manager->GetChallengeAt(0, kChallengeCategoryGeneric, villageId);
        allBonus = allBonus && bonus;
    }
    // Also true when no buildings are offered. Past this point at least one building without a
    // bonus exists, and all such buildings are above the player's level.
    if (allBonus)
        return manager->GetChallengeAt(0, kChallengeCategoryGeneric, villageId);
    const int count = manager->GetChallengeCount(kChallengeCategoryStory, villageId);
    // Takes the first story challenge with a positive reward of kind 0; a null entry ends the
    // search.
    for (int i = 0; i < count; ++i)
    {
        ChallengeDefinition* story = manager->GetChallengeAt(i, kChallengeCategoryStory, villageId);
        if (story == nullptr)
            break;
        for (const auto& entry : story->mvRewards)
            if (entry.first == 0 && entry.second > 0)
                return story;
    }
    return nullptr;
}

// Does nothing without a bubble, so callers need not check first. The pointer holds no reference
// and must be cleared before its walker can be released.
void WalkerLaborOffice::stopDisplayingChallenge()
{
    if (mpChallengeWalker == nullptr)
        return;
    engine::log("stopDisplayingChallenge");
    mpChallengeWalker->hideQuestBubble();
    mpChallengeWalker = nullptr;
}

bool WalkerLaborOffice::isOnScreen(const PathWalker* walker) const
{
    const engine::Node* parent = walker->getParent();
    const engine::Vec2 world = parent != nullptr ? parent->convertToWorldSpace(walker->getPosition()) : walker->getPosition();
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    // The walker's position must lie inside a margin of 100 at the sides and 50 at top and bottom.
    // A visible area of 1000 x 600 at origin 0 accepts x from 100 to 900 and y from 50 to 550.
    const engine::Rect screen(origin.x + 100.0f, origin.y + 50.0f, size.width - 200.0f, size.height - 100.0f);
    return screen.containsPoint(world);
}

// Returns a new list, so a loop over it is not upset when msBusy changes meanwhile. The pointers
// carry no extra reference, so the list should not be kept.
std::vector<PathWalker*> WalkerLaborOffice::busyWalkers() const
{
    std::vector<PathWalker*> walkers;
    for (const Mover& mover : msBusy)
        if (mover.first != nullptr)
            walkers.push_back(mover.first);
    return walkers;
}

// Shows a bubble only if displaying is on, no popup or mode is in the way and no walker has one
// yet. A failed condition is no loss, as checkDisplay tries again on its next turn.
void WalkerLaborOffice::startDisplayingChallenge()
{
    if (!mbDisplayChallenge || mbPopupShown || mbModeActive || mpChallengeWalker != nullptr || mpChallenge == nullptr ||
        msBusy.empty() || mpScene == nullptr || mpScene->mpOverlayLayer == nullptr)
        return;
    std::vector<PathWalker*> candidates;
    for (PathWalker* walker : busyWalkers())
        if (isOnScreen(walker))
            candidates.push_back(walker);
    if (candidates.empty())
        return;
    // The walker with the least progress comes first, as its bubble can stay longest before the
    // walk ends. Equal progress keeps the order of msBusy.
    std::stable_sort(candidates.begin(), candidates.end(), [](const PathWalker* a, const PathWalker* b) {
        return a->GetWalkProgress() < b->GetWalkProgress();
    });
    // The boxes of the building icons are handed to the bubble along with the challenge; without a
    // menu the list is empty.
    std::vector<engine::Rect> blocking;
    if (mpScene->mpBuildingIconsMenu != nullptr)
        for (const engine::Node* icon : mpScene->mpBuildingIconsMenu->getChildren())
            blocking.push_back(icon->getBoundingBox());
    mpChallengeWalker = candidates.front();
    VillageScene* scene = mpScene;
    // Captures the scene instead of this office, so the callback does not depend on the office
    // still existing.
    mpChallengeWalker->showQuestBubble(scene->mpOverlayLayer, mpChallenge, [scene] {
        if (Profile* profile = Profile::GetInstance())
            profile->miAlmanacMode = 2;
        scene->TryToAddPopup(KVPopupTypeAlmanac, new AlmanacPopupData(nullptr, scene->GetVillageDefinition()), false);
    }, blocking);
}

void WalkerLaborOffice::checkDisplay(float)
{
    // Stopping before starting lets a walker that left the screen pass the bubble to another in
    // the same turn.
    if (mpChallengeWalker != nullptr && !isOnScreen(mpChallengeWalker))
        stopDisplayingChallenge();
    startDisplayingChallenge();
}

void WalkerLaborOffice::SetDisplayingChallenge(bool display)
{
    // The flag must be set before RefreshWalkers, which looks for a changed challenge only while
    // it is on.
    mbDisplayChallenge = display;
    if (!display)
    {
        stopDisplayingChallenge();
        return;
    }
    RefreshWalkers();
    startDisplayingChallenge();
}

// Only the visibility changes: the walker still counts as carrying the bubble, so no other walker
// gets one meanwhile.
void WalkerLaborOffice::setChallengeBubbleVisible(bool visible)
{
    if (mpChallengeWalker != nullptr)
        mpChallengeWalker->setQuestBubbleVisible(visible);
}

// Starts a ride on a random stream and returns true, or returns false without ever calling
// completion. A non-null mpSurfer means a ride is under way, which allows one at a time.
bool WalkerLaborOffice::wipeout(std::function<void()> completion)
{
    if (mpScene == nullptr || mpScene->mvEnabledStreams.empty() || mpSurfer != nullptr)
        return false;
    const std::vector<MapPath*>& streams = mpScene->mvEnabledStreams;
    const MapPath* stream = streams[static_cast<std::size_t>(std::rand()) % streams.size()];
    if (stream == nullptr || stream->mvEdges.empty())
        return false;
    PathSurfer* surfer = PathSurfer::create();
    if (surfer == nullptr)
        return false;
    surfer->retain();
    mpSurfer = surfer;
    if (engine::Node* map = mapNode())
        map->addChild(surfer);
    // The callback is running while it removes the surfer, so it stays set: it goes with it.
    surfer->setJobDoneCallback([this, surfer, completion] {
        surfer->removeFromParentAndCleanup(true);
        // The ride's own sequence is still running this call.
        surfer->autorelease();
        // Cleared before completion runs, so that the office already counts as free for another
        // ride at that point.
        mpSurfer = nullptr;
        for (PathWalker* walker : busyWalkers())
            walker->stopCheering();
        if (completion)
            completion();
    });
    surfer->giveJob(stream, 0);
    // The job may already have ended inside giveJob; the surfer is then on its way out and must
    // not get the cheering loop.
    if (mpSurfer == nullptr)
        return true;
    for (PathWalker* walker : busyWalkers())
        walker->startCheering();
    // Walkers cheer and rest in turns of kCheerTurnSeconds. The busy list is read anew each turn,
    // so walkers that set out during the ride join in. The loop runs on the surfer and ends when
    // the surfer is removed with cleanup.
    surfer->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([this] {
            for (PathWalker* walker : busyWalkers())
                walker->startCheering();
        }),
        engine::DelayTime::create(kCheerTurnSeconds), engine::CallFunc::create([this] {
            for (PathWalker* walker : busyWalkers())
                walker->stopCheering();
        }),
        engine::DelayTime::create(kCheerTurnSeconds), nullptr)));
    return true;
}

// Idle ships fade as well, because they are still on the map and could be sent off while the
// others are hidden.
void WalkerLaborOffice::fadeShips(bool in)
{
    const std::uint8_t opacity = in ? 255 : 0;
    auto fade = [opacity](engine::Node* ship) {
        ship->runAction(engine::EaseSineInOut::create(engine::FadeTo::create(0.2f, opacity)));
    };
    for (engine::Node* ship : mqIdleShips)
        fade(ship);
    for (const auto& entry : mmShipsOnTrails)
        fade(entry.second);
}

// Popups and build or swap modes block the bubble through separate flags, so closing a popup
// during build mode does not bring it back. Unblocking only clears a flag; the bubble returns with
// the next display check.
bool WalkerLaborOffice::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventChangeChallangeTier:
    case kMRWEventPlayerLeveledUp:
    case kMRWEventAchievementEventObstacleActivated159:
    case kMRWEventRefreshStoryChallenges:
    case kMRWEventRefreshGenericChallenges:
    case kMRWEventChallengeUnlocked:
        RefreshWalkers();
        break;
    case kMRWEventPopupWillOpen:
    case kMRWEventNotificationsBeingShownAtm:
        mbPopupShown = true;
        stopDisplayingChallenge();
        break;
    case kMRWEventPopupDestroyed:
    case kMRWEventNoMoreNotificationsInTheQueue:
    {
        const PNManager* banners = PNManager::GetInstance();
        // One popup closing may leave another open or banners waiting, so the flag is cleared only
        // when both are gone. If a popup closes while banners still show, the event for the empty
        // banner queue clears it later.
        if (mpScene != nullptr && mpScene->GetTopPopup() == nullptr && (banners == nullptr || banners->IsIdle()))
            mbPopupShown = false;
        break;
    }
    case kMRWEventSwapModeStarted:
    case kMRWEventBuildModeStarted:
        mbModeActive = true;
        stopDisplayingChallenge();
        fadeShips(false);
        break;
    case kMRWEventSwapModeEnded:
    case kMRWEventBuildModeEnded:
    case kMRWEventBuildModeCancelled:
        mbModeActive = false;
        fadeShips(true);
        break;
    case kMRWEventHaltVillageAnimations:
        for (PathWalker* walker : busyWalkers())
            walker->pauseWalking();
        break;
    case kMRWEventResumeVillageAnimations:
        for (PathWalker* walker : busyWalkers())
            walker->resumeWalking();
        break;
    default:
        break;
    }
    return false;
}

// Each type handled in HandleEvent has to be listed here too, or its case is never reached.
void WalkerLaborOffice::RegisterEvents()
{
    for (MRWEventType type : {kMRWEventAchievementEventObstacleActivated159, kMRWEventChallengeUnlocked,
                              kMRWEventChangeChallangeTier, kMRWEventRefreshStoryChallenges,
                              kMRWEventRefreshGenericChallenges, kMRWEventPlayerLeveledUp,
                              kMRWEventNotificationsBeingShownAtm, kMRWEventPopupWillOpen,
                              kMRWEventNoMoreNotificationsInTheQueue, kMRWEventPopupDestroyed,
                              kMRWEventBuildModeStarted, kMRWEventSwapModeStarted, kMRWEventBuildModeEnded,
                              kMRWEventBuildModeCancelled, kMRWEventSwapModeEnded, kMRWEventHaltVillageAnimations,
                              kMRWEventResumeVillageAnimations})
        registerForEvent(this, type);
}
