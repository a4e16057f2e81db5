/*
 * Builds the four category managers at start-up, keeps an index by id of the challenges it
 * accepts, and forwards queries and claims to the manager of the given category. Records enter
 * through AddChallenge, which hands them to a manager and then indexes them; lookups by id use the
 * index alone, while counts, lists and claims go to the managers. Create must run first, because
 * most village and endless calls use their manager pointer unchecked. Royal-quest calls go through
 * royal(), which checks the configuration again on each call, so their answers can change while
 * the program runs.
 */
#include "Progress/ChallengeManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/EndlessChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Progress/VillageChallengeManager.h"

#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>

namespace {

// Compared with the record's miType, not with its category in miManagerType.
constexpr int kRefusedType = 21;
// Reward kind of a piece the challenge gives away.
constexpr int kPuzzleRewardKind = 3;

} // namespace

// Null before Create and again after Destroy, so GetInstance can return null.
ChallengeManager* ChallengeManager::spInstance = nullptr;

void ChallengeManager::Create()
{
    // A second Create without a Destroy between would overwrite the only pointer to the first
    // instance and its managers.
    ENGINE_ASSERT(spInstance == nullptr);
    // Without the event hub (some tool and test set-ups) the managers listen to nothing.
    const bool hub = MRWEventManager::GetInstance() != nullptr;
    // Assigned before the managers are built, since each receives this pointer as its owner.
    spInstance = new ChallengeManager();
    LifecycleLog::Record("ChallengeManager::Create");
    if (hub)
        spInstance->RegisterEvents();
    spInstance->mpVillage = new VillageChallengeManager(spInstance);
    if (hub)
        spInstance->mpVillage->RegisterEvents();
    spInstance->mpEndless = new EndlessChallengeManager(spInstance);
    if (hub)
        spInstance->mpEndless->RegisterEvents();
    spInstance->mpCaravan = new CaravanChallengeManager(spInstance);
    if (hub)
        spInstance->mpCaravan->RegisterEvents();
    // Built even with the gate closed. The pointer has to be set before the test below, because
    // IsRoyalGateOpen answers false while mpRoyalQuests is null. The configuration must also be
    // loaded by now: events are registered here only if the gate is open at this moment.
    spInstance->mpRoyalQuests = new RoyalQuestsManager(spInstance);
    if (hub && spInstance->IsRoyalGateOpen())
        spInstance->mpRoyalQuests->RegisterEvents();
}

// Without an instance this only writes the log entry, as deleting null does nothing. The pointer
// is cleared after the destructor has run, so GetInstance still answers the old address while the
// managers are being deleted.
void ChallengeManager::Destroy()
{
    LifecycleLog::Record("ChallengeManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

ChallengeManager::ChallengeManager() = default;

// Records held by a manager are left to that manager. Only those in mvUnowned are deleted here, as
// no manager took them.
ChallengeManager::~ChallengeManager()
{
    delete mpVillage;
    delete mpEndless;
    delete mpCaravan;
    delete mpRoyalQuests;
    // Drops the pointers without deleting anything; the index covers owned and unowned records
    // alike.
    mmChallenges.clear();
    for (ChallengeDefinition* challenge : mvUnowned)
        delete challenge;
}

void ChallengeManager::RegisterEvents()
{
    registerForEvent(this, kMRWUnsentEventClearNewlyUnlockedMarks);
}

bool ChallengeManager::HandleEvent(const MRWEvent& event)
{
    // Create registers this listener before it builds the village manager, so the pointer can
    // still be null here.
    if (event.GetType() == kMRWUnsentEventClearNewlyUnlockedMarks && mpVillage != nullptr)
        mpVillage->ClearNewlyUnlockedMarks();
    return false;
}

void ChallengeManager::LoadEndlessChallenges()
{
    LifecycleLog::Record("ChallengeManager::LoadEndlessChallenges");
    if (mpEndless != nullptr)
        mpEndless->Load();
}

// Answers Failure when there is no caravan manager; otherwise the status is the one Deserialize
// gives.
SaveLoadOperationStatus ChallengeManager::LoadCaravanChallenges()
{
    LifecycleLog::Record("ChallengeManager::LoadCaravanChallenges");
    return mpCaravan != nullptr ? mpCaravan->Deserialize() : SaveLoadOperationStatus::Failure;
}

// Returning true means the record now belongs to a manager or to mvUnowned, and the caller must
// not delete it. Returning false leaves ownership with the caller and changes nothing here.
bool ChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (challenge == nullptr || challenge->miType == kRefusedType)
        return false;
    // A repeated id is refused before any manager takes the record, so the loader's delete
    // leaves no manager holding it.
    if (mmChallenges.count(challenge->miId) != 0)
    {
        // The fixed text takes 65 characters, an int at most 11 and the terminator one, 77 in all,
        // so the message is not cut.
        char text[128];
        std::snprintf(text, sizeof text, "Challenge has non-unique ID: %i! Cannot add it to challenge manager",
                      challenge->miId);
        engine::showMessageBox(text, "Error");
        return false;
    }
    // The choice is made once, when the record is added. A royal-quest record added with the gate
    // closed gets no manager and stays in mvUnowned even if the gate opens later.
    if (ChallengeManagerInterface* manager = GetManagerForCategory(challenge->miManagerType))
        manager->AddChallenge(challenge);
    else
        mvUnowned.push_back(challenge);
    // The id was checked above, so this insertion cannot meet an existing entry.
    mmChallenges.emplace(challenge->miId, challenge);
    return true;
}

// Generic and story challenges share the village manager. Null means a category without a case
// here, or royal quests with the gate closed, so callers have to test the result.
ChallengeManagerInterface* ChallengeManager::GetManagerForCategory(int category) const
{
    switch (category)
    {
    case kChallengeCategoryGeneric:
    case kChallengeCategoryStory:
        return mpVillage;
    case kChallengeCategoryEndless:
        return mpEndless;
    case kChallengeCategoryCaravan:
        return mpCaravan;
    case kChallengeCategoryRoyalQuest:
        return royal();
    default:
        return nullptr;
    }
}

void ChallengeManager::ClaimChallenge(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    switch (challenge->miManagerType)
    {
    case kChallengeCategoryCaravan:
        mpCaravan->Claim(challenge);
        break;
    case kChallengeCategoryEndless:
        mpEndless->Claim(challenge);
        break;
    // Claims outside the caravan and endless categories end here, unlike in GetManagerForCategory,
    // which answers null for a category it does not know.
    default:
        mpVillage->Claim(challenge);
        break;
    }
}

// -1 stands for a category that has no tiers, so it must not be used as a tier index.
int ChallengeManager::GetEndlessTier(int category, int village) const
{
    return category == kChallengeCategoryEndless ? mpEndless->GetEndlessTier(village) : -1;
}

int ChallengeManager::GetCompletedChallengeCount(int category, int village) const
{
    switch (category)
    {
    case kChallengeCategoryEndless:
        // Village -1 means no village is given; the endless challenges are counted per village, so
        // the answer is 0 without asking the manager.
        return village != -1 ? mpEndless->GetCompletedCount(village) : 0;
    case kChallengeCategoryGeneric:
    case kChallengeCategoryStory:
    case kChallengeCategoryAllVillage:
        return mpVillage->GetCompletedCount(category);
    default:
        return 0;
    }
}

// Unlike the completed count, this has no case for kChallengeCategoryAllVillage. For the caravan
// it counts the active list only, not every caravan challenge loaded.
int ChallengeManager::GetChallengeCount(int category, int village) const
{
    switch (category)
    {
    case kChallengeCategoryEndless:
        return village != -1 ? mpEndless->GetChallengeCount(village) : 0;
    case kChallengeCategoryGeneric:
    case kChallengeCategoryStory:
        return mpVillage->GetChallengeCount(category);
    case kChallengeCategoryCaravan:
        return mpCaravan->GetActiveCount();
    default:
        return 0;
    }
}

int ChallengeManager::GetRemainingStoryChallengeCount(int category) const
{
    return category == kChallengeCategoryStory ? mpVillage->GetRemainingStoryCount() : 0;
}

int ChallengeManager::GetGenericPoolCount() const
{
    return mpVillage->GetPoolCount();
}

// Searches the index, so it also finds records in mvUnowned, which no manager would return.
ChallengeDefinition* ChallengeManager::FindChallengeById(int id) const
{
    const auto found = mmChallenges.find(id);
    return found == mmChallenges.end() ? nullptr : found->second;
}

ChallengeDefinition* ChallengeManager::GetChallengeAt(int index, int category, int village) const
{
    switch (category)
    {
    case kChallengeCategoryEndless:
        // The category argument is a filler here: the village picks the endless list. The caravan
        // call below passes the same filler, with -1 for the village.
        return village != -1 ? mpEndless->GetChallenge(index, kChallengeCategoryAllVillage, village) : nullptr;
    case kChallengeCategoryGeneric:
    case kChallengeCategoryStory:
        return mpVillage->GetChallenge(index, category, -1);
    case kChallengeCategoryCaravan:
        return mpCaravan->GetChallenge(index, kChallengeCategoryAllVillage, -1);
    default:
        return nullptr;
    }
}

// Null means no manager answers for the category, which differs from an empty list. The caravan
// manager returns the address of its own active list, so the contents can change under a caller
// that keeps the pointer.
const std::vector<ChallengeDefinition*>* ChallengeManager::GetChallengeList(int category, int village) const
{
    const ChallengeManagerInterface* manager = GetManagerForCategory(category);
    return manager != nullptr ? manager->GetChallengeList(category, village) : nullptr;
}

bool ChallengeManager::AreAllEndlessChallengesClaimed(int category, int village) const
{
    return category == kChallengeCategoryEndless && mpEndless->AreAllClaimed(village);
}

// -1 marks an unknown id, while 0 is a known challenge without progress. For a royal quest the
// manager's figure is used while the gate is open; with it closed the record's own miProgress is
// returned.
int ChallengeManager::GetChallengeProgress(int id) const
{
    const ChallengeDefinition* challenge = FindChallengeById(id);
    if (challenge == nullptr)
        return -1;
    if (challenge->miManagerType == kChallengeCategoryRoyalQuest)
        if (const RoyalQuestsManager* quests = royal())
            return quests->GetChallengeProgress(id);
    return challenge->miProgress;
}

void ChallengeManager::SerializeVillageChallenges(rapidjson::Value& object,
                                                  rapidjson::Document::AllocatorType& allocator)
{
    mpVillage->Serialize(object, allocator);
}

SaveLoadOperationStatus ChallengeManager::DeserializeVillageChallenges(const rapidjson::Value& object)
{
    return mpVillage->Deserialize(object);
}

void ChallengeManager::SetCurrentVillage(VillageDefinition* village)
{
    mpVillage->SetVillage(village);
}

std::vector<int> ChallengeManager::GetClaimableGenericChallengeIds() const
{
    return mpVillage->GetClaimableGenericIds();
}

// The village matters for endless challenges only. Categories other than generic and endless are
// ignored, story included.
void ChallengeManager::ValidateChallenges(int category, int village)
{
    if (category == kChallengeCategoryGeneric)
        mpVillage->Validate();
    else if (category == kChallengeCategoryEndless)
        mpEndless->Validate(village);
}

bool ChallengeManager::AreAllCaravanChallengesCompleted() const
{
    return mpCaravan != nullptr && mpCaravan->AreAllChallengesCompleted();
}

CaravanDefinition* ChallengeManager::GetActiveCaravanDefinition() const
{
    return mpCaravan != nullptr ? mpCaravan->GetActiveCaravanDefinition() : nullptr;
}

// Looks for challenges that would give away a piece the player now has and records their ids in
// the profile. With puzzleId 42, a reward pair (3, 42) matches, while (3, 41) and (2, 42) do not.
void ChallengeManager::MarkChallengesOfUnlockedPuzzle(int puzzleId)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    for (const auto& entry : mmChallenges)
        for (const auto& reward : entry.second->mvRewards)
            if (reward.first == kPuzzleRewardKind && reward.second == puzzleId)
            {
                profile->AddOneTimeChallengeToSkip(entry.first);
                // Leaves the reward loop only: one match is enough for this challenge, and the
                // next challenge is still examined.
                break;
            }
}

// The marks are written before validation, so the managers validate against a profile that already
// holds them. Endless challenges are validated for the current village only.
void ChallengeManager::OnPuzzleUnlocked(int puzzleId)
{
    MarkChallengesOfUnlockedPuzzle(puzzleId);
    mpVillage->Validate();
    if (const Profile* profile = Profile::GetInstance())
        mpEndless->Validate(profile->CurrentVillage);
}

// Walks the index once per unlocked piece, so the challenges must have been added before this
// call; later ones get no mark from it. Unlike OnPuzzleUnlocked, it does not validate afterwards.
void ChallengeManager::SkipChallengesOfUnlockedPuzzles()
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    for (int puzzleId : profile->UnlockedPuzzles)
        MarkChallengesOfUnlockedPuzzle(puzzleId);
}

// ---- Royal quests ----

bool ChallengeManager::IsRoyalGateOpen() const
{
    // Both switches must be on: royal quests enabled with the server features disabled still
    // counts as closed. Nothing is cached, so a changed switch takes effect at the next call.
    const Config* config = Config::GetInstance();
    return config != nullptr && config->mbRoyalQuestsEnabled && config->mbServerEnabled && mpRoyalQuests != nullptr;
}

// The forwarders below use this instead of mpRoyalQuests, which is set even when the gate is
// closed.
RoyalQuestsManager* ChallengeManager::royal() const
{
    return IsRoyalGateOpen() ? mpRoyalQuests : nullptr;
}

int ChallengeManager::SaveRoyalQuests()
{
    return royal() != nullptr ? royal()->Save() : 0;
}

int ChallengeManager::LoadRoyalQuests()
{
    LifecycleLog::Record("ChallengeManager::LoadRoyalQuests");
    return royal() != nullptr ? royal()->Load() : 0;
}

RoyalQuestDefinition* ChallengeManager::GetActiveRoyalQuestDefinition() const
{
    return royal() != nullptr ? royal()->GetFirstOpenQuestDefinition() : nullptr;
}

RoyalQuestProgress* ChallengeManager::GetFirstOpenQuest() const
{
    return royal() != nullptr ? royal()->GetFirstOpenQuest() : nullptr;
}

int ChallengeManager::GetRoyalQuestUserProgress() const
{
    return royal() != nullptr ? royal()->GetUserProgress() : 0;
}

std::string ChallengeManager::GetRoyalQuestsUserID() const
{
    return royal() != nullptr ? royal()->GetUserID() : std::string();
}

RoyalQuestProgress* ChallengeManager::FindQuestProgress(std::string userId) const
{
    return royal() != nullptr ? royal()->FindQuestProgress(userId) : nullptr;
}

void ChallengeManager::OnQuestStarted(std::string userId, const ServerQuestData* quest)
{
    if (RoyalQuestsManager* quests = royal())
        quests->OnQuestStarted(userId, quest);
}

void ChallengeManager::OnQuestJoined(std::string userId, const ServerQuestData* quest)
{
    if (RoyalQuestsManager* quests = royal())
        quests->OnQuestJoined(userId, quest);
}

void ChallengeManager::OnQuestRewardCollected(std::string userId, const ServerQuestData* quest)
{
    if (RoyalQuestsManager* quests = royal())
        quests->OnQuestRewardCollected(userId, quest);
}

void ChallengeManager::OnQuestAbandoned(std::string userId, const ServerQuestData* quest)
{
    if (RoyalQuestsManager* quests = royal())
        quests->OnQuestAbandoned(userId, quest);
}

void ChallengeManager::MarkRoyalQuestSeen(std::string questId)
{
    if (RoyalQuestsManager* quests = royal())
        quests->MarkQuestSeen(questId);
}

void ChallengeManager::MarkQuestStillListed(std::string questId)
{
    if (RoyalQuestsManager* quests = royal())
        quests->MarkQuestStillListed(questId);
}

void ChallengeManager::MarkQuestSeenOnTheList(std::string questId)
{
    if (RoyalQuestsManager* quests = royal())
        quests->MarkQuestSeenOnTheList(questId);
}

void ChallengeManager::PruneSeenQuests()
{
    if (RoyalQuestsManager* quests = royal())
        quests->PruneSeenQuests();
}

std::vector<RoyalQuestDefinition*> ChallengeManager::GetRolledQuestDefinitions() const
{
    return royal() != nullptr ? royal()->GetRolledQuestDefinitions() : std::vector<RoyalQuestDefinition*>{};
}

void ChallengeManager::RerollQuestsToBeStarted(int count)
{
    if (RoyalQuestsManager* quests = royal())
        quests->RerollQuestsToBeStarted(count);
}

void ChallengeManager::RefreshRoyalQuests()
{
    if (RoyalQuestsManager* quests = royal())
        quests->RefreshRoyalQuests();
}

// Gives null, not an empty list, with the gate closed, so callers must test the pointer before
// iterating.
const std::vector<ServerQuestData>* ChallengeManager::GetVisibleQuests() const
{
    return royal() != nullptr ? royal()->GetVisibleQuests() : nullptr;
}

const ServerQuestData* ChallengeManager::GetRandomQuestAlmostFinished() const
{
    return royal() != nullptr ? royal()->GetRandomQuestAlmostFinished() : nullptr;
}

const ServerQuestData* ChallengeManager::GetRandomQuestOneSpotLeft() const
{
    return royal() != nullptr ? royal()->GetRandomQuestOneSpotLeft() : nullptr;
}

const ServerQuestData* ChallengeManager::GetRandomQuestNotSeenOnTheList() const
{
    return royal() != nullptr ? royal()->GetRandomQuestNotSeenOnTheList() : nullptr;
}

void ChallengeManager::AddQuestJoinedToday()
{
    if (RoyalQuestsManager* quests = royal())
        quests->AddQuestJoinedToday();
}

bool ChallengeManager::CanJoinMoreQuestsToday() const
{
    return royal() != nullptr && royal()->CanJoinMoreQuestsToday();
}

int ChallengeManager::GetMaxQuestsJoinedDaily() const
{
    return royal() != nullptr ? royal()->GetMaxQuestsJoinedDaily() : 0;
}

int ChallengeManager::GetQuestsJoinedDailyCount() const
{
    return royal() != nullptr ? royal()->GetQuestsJoinedDailyCount() : 0;
}

// With a limit of 5 and 3 joined the answer is 2; with 7 joined the difference of -2 is raised to
// 0.
int ChallengeManager::GetQuestsLeftToday() const
{
    return royal() != nullptr ? std::max(0, GetMaxQuestsJoinedDaily() - GetQuestsJoinedDailyCount()) : 0;
}

int ChallengeManager::GetBuyMoreQuestsCost() const
{
    return royal() != nullptr ? royal()->GetBuyMoreQuestsCost() : 0;
}

bool ChallengeManager::BuyMoreQuestsPerDay()
{
    return royal() != nullptr && royal()->BuyMoreQuestsPerDay();
}

// The gate is tested first, so a closed gate answers false and is not mistaken for an extension
// still on offer. The cost plays no part in this answer.
bool ChallengeManager::CanBuyMoreQuestsPerDay() const
{
    return royal() != nullptr && !royal()->IsBoughtMoreQuestsPerDay();
}

std::uint64_t ChallengeManager::GetNextRefreshTime() const
{
    return royal() != nullptr ? royal()->GetNextRefreshTime() : 0;
}
