// Barriers on the land map: the caravan's arrival at a barrier spot, its dialog, and passing it
// for runes.
#include "Kingdom/LandLayer.h"
#include "Kingdom/PathCaravan.h"

#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandSpot.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/MessagePopupData.h"
#include "UI/PassBarrierConfirmationPopupData.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <memory>

namespace {

constexpr int kBarrierDialog = 2012;
constexpr int kRuneCurrency = 2;
constexpr int kRunesRefreshMask = 32;

LandSpotDefinition* spotDefinition(int spotKey)
{
    Config* config = Config::GetInstance();
    return config != nullptr ? config->GetLandSpotDefinition(spotKey) : nullptr;
}

} // namespace

bool LandLayer::isPaidBarrier(int spotKey) const
{
    // The spot table has no column of its own for it: the flag column marks a barrier paid in
    // runes, and the price column holds the cost.
    const LandSpotDefinition* definition = spotDefinition(spotKey);
    return definition != nullptr && definition->mbFlag;
}

void LandLayer::tryToSetupAtBarrier(LandSpot* spot)
{
    const auto found = spot != nullptr ? mBarriers.find(spot->miId) : mBarriers.end();
    LandBarrier* barrier = found != mBarriers.end() ? found->second : nullptr;
    ENGINE_ASSERT(barrier);
    refreshSpots(true);

    const int spotKey = spot->miId;
    std::weak_ptr<int> alive = mpLifeToken;
    auto setUp = [this, alive, spotKey, barrier] {
        if (alive.expired() || mpLandSave == nullptr)
            return;
        mpLandSave->SetSpotState(spotKey, static_cast<int>(LandSpotState::Current));
        if (isPaidBarrier(spotKey))
            updateHints();
        refreshSpots(true);
        onBarrierClicked(barrier);
        SaveLand();
        mbVillageTapBlocked = false;
    };
    Config* config = Config::GetInstance();
    DialogDefinition* dialog = config != nullptr ? config->GetDialogDefinition(kBarrierDialog) : nullptr;
    if (dialog == nullptr || MRWEventManager::GetInstance() == nullptr)
    {
        // Without its dialog the barrier is still set up: the player would else be stuck.
        engine::log("LandLayer::tryToSetupAtBarrier: dialog %d is missing; the barrier opens without it", kBarrierDialog);
        setUp();
        return;
    }
    // A dialog that is not shown (seen before, or nowhere to show it) still sets the barrier
    // up: with nothing in the second slot the caravan would wait in front of it for good.
    sendEvent(new MRWEventDisplayDialog("Displaying dialog notification", kMRWEventDisplayingDialogNotification,
                                        new DisplayDialogData(dialog, -1, setUp, setUp)));
}

void LandLayer::onBarrierClicked(LandBarrier* barrier)
{
    if (barrier == nullptr || mpLandSave == nullptr)
        return;
    const LandSpotState state = getSpotState(barrier->miId);
    ENGINE_ASSERT(state != LandSpotState::None);
    if (state != LandSpotState::Current || mpScene == nullptr)
        return;
    const int spotKey = barrier->miId;
    if (!isPaidBarrier(spotKey))
    {
        mpScene->TryToAddPopup(KVPopupTypeBarrierMessage, new MessagePopupData(std::function<void()>()), true);
        return;
    }
    const LandSpotDefinition* definition = spotDefinition(spotKey);
    const int cost = definition != nullptr ? std::max(0, definition->GetRunePrice()) : 0;
    std::weak_ptr<int> alive = mpLifeToken;
    auto confirm = [this, alive, spotKey, cost] {
        if (!alive.expired())
            passBarrier(spotKey, cost);
    };
    auto cancel = [this, alive] {
        if (!alive.expired() && mpScene != nullptr)
            mpScene->ClosePopupOfType(KVPopupTypePassBarrierConfirmation);
    };
    mpScene->TryToAddPopup(KVPopupTypePassBarrierConfirmation,
                           new PassBarrierConfirmationPopupData(LocalisationManager::Localised("pass_barrier_h"),
                                                                LocalisationManager::Localised("pass_barrier_t"), cost,
                                                                confirm, cancel),
                           true);
}

void LandLayer::passBarrier(int spotKey, int cost)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || mpLandSave == nullptr || getSpotState(spotKey) != LandSpotState::Current)
        return;
    if (profile->GetCurrencyAmount(kRuneCurrency) < cost)
    {
        // The confirmation stays open behind the rune shop.
        if (mpScene != nullptr)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(kRuneCurrency));
        return;
    }
    profile->AddRunes(-cost);
    TopBar::RefreshCurrent(kRunesRefreshMask, true);
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(KVPopupTypePassBarrierConfirmation);
    finishSpot(spotKey);
    saveProfileAndLand();
    if (mpCaravan != nullptr)
        hideCaravanArrow();
    refreshSpots(true);
}
