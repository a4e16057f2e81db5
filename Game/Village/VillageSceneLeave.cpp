/*
 * Ends a visit to the village. Input, popups and running actions are shut off, the bonus drops are
 * collected, and only in the callback of that collection is the next scene built and swapped in.
 * The caravan route first records the departure in the profile, lets the caravan walk its path and
 * then leaves through the same exit with a kingdom transition.
 */
#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TransitionCloudsZoomOut.h"
#include "Progress/Profile.h"
#include "UI/SceneRoutes.h"
#include "UI/TopBar.h"
#include "Village/VillageCaravan.h"

#include "base/Log.h"
#include "director/Director.h"

namespace {

constexpr int kDepartureSound = 73;
constexpr float kKingdomZoomFactor = 5.0f;

} // namespace

void VillageScene::LeaveVillageAndGoToAnotherScene(std::function<engine::Scene*()> makeScene)
{
    // A second request while the first is under way is dropped.
    if (mfnNextSceneCallback || !makeScene)
        return;
    SetNotificationsAllowed(false);
    CloseAllPopups();
    stopAllActions();
    SetInteractive(false);
    mbTouchEnabled = false;
    if (TopBar* top = GetTopBar())
        top->setEnabled(false);
    // The stored function doubles as the marker of a departure under way: while it is set, the
    // guard at the top turns further requests away.
    mfnNextSceneCallback = std::move(makeScene);
    CollectAllBonusDrops([this] {
        // The drops stay in the definition until collecting them credits them: they lie there
        // again on the next visit rather than being lost.
        if (engine::Scene* next = mfnNextSceneCallback())
            engine::Director::getInstance()->replaceScene(next);
        else
            engine::log("VillageScene::LeaveVillageAndGoToAnotherScene: no next scene; the village stays");
        if (mpVillageDefinition != nullptr)
            mpVillageDefinition->Save();
    });
}

void VillageScene::SendCaravanToAnotherVillage()
{
    if (mpCaravan == nullptr)
        return;
    SoundPlayHook::PlaySound(kDepartureSound, false, 0, 1);
    if (Profile* profile = Profile::GetInstance())
    {
        // The profile is saved before the walk starts, so while the caravan is still moving the
        // stored state already says the player is on the kingdom.
        profile->SetCurrentVillage(-1);
        profile->PlayerOnKingdom = true;
        profile->Save();
    }
    mpCaravan->walkPath([this] { LeaveVillageAndGoToAnotherScene([this] { return CreateKingdomTransition(); }); });
}

engine::Scene* VillageScene::CreateKingdomTransition()
{
    const Profile* profile = Profile::GetInstance();
    // The zoom is centred on the stored village position, or on the origin when there is no
    // profile.
    const engine::Vec2 point = profile != nullptr ? engine::Vec2(static_cast<float>(profile->CurrentVillagePosition.first),
                                                                 static_cast<float>(profile->CurrentVillagePosition.second))
                                                  : engine::Vec2::ZERO;
    return TransitionCloudsZoomOut::create([]() -> engine::Scene* { return SceneRoutes::CreateKingdomScene(); }, point,
                                           kKingdomZoomFactor);
}
