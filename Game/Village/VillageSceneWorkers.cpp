/*
 * Brings a bought villager from its banner onto the village map, and runs the wipeout ride with
 * its music and interface changes. A copy of the banner sprite jumps to a path; on landing, the
 * labor office puts a walker there and recounts the others. The ride goes through the same office,
 * which calls back at its end so that music, interface and play count are settled.
 */
#include "Village/VillageScene.h"

#include "Config/EntityDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "Village/MapPath.h"
#include "Village/WalkerLaborOffice.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineIn.h"
#include "actions/JumpTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kWorkerLandsSound = 94;
constexpr int kWipeoutMusic = 11;
constexpr int kWipeoutHideEvery = 1963;
constexpr float kWorkerJumpSeconds = 0.4f;
constexpr float kWorkerLandedScale = 0.26666668f;

} // namespace

// The scene holds its own reference because create returns an autoreleased object; a second call
// changes nothing.
void VillageScene::CreateWalkerLaborOffice()
{
    if (mpWalkerLaborOffice != nullptr)
        return;
    mpWalkerLaborOffice = WalkerLaborOffice::create(this);
    if (mpWalkerLaborOffice != nullptr)
        mpWalkerLaborOffice->retain();
}

// Zero divides evenly too: counts 0, 1963 and 3926 give true, 1 to 1962 give false.
bool VillageScene::WipeoutHidesInterface(int playCount)
{
    return playCount % kWipeoutHideEvery == 0;
}

void VillageScene::OnWorkerBannerShown(const EntityDefinition* worker, engine::Sprite* bannerSprite)
{
    if (bannerSprite == nullptr)
    {
        engine::showMessageBox("DialogWorkerSprite is null!", "Something went terribly wrong");
        return;
    }
    SoundPlayHook::PlaySound(kWorkerLandsSound, false, 0.0f, 1.0f);
    if (mpMapNode == nullptr)
        return;

    // Without a path to land on the worker does not jump; the office makes no walker for it.
    const MapPath* path = nullptr;
    int pathIndex = -1;
    if (!mvEnabledPaths.empty())
    {
        pathIndex = static_cast<int>(static_cast<std::size_t>(std::rand()) % mvEnabledPaths.size());
        path = mvEnabledPaths[static_cast<std::size_t>(pathIndex)];
    }
    if (path == nullptr || path->mvEdges.empty())
    {
        engine::log("VillageScene: no enabled path to land the bought worker on");
        return;
    }
    // The landing point is the start of the middle edge: 5 edges give index 2, a single edge gives
    // index 0.
    const int edgeIndex = static_cast<int>(path->mvEdges.size() / 2);
    const engine::Vec2 target = path->mvEdges[static_cast<std::size_t>(edgeIndex)].mStart;

    const engine::Node* parent = bannerSprite->getParent();
    const engine::Vec2 world =
        parent != nullptr ? parent->convertToWorldSpace(bannerSprite->getPosition()) : bannerSprite->getPosition();
    engine::Sprite* jumper = bannerSprite->getSpriteFrame() != nullptr
                                 ? engine::Sprite::createWithSpriteFrame(bannerSprite->getSpriteFrame())
                                 : engine::Sprite::create();
    jumper->setAnchorPoint(bannerSprite->getAnchorPoint());
    // The position passes through world space so that the jump begins where the banner is seen,
    // whatever its parent's offset or scale.
    jumper->setPosition(mpMapNode->convertToNodeSpace(world));
    mpMapNode->addChild(jumper, INT_MAX);

    // The logarithm has no value at or below 0: such a landing is a flat move.
    const float height = target.y > 0.0f ? 45.0f * std::log(target.y) : 0.0f;
    // Move and shrink run together for 0.4 seconds, then the callback follows. A target at y = 100
    // gives a jump height of about 207 (45 times 4.605).
    jumper->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::JumpTo::create(kWorkerJumpSeconds, target, height, 1),
                              engine::EaseSineIn::create(engine::ScaleTo::create(kWorkerJumpSeconds, kWorkerLandedScale)),
                              nullptr),
        engine::CallFunc::create([this, worker, pathIndex, edgeIndex, jumper] {
            // The paths may have changed during the jump, so spawnWalker checks both indexes
            // again. It runs before RefreshWalkers so that the recount already includes the new
            // walker.
            if (mpWalkerLaborOffice != nullptr)
                mpWalkerLaborOffice->spawnWalker(worker, pathIndex, edgeIndex);
            jumper->removeFromParentAndCleanup(true);
            if (mpWalkerLaborOffice != nullptr)
                mpWalkerLaborOffice->RefreshWalkers();
        }),
        nullptr));
}

void VillageScene::StartWipeout(bool hideInterface)
{
    postEvent("kMRWAchievementSurferActivated", kMRWEventMRWAchievementSurferActivated);
    // The callback runs when the ride ends, so only a finished ride raises the play count. When
    // wipeout returns false the callback is never run, and the else branch below settles music and
    // flag instead.
    const bool started = mpWalkerLaborOffice != nullptr && mpWalkerLaborOffice->wipeout([this, hideInterface] {
        PlaySceneMusic();
        mbWipeoutRunning = false;
        if (hideInterface)
            SetInterfaceVisible(true);
        if (Profile* profile = Profile::GetInstance())
            ++profile->WipeoutPlayCount;
    });
    if (started)
    {
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlayMusicTrack(kWipeoutMusic, true, true);
        mbWipeoutRunning = true;
    }
    else
    {
        PlaySceneMusic();
        mbWipeoutRunning = false;
    }
    // A started ride keeps the interface hidden until the callback shows it; a refused one leaves
    // it visible.
    if (hideInterface)
        SetInterfaceVisible(!started);
}

void VillageScene::StartWipeoutHidingInterface()
{
    StartWipeout(true);
}
