// The way from the main menu into play: the scene the profile calls for, built under the clouds.
#include "Kingdom/MainMenuScene.h"

#include "Board/MineNormalMaps.h"
#include "BoardScene/BoardScene.h"
#include "Config/CaravanDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TransitionDissolveClouds.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeTimerRelay.h"
#include "Progress/Profile.h"
#include "UI/SceneRoutes.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "director/Director.h"

#include <utility>

namespace {

// The village a new player starts in.
constexpr int kStartingVillageId = 1;
// Longest the clouds wait for the game scenes' sheets; then what is left loads at once.
constexpr float kAtlasWaitBound = 10.0f;

// Each builder below calls this first, so the hook has returned by the time a scene is created.
// Without a hook nothing is done.
void loadAdditionalAtlasesOnce()
{
    const MainMenuSceneHooks& hooks = MainMenuScene::GetHooks();
    if (hooks.loadAdditionalAtlases)
        hooks.loadAdditionalAtlases();
}

// A hook that is set stands in for the scene class, here and in the three functions below; without
// it the real create runs.
engine::Scene* buildKingdom()
{
    const MainMenuSceneHooks& hooks = MainMenuScene::GetHooks();
    return hooks.createKingdom ? hooks.createKingdom() : KingdomScene::create();
}

engine::Scene* buildBoardWithRuleset(int boardKind, GameRuleset* ruleset)
{
    const MainMenuSceneHooks& hooks = MainMenuScene::GetHooks();
    return hooks.createBoardWithRuleset ? hooks.createBoardWithRuleset(boardKind, 0, ruleset, -1)
                                        : BoardScene::createWithRuleset(boardKind, 0, ruleset);
}

engine::Scene* buildBoard(int boardKind, VillageDefinition* village)
{
    const MainMenuSceneHooks& hooks = MainMenuScene::GetHooks();
    return hooks.createBoard ? hooks.createBoard(boardKind, 0, village, -1) : BoardScene::create(boardKind, 0, village);
}

engine::Scene* buildVillage(VillageDefinition* village)
{
    const MainMenuSceneHooks& hooks = MainMenuScene::GetHooks();
    return hooks.createVillage ? hooks.createVillage(village, 0, 0, nullptr) : VillageScene::create(village, 0, 0, nullptr);
}

// A saved village or caravan without its definition starts on the kingdom map.
VillageDefinition* villageOrLog(int villageId)
{
    const Config* config = Config::GetInstance();
    // A missing config and a missing definition both end as null, which the callers answer with
    // the kingdom map. A village that is found is preprocessed before any scene gets it.
    VillageDefinition* village = config != nullptr ? config->GetVillageDefinition(villageId) : nullptr;
    if (village == nullptr)
        engine::log("MainMenuScene::goToGame village %d has no definition - the kingdom map instead", villageId);
    else
        village->PreprocessEntities();
    return village;
}

// The ruleset of the mine board the builder below resumes, when it resumes one; else null.
const GameRuleset* mineRulesetToResume()
{
    // The questions come in the same order as in ChooseSceneBuilder: caravan, royal quest, then
    // village. If the two drift apart, the maps of one mine are decoded while another scene is
    // built. Board kind 2 is the mine.
    const Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile == nullptr || config == nullptr)
        return nullptr;
    if (profile->PlayerOnCaravan)
    {
        const CaravanDefinition* caravan = config->GetCaravanDefinition(profile->ActiveCaravan);
        // On a caravan the answer ends here, even when it is null: no quest or village ruleset is
        // considered.
        return profile->CurrentBoard == 2 && caravan != nullptr ? caravan->mpRuleset.get() : nullptr;
    }
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    // A quest is judged by its own miBoardMode, as its builder uses that mode too. With
    // miBoardMode 1 the result is null even when CurrentBoard is 2.
    if (const RoyalQuestDefinition* quest =
            challenges != nullptr ? challenges->GetActiveRoyalQuestDefinition() : nullptr)
        return quest->miBoardMode == 2 ? quest->mpRuleset.get() : nullptr;
    // A fresh start overrides the saved village: CurrentVillage -1 becomes 1 and passes the check
    // below, though PlayerOnKingdom still rules the village out.
    const int villageId = profile->IsFreshStart ? kStartingVillageId : profile->CurrentVillage;
    if (villageId == -1 || profile->PlayerOnKingdom || profile->CurrentBoard != 2)
        return nullptr;
    const VillageDefinition* village = config->GetVillageDefinition(villageId);
    return village != nullptr ? village->GetGameRuleset() : nullptr;
}

// The village the builder below enters, when it enters one; null for any other scene.
VillageDefinition* villageToEnter()
{
    const Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile == nullptr || config == nullptr || profile->PlayerOnCaravan || profile->PlayerOnKingdom ||
        profile->CurrentBoard != -1)
        return nullptr;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    // An active quest outranks the village, as it does in ChooseSceneBuilder.
    if (challenges != nullptr && challenges->GetActiveRoyalQuestDefinition() != nullptr)
        return nullptr;
    const int villageId = profile->IsFreshStart ? kStartingVillageId : profile->CurrentVillage;
    return villageId == -1 ? nullptr : config->GetVillageDefinition(villageId);
}

} // namespace

// The route is settled now, but the scene is made only when the returned function is called. The
// caravan comes first, then the quest, the kingdom map, the village and last a board in a village.
// With no flags and no quest, CurrentVillage 3 and CurrentBoard 2 give board 2 of village 3, while
// CurrentBoard -1 gives village 3 itself.
std::function<engine::Scene*()> MainMenuScene::ChooseSceneBuilder()
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
    {
        return [] {
            loadAdditionalAtlasesOnce();
            return buildKingdom();
        };
    }
    int villageId = profile->CurrentVillage;
    const int boardKind = profile->CurrentBoard;
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    RoyalQuestDefinition* quest = challenges != nullptr ? challenges->GetActiveRoyalQuestDefinition() : nullptr;
    if (profile->IsFreshStart)
    {
        villageId = kStartingVillageId;
    }

    if (profile->PlayerOnCaravan)
    {
        // Only the board kind is fixed here. The caravan is looked up when the scene is built, so
        // ActiveCaravan is read at that moment and the profile is tested for null again.
        return [boardKind] {
            loadAdditionalAtlasesOnce();
            const Profile* current = Profile::GetInstance();
            const Config* config = Config::GetInstance();
            CaravanDefinition* caravan = current != nullptr && config != nullptr
                                             ? config->GetCaravanDefinition(current->ActiveCaravan)
                                             : nullptr;
            if (caravan == nullptr || caravan->mpRuleset == nullptr)
            {
                engine::log("MainMenuScene::goToGame caravan %d has no definition - the kingdom map instead",
                            current != nullptr ? current->ActiveCaravan : -1);
                return buildKingdom();
            }
            return buildBoardWithRuleset(boardKind, caravan->mpRuleset.get());
        };
    }
    if (quest != nullptr)
    {
        // The quest is captured as a pointer, so its definition has to stay alive until the
        // builder has run, which can be seconds later while the clouds wait.
        return [quest] {
            loadAdditionalAtlasesOnce();
            return buildBoardWithRuleset(quest->miBoardMode, quest->mpRuleset.get());
        };
    }
    // This comes before the board test, so a player on the kingdom map gets the map even if
    // CurrentBoard still names a board.
    if (villageId == -1 || profile->PlayerOnKingdom)
    {
        return [] {
            loadAdditionalAtlasesOnce();
            return buildKingdom();
        };
    }
    if (boardKind == -1)
    {
        return [villageId] {
            loadAdditionalAtlasesOnce();
            VillageDefinition* village = villageOrLog(villageId);
            return village != nullptr ? buildVillage(village) : buildKingdom();
        };
    }
    return [villageId, boardKind] {
        loadAdditionalAtlasesOnce();
        VillageDefinition* village = villageOrLog(villageId);
        if (village == nullptr)
            return buildKingdom();
        if (!village->mbSaved)
            village->Load();
        return buildBoard(boardKind, village);
    };
}

// Makes the requests at once and returns a check to be asked later. It must see the same profile
// state as ChooseSceneBuilder, or the sheets fetched are not those of the scene that is built.
std::function<bool()> MainMenuScene::RequestNextSceneSheets()
{
    const MainMenuSceneHooks& hooks = GetHooks();
    // A village's own sheet decodes with the rest, so that its entry frame decodes nothing.
    VillageDefinition* village = villageToEnter();
    // True means that no village is entered; a village gets its own request just below.
    if (hooks.requestAdditionalAtlases)
        hooks.requestAdditionalAtlases(village == nullptr);
    std::function<bool()> villageReady = village != nullptr ? SceneRoutes::PrepareVillageScene(village) : nullptr;
    // A mine resumed here is built and first drawn in one frame under the clouds: its lit
    // pieces' maps decode while the clouds wait.
    const GameRuleset* mine = mineRulesetToResume();
    std::function<bool()> mapsReady = mine != nullptr ? MineNormalMaps::Request(*mine) : nullptr;
    std::function<bool()> atlasesReady = hooks.areAdditionalAtlasesReady;
    // The checks are captured by value, so the returned function does not depend on this call's
    // locals. An empty one counts as ready. They are asked in turn: villageReady is not called
    // until atlasesReady gives true.
    return [atlasesReady, villageReady, mapsReady] {
        return (!atlasesReady || atlasesReady()) && (!villageReady || villageReady()) && (!mapsReady || mapsReady());
    };
}

void MainMenuScene::goToGame()
{
    CloudSaveManager::GetInstance()->enableSaveDumping();
    mbIntroRunning = false;
    // The relay is created only when there is none, so coming through here again keeps the
    // existing one.
    if (ChallengeTimerRelay::GetInstance() == nullptr)
        ChallengeTimerRelay::Create();
    AudioManager* audio = AudioManager::GetInstance();
    if (audio != nullptr)
        audio->StopSound(20);
    const Profile* profile = Profile::GetInstance();
    if (audio != nullptr && profile != nullptr && profile->IsFreshStart)
        audio->PlaySound(kFreshStartSound, false, 0.0f, 1.0f);
    std::function<bool()> ready = RequestNextSceneSheets();
    // ChooseSceneBuilder runs here, but the scene it picks is built later by the transition. If
    // create gives null, the running scene stays.
    if (TransitionDissolveClouds* transition = TransitionDissolveClouds::create(ChooseSceneBuilder()))
    {
        // The wait is set before replaceScene starts the transition, so that the builder cannot
        // run ahead of the sheets.
        transition->WaitBeforeBuilding(std::move(ready), kAtlasWaitBound);
        engine::Director::getInstance()->replaceScene(transition);
    }
}
