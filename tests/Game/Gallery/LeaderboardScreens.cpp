/*
 * Opens the leaderboard book on its tabs over made-up friends, challenges and quests.
 * prepareLeaderboard creates the managers, fills them and queues their teardown; a screen then
 * adds its own quest if it has one, sets the remembered tab and opens the popup, in that order.
 * The managers are global singletons, so the data reaches the popup through them and not through
 * its arguments, and a screen must leave none of them behind.
 */
#include "Gallery.h"

#include "Almanac/LeaderboardPopup.h"
#include "App/AlmanacWiring.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerQuestData.h"
#include "Online/SocialManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/KVPopupFactory.h"
#include "UI/StringIntData.h"
#include "support/RunningScene.h"

#include "scene/Scene.h"

#include <string>

namespace {

// Only id, name and score differ between records; the rest is fixed. The kingdom's name is
// derived, so "Alda" rules "Alda's land".
ServerKingdomData friendRecord(const char* id, const char* name, int score)
{
    ServerKingdomData record;
    record.UserID = id;
    record.Name = name;
    record.KingdomName = std::string(name) + "'s land";
    record.Score = score;
    record.Level = 5;
    record.KingdomLevel = 2;
    record.CrestDescription = {"a", "b", "c"};
    return record;
}

// The leaderboard book over three friends and the royal quests of the first two groups.
void prepareLeaderboard(gallery::Screen& screen)
{
    KVPopupFactory::RegisterCreators();
    AlmanacWiring::Connect();
    AchievementManager::Create();
    ChallengeManager::Create();
    // The quests' challenges, as the pack hands them over at load: one per quest set.
    for (int set = 1; set <= 6; ++set)
    {
        // Ids run from 80 to 85 and targets from 500 to 3000: set 3 gives id 82, tier 3 and a
        // target of 1500.
        auto* goal = new ChallengeDefinition(79 + set);
        goal->miManagerType = 4;
        goal->miTier = set;
        goal->miType = 2;
        goal->msText = "challenge_type_2";
        goal->miTargetAmount = 500 * set;
        ChallengeManager::GetInstance()->AddChallenge(goal);
    }
    ServerDataManager::GetInstance();
    SocialManager::create();
    GiftMessengerManager::Create();
    // The id must match a friend in the list below: "f2" is Bertil.
    GiftMessengerManager::GetInstance()->AddScriptedPresents({"f2"});
    ServerDataManager::GetInstance()->SetLeaderboards(
        {friendRecord("f1", "Alda", 4200), friendRecord("f2", "Bertil", 3100), friendRecord("f3", "Cora", 900)});
    // The groups are enabled once the challenges are in the manager, and the reroll follows when
    // both groups are on.
    for (int group : {1, 2})
        postEvent("enable royal quests", kMRWEventEnableRoyalQuestsByLevel, new ActionIntBoolData(group, true));
    ChallengeManager::GetInstance()->RerollQuestsToBeStarted(3);
    // An empty scene replaces the shown one and the pool is drained first, so that the popup's
    // nodes can go while the managers still exist. The managers are then destroyed in the reverse
    // order of their creation.
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        GiftMessengerManager::Destroy();
        SocialManager::destroy();
        ServerDataManager::Destroy();
        ChallengeManager::Destroy();
        AchievementManager::Destroy();
    });
}

// The tab is handed over through the popup's static setting, not its data, so it has to be set
// before the popup is added.
void openLeaderboard(gallery::Screen& screen, int tab)
{
    prepareLeaderboard(screen);
    LeaderboardPopup::SetRememberedTab(tab);
    screen.scene->TryToAddPopup(LeaderboardPopup::kType, new StringIntData("", 0), false);
}

} // namespace

GALLERY_SCREEN("leaderboard", "book, royal quests tab")
{
    openLeaderboard(screen, LeaderboardPopup::kRoyalQuestsTab);
}

GALLERY_SCREEN("leaderboard", "book, friends tab")
{
    openLeaderboard(screen, LeaderboardPopup::kLeaderboardsTab);
}

GALLERY_SCREEN("leaderboard", "new royal quest")
{
    openLeaderboard(screen, LeaderboardPopup::kRoyalQuestsTab);
    // Added second, so it comes up with the book already open on the scene.
    screen.scene->TryToAddPopup(33, nullptr, false);
}

// Takes the steps of openLeaderboard one by one, because the player's quest has to be started
// between preparing the managers and opening the book.
GALLERY_SCREEN("leaderboard", "book, royal quests: the player's running quest to give up")
{
    prepareLeaderboard(screen);
    ServerQuestData own;
    own.QuestID = "own";
    own.QuestDefinitionID = 101;
    own.QuestState = 1;
    const ServerKingdomData mine = friendRecord("me", "Ysolde", 2500);
    own.Participants.emplace_back("me", true, 3, false, false, &mine);
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    challenges->OnQuestStarted("me", &own);
    // The refresh comes after the quest is reported as started and before the popup is added, so
    // the book opens on the updated quests.
    challenges->RefreshRoyalQuests();
    LeaderboardPopup::SetRememberedTab(LeaderboardPopup::kRoyalQuestsTab);
    screen.scene->TryToAddPopup(LeaderboardPopup::kType, new StringIntData("", 0), false);
}

GALLERY_SCREEN("leaderboard", "book, royal quests: the player's ended quest with its reward to take")
{
    prepareLeaderboard(screen);
    ServerQuestData own;
    own.QuestID = "own";
    own.QuestDefinitionID = 101;
    // State 2 marks the ended quest where the running one has 1; the participant differs too, with
    // 40 in place of 3 and the first flag after it set.
    own.QuestState = 2;
    const ServerKingdomData mine = friendRecord("me", "Ysolde", 2500);
    own.Participants.emplace_back("me", true, 40, true, false, &mine);
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    challenges->OnQuestStarted("me", &own);
    challenges->RefreshRoyalQuests();
    LeaderboardPopup::SetRememberedTab(LeaderboardPopup::kRoyalQuestsTab);
    screen.scene->TryToAddPopup(LeaderboardPopup::kType, new StringIntData("", 0), false);
}
