/*
 * Brings a closed village's endless preset into line with the challenge manager's tier, then
 * rebuilds its puzzle tables. Both methods work on the scene's village definition, which carries
 * the preset and the reset flag between them. The preset has to be settled first: once the tables
 * are built the flag stops a rebuild here, so a later change of preset does not reach them through
 * this code.
 */
#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Rules/GameRuleset.h"

void VillageScene::AlignClosedVillageEndlessPreset()
{
    VillageDefinition* village = mpVillageDefinition;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const Config* config = Config::GetInstance();
    if (village == nullptr || challenges == nullptr || config == nullptr)
        return;
    const int villageId = village->GetId();
    const bool hasList = challenges->GetChallengeList(kChallengeCategoryEndless, villageId) != nullptr;
    const int count = challenges->GetChallengeCount(kChallengeCategoryEndless, villageId);
    // Outside the kingdom a positive count is enough, while from the kingdom the list must exist
    // too. From the kingdom with no list and a count of 3, neither branch runs and the preset
    // stays.
    if ((!mbFromKingdom || hasList) && count > 0)
    {
        // The manager runs a tier; the preset of that tier is the one its boards play.
        const int tier = challenges->GetEndlessTier(kChallengeCategoryEndless, villageId);
        const EndlessPresetDefinition* current = village->GetCurrentEndlessPreset();
        if (tier == -1 || (current != nullptr && current->mTierInfo.miTier == tier))
            return;
        // The first preset of the tier wins; if none has it, the current preset stays.
        for (const EndlessPresetDefinition* preset : config->GetEndlessPresetsOfVillage(villageId))
            if (preset->mTierInfo.miTier == tier)
            {
                village->SetCurrentEndlessPreset(preset->miId);
                return;
            }
    }
    else if (mbFromKingdom && count == 0 && village->GetCurrentEndlessPreset() != nullptr)
    {
        village->SetCurrentEndlessPreset(-1);
    }
}

void VillageScene::ResetClosedVillagePuzzles()
{
    VillageDefinition* village = mpVillageDefinition;
    GameRuleset* ruleset = village->GetGameRuleset();
    if (!village->mbPuzzlesReset && ruleset != nullptr)
    {
        // The tables of a closed village come from the boards of its endless preset, once per run.
        village->CollectPuzzleGroups();
        const FarmParameters* farm = ruleset->GetFarmParams();
        const MineParameters* mine = ruleset->GetMineParams();
        const SeaParameters* sea = ruleset->GetSeaParams();
        // A ruleset without one of these parameter blocks passes 0 as that set's id.
        ruleset->LoadPuzzleSets(farm != nullptr ? farm->miPieceSetId : 0, mine != nullptr ? mine->miPieceSetId : 0,
                                sea != nullptr ? sea->miPieceSetId : 0);
        village->SeedPieceEntries();
        ruleset->ResetGroupEntriesFromConfig();
        village->ActivatePuzzleGroups();
        village->mbPuzzlesReset = true;
    }
    // Runs on every call, also when the tables were already reset or there is no ruleset.
    village->ReactivateActivePuzzles();
}
