/*
 * Decides what happens once the end-of-village popup is gone for good. OnPopupHidden takes one of
 * three paths: an unfinished village gets its menus back, a finished one that
 * IsVillageOnKingdomMap accepts is left through FinishVillageSequence, and any other finished one
 * is closed in place. Both finishing paths change the village state and profile first, then write
 * scene and profile inside one cloud save transaction, so a field set after it needs its own save.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Popups/EndOfVillagePopup.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/VillageCaravan.h"

#include "base/Log.h"

namespace {

// A spot open behind a barrier counts as open too.
bool isOpenLandSpotState(int state)
{
    return state == static_cast<int>(LandSpotState::Open) || state == static_cast<int>(LandSpotState::OpenBehindBarrier);
}

} // namespace

void VillageScene::OnPopupHidden(KVPopup* popup)
{
    // Only a hide for good decides; a popup put aside for a moment comes back to its question.
    if (popup != nullptr && popup->GetPopupType() == EndOfVillagePopup::kType && popup->mbRemoveWhenHidden &&
        mpVillageDefinition != nullptr)
    {
        const auto* end = dynamic_cast<const EndOfVillagePopup*>(popup);
        // A popup of this type that fails the cast counts as unfinished, so the player gets the
        // menus back and the village state stays as it was.
        if (end == nullptr || !end->IsVillageFinished())
        {
            GiveVillageMenusBack();
        }
        else if (IsVillageOnKingdomMap())
        {
            FinishVillageSequence();
        }
        else
        {
            // Finished where the kingdom map cannot be reached yet: the village closes and the
            // player stays in it.
            Profile* profile = Profile::GetInstance();
            // OnCaravanTapped clears this flag when the caravan finally departs. The level bonus
            // is also added there, not here.
            if (profile != nullptr)
                profile->IsLastActiveVillageLocked = true;
            mpVillageDefinition->SetVillageState(3);
            mpVillageDefinition->SetVillageState(4);
            ResetClosedVillagePuzzles();
            if (mpCaravan != nullptr)
                mpCaravan->hideArrow(false);
            GiveVillageMenusBack();
            CloudSaveManager* saves = CloudSaveManager::GetInstance();
            saves->startSaveTransaction();
            if (profile != nullptr)
                profile->Save();
            SaveVillageScene();
            saves->finishSaveTransaction();
        }
    }
    OnEntryPopupHidden(popup);
    KVScene::OnPopupHidden(popup);
}

// Undoes the lock OnCaravanTapped puts on both bars and the scene before the end sequence.
void VillageScene::GiveVillageMenusBack()
{
    if (mpBottomMenuBar != nullptr)
        mpBottomMenuBar->SetEnabled(true);
    if (TopBar* top = GetTopBar())
    {
        top->EndEndOfVillageMode();
        top->setEnabled(true);
    }
    SetInteractive(true);
}

bool VillageScene::IsVillageOnKingdomMap()
{
    if (mpVillageDefinition == nullptr)
        return false;
    const int villageId = mpVillageDefinition->GetId();
    if (villageId == 1)
        return true;
    const Config* config = Config::GetInstance();
    const LandDefinition* land = config != nullptr ? config->GetLandDefinition(mpVillageDefinition->GetLandId()) : nullptr;
    LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
    if (save == nullptr)
        return false;
    if (!save->IsLoaded())
    {
        const SaveLoadOperationStatus loaded = save->Load();
        // A missing file is accepted and leaves the decision to the spots below; any other failure
        // answers false, which keeps the player in the village.
        if (loaded != SaveLoadOperationStatus::Success && loaded != SaveLoadOperationStatus::FileNotFound)
        {
            engine::log("VillageScene: the land save of village %d could not be read", villageId);
            return false;
        }
    }
    for (const auto& spot : save->mmSpotsStates)
        if (isOpenLandSpotState(spot.second))
            return true;
    // config cannot be null here: without it land and save would be null and the method would have
    // returned. With no open spot, a village still counts when its own spot has at least one
    // neighbour.
    const LandSpotDefinition* spot = config->GetLandSpotDefinitionOfVillage(villageId);
    return spot != nullptr && !spot->GetNeighbourSpotIds().empty();
}

void VillageScene::FinishVillageSequence()
{
    if (mpVillageDefinition == nullptr)
        return;
    mpVillageDefinition->SetVillageState(3);
    Profile* profile = Profile::GetInstance();
    // Added before the transaction so that the profile save below includes it.
    if (profile != nullptr)
        profile->ActiveVillageLevelIncrease += mpVillageDefinition->GetLevelBonus();
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->startSaveTransaction();
    SaveVillageScene();
    if (profile != nullptr)
        profile->Save();
    saves->finishSaveTransaction();
    if (mpCaravan != nullptr)
    {
        SendCaravanToAnotherVillage();
        return;
    }
    // No caravan to ride: the player still reaches the kingdom map rather than a village whose
    // menus stay locked.
    engine::log("VillageScene: village %d has no caravan; leaving for the kingdom map", mpVillageDefinition->GetId());
    // These two fields change after the transaction has finished, hence the second save before
    // leaving.
    if (profile != nullptr)
    {
        profile->SetCurrentVillage(-1);
        profile->PlayerOnKingdom = true;
        profile->Save();
    }
    LeaveVillageAndGoToAnotherScene([this] { return CreateKingdomTransition(); });
}

void VillageScene::OnEndOfVillageSequenceCancelled()
{
    SetNotificationsAllowed(true);
    if (mpVillageDefinition != nullptr)
        mpVillageDefinition->mbWagonFlag = true;
}
