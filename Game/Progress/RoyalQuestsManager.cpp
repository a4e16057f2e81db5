/*
 * Keeps the player's royal quests in step with the server and chooses which quests to offer. Local
 * records hold what the player did; copies of the own and friends' quests hold what the server
 * last said. RefreshRoyalQuests merges the two into the visible list, sends the server what it has
 * missed and sorts the result, so the random picks need it to have run first. Game events add
 * progress, close records when the board is left and change the set of offerable quests. A cache
 * entry stores records, rolled and used ids and the daily allowance.
 */
#include "Progress/RoyalQuestsManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/RoyalQuestServer.h"
#include "Online/ServerJson.h"
#include "Progress/ChallengeEventPayload.h"
#include "Progress/RoyalQuestProgress.h"
#include "Progress/RoyalQuestSelection.h"
#include "Rules/PuzzlesCollectedData.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using Json = rapidjson::Value;
using namespace challengepayload;

constexpr std::uint64_t kSecondsPerDay = 86400;
// The one challenge type whose progress comes from collected pieces.
constexpr int kCollectPiecesType = 2;

// Shared by all instances and not deleted here. It stays null until SetServer is called, so its
// users test it.
RoyalQuestServer* sServer = nullptr;

// Conditions for PickRandom, which first drops quests that are over or cannot be joined.
enum Filter
{
    kAlmostFinished,
    kOneSpotLeft,
    kNotSeenOnTheList,
};


RoyalQuestDefinition* definitionOf(const ServerQuestData& quest)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetRoyalQuestDefinition(quest.QuestDefinitionID) : nullptr;
}

// Null if the definition is unknown or no challenge has been attached to it by AddChallenge.
const ChallengeDefinition* challengeOf(const ServerQuestData& quest)
{
    const RoyalQuestDefinition* definition = definitionOf(quest);
    return definition != nullptr ? definition->mpChallenge : nullptr;
}

// State 2 with the participants' total at the challenge's objective.
bool goalReached(const ServerQuestData& quest)
{
    const ChallengeDefinition* challenge = challengeOf(quest);
    return quest.QuestState == 2 && challenge != nullptr && quest.GetTotalProgress() >= challenge->miTargetAmount;
}

std::string ownerOf(const ServerQuestData& quest, bool* hasOwner = nullptr)
{
    return quest.GetOwnerUserID(hasOwner);
}

// Swaps each place, from the last down to the second, with a random one at or before it. Lists of
// no or one item are left alone.
template <typename T>
void shuffle(std::vector<T>& items)
{
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<std::size_t>(std::rand()) % i]);
}

// Keeps the list sorted and free of duplicates, as the binary search in RerollQuestsToBeStarted
// needs: {2, 5} with 3 becomes {2, 3, 5}, and adding 3 again changes nothing.
void insertSorted(std::vector<int>& list, int id)
{
    const auto at = std::lower_bound(list.begin(), list.end(), id);
    if (at == list.end() || *at != id)
        list.insert(at, id);
}

} // namespace

const char* const RoyalQuestsManager::kSaveName = "royalQuests.mrw";

void RoyalQuestsManager::SetServer(RoyalQuestServer* server)
{
    sServer = server;
}

RoyalQuestServer* RoyalQuestsManager::GetServer()
{
    return sServer;
}

// Orders by id instead of address, so the order is the same in every run. Both pointers must be
// non-null.
bool RoyalQuestsManager::ById::operator()(const RoyalQuestDefinition* a, const RoyalQuestDefinition* b) const
{
    return a->miId < b->miId;
}

RoyalQuestsManager::RoyalQuestsManager(ChallengeManager* owner) : mpOwner(owner) {}

RoyalQuestsManager::~RoyalQuestsManager()
{
    // The timer was scheduled by ResetQuestsJoinedDailyIfPossible and must not outlast the
    // manager.
    if (TimeManager* time = TimeManager::GetInstance())
        time->CancelNonPersistentAction(kDailyResetActionTag);
    RoyalQuestSelection::Destroy();
    // The quests' definitions outlive the challenges handed here, which go with this manager: a
    // definition left pointing at one would be read after it is freed.
    if (const Config* config = Config::GetInstance())
        for (ChallengeDefinition* challenge : mHanded.All())
        {
            RoyalQuestDefinition* quest = config->GetRoyalQuestDefinitionOfSet(challenge->miTier);
            // Cleared only if the definition still points at this very challenge, as another of
            // the same tier may have replaced it.
            if (quest != nullptr && quest->mpChallenge == challenge)
                quest->mpChallenge = nullptr;
        }
}

// Both switches must be on. A true result also proves that the configuration exists, which OnEvent
// relies on.
bool RoyalQuestsManager::Enabled()
{
    const Config* config = Config::GetInstance();
    return config != nullptr && config->mbRoyalQuestsEnabled && config->mbServerEnabled;
}

void RoyalQuestsManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    // Recorded before any check, so the destructor also sees challenges that find no quest
    // definition.
    mHanded.Add(challenge);
    const Config* config = Config::GetInstance();
    RoyalQuestDefinition* quest = config == nullptr ? nullptr : config->GetRoyalQuestDefinitionOfSet(challenge->miTier);
    if (quest == nullptr)
    {
        const std::string message = "Challenge " + std::to_string(challenge->miId) +
                                    " is declared as Royal but no appropriate RoyalQuestDefinition exists";
        engine::showMessageBox(message.c_str(), "Config error");
        return;
    }
    // Must be read before the pointer is overwritten. With a repeated tier the definition takes
    // the later challenge, and the list below gets no second entry.
    const bool taken = quest->mpChallenge != nullptr;
    if (taken)
    {
        const std::string message = "Challenge tier for Royal Challenge Definition " + std::to_string(challenge->miId) +
                                    " is not unique! (design error)";
        engine::showMessageBox(message.c_str(), "Config error");
    }
    quest->mpChallenge = challenge;
    if (!taken)
        mvRoyalChallenges.push_back(challenge);
}

ChallengeDefinition* RoyalQuestsManager::GetChallengeById(int id) const
{
    for (ChallengeDefinition* challenge : mvRoyalChallenges)
        if (challenge->miId == id)
            return challenge;
    return nullptr;
}

ChallengeDefinition* RoyalQuestsManager::GetChallenge(int index, int /*category*/, int /*village*/) const
{
    // The index is a position in the order of adding; category and village play no part. An index
    // outside the list gives null.
    if (index < 0 || index >= static_cast<int>(mvRoyalChallenges.size()))
        return nullptr;
    return mvRoyalChallenges[static_cast<std::size_t>(index)];
}

int RoyalQuestsManager::GetMaxQuestsJoinedDaily() const
{
    const Config* config = Config::GetInstance();
    return config == nullptr ? 0 : config->GetRoyalQuestValue1();
}

int RoyalQuestsManager::GetBuyMoreQuestsCost() const
{
    const Config* config = Config::GetInstance();
    return config == nullptr ? 0 : config->GetRoyalQuestValue2();
}

std::string RoyalQuestsManager::GetUserID() const
{
    const std::string server = sServer != nullptr ? sServer->GetUserID() : std::string();
    // The server's id wins. Without one, the id under which the player last started or joined a
    // quest is used, so records can still be matched offline.
    return server.empty() ? msLastPlayingUserID : server;
}

// A strict ordering for the sort of the visible list. The tests run from most to least important;
// the first on which the quests differ decides, and the one that passes it comes first. The
// player's own quest therefore precedes a friend's finished one, and the quest id settles what is
// left.
bool RoyalQuestsManager::CompareQuests(const ServerQuestData& a, const ServerQuestData& b) const
{
    const std::string user = GetUserID();
    bool aOwned = false;
    bool bOwned = false;
    const std::string aOwner = a.GetOwnerUserID(&aOwned);
    const std::string bOwner = b.GetOwnerUserID(&bOwned);
    // Quests without an owner are all equivalent, and come first.
    if (!aOwned || !bOwned)
        return !aOwned && bOwned;
    const bool tests[][2] = {
        {aOwner == user, bOwner == user},
        {aOwner.empty(), bOwner.empty()},
        {a.IsGoalReached(), b.IsGoalReached()},
        {a.IsOver(), b.IsOver()},
        {a.CanJoin(user), b.CanJoin(user)},
    };
    for (const auto& test : tests)
        if (test[0] != test[1])
            return test[0];
    // std::string compares bytes as unsigned char.
    return a.QuestID < b.QuestID;
}

bool RoyalQuestsManager::IsOfferable(const RoyalQuestDefinition* definition) const
{
    // The cast only matches the set's key type; the definition is not changed.
    return definition != nullptr && mOfferable.count(const_cast<RoyalQuestDefinition*>(definition)) != 0;
}

// ---- The player's quests ----

RoyalQuestProgress* RoyalQuestsManager::FindQuestProgress(const std::string& ownerId) const
{
    for (const auto& record : mvProgress)
    {
        bool hasOwner = false;
        const std::string owner = ownerOf(record->GetQuest(), &hasOwner);
        // A quest without an owner matches nobody, even when ownerId is empty.
        if (hasOwner && owner == ownerId)
            return record.get();
    }
    return nullptr;
}

// Removes each record with the same owner, so that adding one afterwards leaves a single record
// per owner. Ownerless quests match each other. The quest passed in must not belong to a record in
// mvProgress, as the callers go on reading it after the removal.
void RoyalQuestsManager::DropRecordOwnedLike(const ServerQuestData& quest)
{
    bool hasOwner = false;
    const std::string owner = ownerOf(quest, &hasOwner);
    mvProgress.erase(std::remove_if(mvProgress.begin(), mvProgress.end(),
                                    [&](const std::unique_ptr<RoyalQuestProgress>& record) {
                                        bool recordHasOwner = false;
                                        const std::string recordOwner = ownerOf(record->GetQuest(), &recordHasOwner);
                                        return recordHasOwner == hasOwner && recordOwner == owner;
                                    }),
                     mvProgress.end());
}

void RoyalQuestsManager::AddRecord(const std::string& userId, const ServerQuestData& quest, bool finishedPlaying)
{
    mvProgress.push_back(std::make_unique<RoyalQuestProgress>(userId, quest, finishedPlaying));
}

// Derives the active challenges from the records, so it has to run after records are added or
// dropped. Finished records and quests in state 2 or above are left out.
void RoyalQuestsManager::RebuildActiveChallenges()
{
    mvActiveChallenges.clear();
    for (const auto& record : mvProgress)
    {
        if (record->HasFinishedPlaying || record->GetQuest().QuestState >= 2)
            continue;
        const RoyalQuestDefinition* definition = record->GetDefinition();
        if (definition != nullptr && definition->mpChallenge != nullptr)
            mvActiveChallenges.push_back(definition->mpChallenge);
    }
}

void RoyalQuestsManager::OnQuestStarted(const std::string& userId, const ServerQuestData* quest)
{
    if (quest == nullptr || !Enabled())
        return;
    // Marks the quest as used, so the next roll prefers others.
    insertSorted(mvUsedQuestsIDs, quest->QuestDefinitionID);
    DropRecordOwnedLike(*quest);
    msLastPlayingUserID = userId;
    // Until the server answers again, an empty own quest must not be read as proof that the new
    // one is gone; RefreshRoyalQuests tests this flag for that.
    mbOwnQuestReceived = false;
    mpOwnServerQuest = std::make_unique<ServerQuestData>(*quest);
    // The server's cached copy is older than the quest just started.
    if (sServer != nullptr)
        sServer->ForgetOwnQuest();
    AddRecord(userId, *quest, false);
    RebuildActiveChallenges();
}

void RoyalQuestsManager::OnQuestJoined(const std::string& userId, const ServerQuestData* quest)
{
    if (quest == nullptr || !Enabled())
        return;
    // Unlike a started quest, a joined one belongs to somebody else: it is not marked as used and
    // the own quest stays as it is.
    DropRecordOwnedLike(*quest);
    msLastPlayingUserID = userId;
    AddRecord(userId, *quest, false);
    RebuildActiveChallenges();
}

void RoyalQuestsManager::OnQuestRewardCollected(const std::string& userId, const ServerQuestData* quest)
{
    if (quest == nullptr || !Enabled())
        return;
    DropRecordOwnedLike(*quest);
    ServerQuestData collected = *quest;
    // Set on a copy, as the argument is const. If the server does not know of the collection yet,
    // RefreshRoyalQuests finds this mark and sends it.
    collected.SetParticipantRewardCollected(userId, true);
    AddRecord(userId, collected, true);
    RebuildActiveChallenges();
    postEvent("RoyalQuestFinished", kMRWEventRoyalQuestFinished,
         new ActionIntIntData(quest->QuestDefinitionID, goalReached(*quest) ? 1 : 0));
}

void RoyalQuestsManager::OnQuestAbandoned(const std::string& userId, const ServerQuestData* quest)
{
    if (quest == nullptr || !Enabled())
        return;
    DropRecordOwnedLike(*quest);
    ServerQuestData abandoned = *quest;
    // State 3 marks the quest as abandoned. While the server still has it in state 1, the next
    // RefreshRoyalQuests asks for the abandonment unless that is already queued.
    abandoned.QuestState = 3;
    AddRecord(userId, abandoned, true);
    RebuildActiveChallenges();
}

RoyalQuestProgress* RoyalQuestsManager::GetFirstOpenQuest() const
{
    // Records whose definition the configuration no longer knows are passed over, so the caller
    // can rely on GetDefinition.
    for (const auto& record : mvProgress)
        if (!record->HasFinishedPlaying && record->GetDefinition() != nullptr)
            return record.get();
    return nullptr;
}

RoyalQuestDefinition* RoyalQuestsManager::GetFirstOpenQuestDefinition() const
{
    const RoyalQuestProgress* record = GetFirstOpenQuest();
    return record != nullptr ? record->GetDefinition() : nullptr;
}

// The player's own share in the first unfinished record that lists them, not the quest's total.
int RoyalQuestsManager::GetUserProgress() const
{
    const std::string user = GetUserID();
    for (const auto& record : mvProgress)
        if (!record->HasFinishedPlaying)
            if (const ServerQuestParticipantData* me = record->GetQuest().FindParticipant(user))
                return me->QuestProgress;
    return 0;
}

// The total of all participants, or -1 if no quest has this challenge, which differs from a quest
// at 0. The player's unfinished records come first because they may hold progress the server
// lacks; then the own quest and the friends' quests are tried.
int RoyalQuestsManager::GetChallengeProgress(int challengeId) const
{
    const auto matches = [challengeId](const ServerQuestData& quest) {
        const ChallengeDefinition* challenge = challengeOf(quest);
        return challenge != nullptr && challenge->miId == challengeId;
    };
    for (const auto& record : mvProgress)
        if (!record->HasFinishedPlaying && matches(record->GetQuest()))
            return record->GetQuest().GetTotalProgress();
    if (sServer == nullptr)
        return -1;
    if (const ServerQuestData* own = sServer->GetOwnQuest())
        if (matches(*own))
            return own->GetTotalProgress();
    for (const ServerQuestData& quest : sServer->GetFriendsQuests())
        if (matches(quest))
            return quest.GetTotalProgress();
    return -1;
}

void RoyalQuestsManager::PruneSeenQuests()
{
    // Keeps only the seen ids that are still listed. The iterator moves by next or by the result
    // of erase, since erasing invalidates the old one. The helper set is emptied for the next
    // round, so pruning without filling it first forgets every seen id.
    for (auto it = mSeenQuestsNotifications.begin(); it != mSeenQuestsNotifications.end();)
        it = mStillListed.count(*it) != 0 ? std::next(it) : mSeenQuestsNotifications.erase(it);
    mStillListed.clear();
}

// ---- Events ----

void RoyalQuestsManager::RegisterManagerEvents()
{
    for (int type : {kMRWEventChangeChallangeTier, kMRWEventPuzzlesCollected, kMRWEventPuzzleBoardExited,
                     kMRWEventUserRoyalQuestRefreshed, kMRWEventFriendsRoyalQuestsRefreshed,
                     kMRWEventEnableRoyalQuestsByLevel, kMRWEventServerTimeRefreshed})
        registerForEvent(this, type);
}

bool RoyalQuestsManager::OnEvent(const MRWEvent& event)
{
    // Past this point the configuration exists, so the cases use it without a test.
    if (!Enabled())
        return false;
    const Config* config = Config::GetInstance();
    switch (event.GetType())
    {
    case kMRWEventChangeChallangeTier:
        // This event only adds to the offerable set: a second value of zero does nothing, and a
        // withheld quest is not added.
        if (const auto* tier = value<std::pair<float, float>>(event))
            if (tier->second != 0.0f)
                if (RoyalQuestDefinition* quest = config->GetRoyalQuestDefinitionOfSet(static_cast<int>(tier->first)))
                    if (!quest->mbWithheld)
                        mOfferable.insert(quest);
        break;
    case kMRWEventEnableRoyalQuestsByLevel:
    {
        int level = 0;
        bool enable = false;
        // The event comes with either of two payloads, level and flag or level and number, where
        // any number but 0 enables. Other payloads are ignored.
        if (const auto* flagged = as<ActionIntBoolData>(event))
        {
            level = flagged->miValue;
            enable = flagged->mbFlag;
        }
        else if (const auto* pair = as<ActionIntIntData>(event))
        {
            level = pair->miFirst;
            enable = pair->miSecond != 0;
        }
        else
            break;
        for (RoyalQuestDefinition* quest : config->GetRoyalQuestsOfGroup(level))
        {
            // A withheld quest goes to the other branch even when enabling, so it is taken out if
            // it was in the set.
            if (enable && !quest->mbWithheld)
                mOfferable.insert(quest);
            else
                mOfferable.erase(quest);
        }
        break;
    }
    case kMRWEventPuzzlesCollected:
        OnPuzzlesCollected(event);
        break;
    case kMRWEventPuzzleBoardExited:
        OnBoardExited();
        break;
    case kMRWEventUserRoyalQuestRefreshed:
    {
        const bool* success = value<bool>(event);
        // A missing or wrong payload counts as a failed refresh.
        OnOwnQuestRefreshed(success != nullptr && *success);
        break;
    }
    case kMRWEventFriendsRoyalQuestsRefreshed:
    {
        const bool* success = value<bool>(event);
        OnFriendsQuestsRefreshed(success != nullptr && *success);
        break;
    }
    case kMRWEventServerTimeRefreshed:
        ResetQuestsJoinedDailyIfPossible();
        break;
    default:
        break;
    }
    return false;
}

void RoyalQuestsManager::OnPuzzlesCollected(const MRWEvent& event)
{
    const auto* collected = as<PuzzlesCollectedData>(event);
    if (collected == nullptr || collected->mbSecondFlag || collected->mvPuzzles.empty())
        return;
    for (const auto& record : mvProgress)
    {
        if (record->HasFinishedPlaying)
            continue;
        const RoyalQuestDefinition* definition = record->GetDefinition();
        const ChallengeDefinition* challenge = definition != nullptr ? definition->mpChallenge : nullptr;
        if (challenge == nullptr || challenge->miType != kCollectPiecesType)
            continue;
        // A target of -1 accepts any piece. For target 7, the pieces 7, 7 and 9 add 2; with -1
        // they add 3. The same piece counts for each open record whose challenge accepts it.
        for (const BoardPiece* piece : collected->mvPuzzles)
            if (piece != nullptr && (challenge->miTargetId == -1 || challenge->miTargetId == piece->GetPuzzleId()))
                record->AddProgress(1);
    }
}

void RoyalQuestsManager::OnBoardExited()
{
    const std::string user = GetUserID();
    for (const auto& record : mvProgress)
    {
        if (record->HasFinishedPlaying)
            continue;
        // Leaving the board closes every open record, so pieces collected later no longer count
        // for them.
        record->HasFinishedPlaying = true;
        ServerQuestData& quest = record->GetQuest();
        quest.SetParticipantProgressUpdated(user, true);
        // The state is worked out from the player's final progress, so the participant must be
        // marked as updated first.
        quest.UpdateStateFromProgress();
        if (const ServerQuestParticipantData* me = quest.FindParticipant(user))
            if (sServer != nullptr)
            {
                // The server refuses a participant's progress past the goal; the goal is all of it.
                std::int32_t goal = 0;
                // With a goal of 50 and progress of 63, 50 is sent while the local record keeps
                // 63. Without a goal, or with a negative one, the progress goes out as it is.
                const bool capped = quest.GetGoal(&goal) && goal >= 0;
                sServer->UpdateQuestProgress(user, quest.QuestID, capped ? std::min(me->QuestProgress, goal)
                                                                         : me->QuestProgress);
            }
    }
}

void RoyalQuestsManager::Synchronise(ServerQuestData& quest)
{
    // Taken before the update, so that only a quest newly reaching state 2 is reported. One that
    // was already in 2 or 3 is not sent again.
    const int before = quest.QuestState;
    quest.UpdateStateFromProgress();
    if (before == 2 || before == 3)
        return;
    if (quest.QuestState == 2 && sServer != nullptr)
        sServer->FinishQuest(GetUserID(), quest.QuestID);
}

void RoyalQuestsManager::PostFinishNoticeWhenDue(const ServerQuestData& quest)
{
    // A notice is due only to a participant who has not collected the reward, for a quest that is
    // over and not yet marked as seen. This method does not mark it, so each refresh may post
    // again until that happens.
    const ServerQuestParticipantData* me = quest.FindParticipant(GetUserID());
    if (me == nullptr || me->RewardCollected || mSeenQuestsNotifications.count(quest.QuestID) != 0 || !quest.IsOver())
        return;
    postEvent("FriendFinishedRoyalQuest", kMRWEventFriendFinishedRoyalQuest,
         new ActionIntStringData(goalReached(quest) ? 1 : 0, quest.QuestID));
}

void RoyalQuestsManager::OnOwnQuestRefreshed(bool success)
{
    if (success)
    {
        mbOwnQuestReceived = false;
        const ServerQuestData* cached = sServer != nullptr ? sServer->GetOwnQuest() : nullptr;
        // A success without a cached quest means the player has none, so the old copy is dropped.
        // A failure skips this block and keeps the copy.
        mpOwnServerQuest = cached != nullptr ? std::make_unique<ServerQuestData>(*cached) : nullptr;
        if (mpOwnServerQuest != nullptr)
        {
            Synchronise(*mpOwnServerQuest);
            PostFinishNoticeWhenDue(*mpOwnServerQuest);
        }
    }
    // Set last, so the flag is true only once the answer has been taken over. Together with an
    // empty own quest it tells RefreshRoyalQuests that the server really has none.
    mbOwnQuestReceived = success;
}

void RoyalQuestsManager::OnFriendsQuestsRefreshed(bool success)
{
    if (!success)
        return;
    // A copy, so the state changes made below do not reach the server's cache. After a failed
    // refresh the former list stays in use.
    mvFriendsQuests = sServer != nullptr ? sServer->GetFriendsQuests() : std::vector<ServerQuestData>{};
    for (ServerQuestData& quest : mvFriendsQuests)
    {
        Synchronise(quest);
        PostFinishNoticeWhenDue(quest);
    }
}

// ---- Offering ----

std::vector<RoyalQuestDefinition*> RoyalQuestsManager::GetRolledQuestDefinitions() const
{
    std::vector<RoyalQuestDefinition*> definitions;
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return definitions;
    // Ids the configuration does not know are left out, so the result can be shorter than the
    // roll.
    for (int id : mvRolledQuestsToBeStarted)
        if (RoyalQuestDefinition* definition = config->GetRoyalQuestDefinition(id))
            definitions.push_back(definition);
    return definitions;
}

// Rolls up to count offerable quests, spread over the levels. Quests not used before are
// preferred; when they run short, used ones fill the gap and the used list starts afresh.
void RoyalQuestsManager::RerollQuestsToBeStarted(int count)
{
    mvRolledQuestsToBeStarted.clear();
    // A negative count is treated as zero before the conversion to unsigned, which would otherwise
    // make it huge.
    std::size_t wanted = static_cast<std::size_t>(std::max(0, count));
    wanted = std::min(wanted, mOfferable.size());
    // One bucket per level, in the order the levels first appear.
    std::vector<std::pair<int, std::vector<int>>> buckets;
    // Finds the level's bucket or appends an empty one. The reference holds only until the next
    // call, because growing the outer vector may move the buckets.
    const auto bucketOf = [&buckets](int level) -> std::vector<int>& {
        for (auto& bucket : buckets)
            if (bucket.first == level)
                return bucket.second;
        buckets.emplace_back(level, std::vector<int>{});
        return buckets.back().second;
    };
    std::size_t fresh = 0;
    for (const RoyalQuestDefinition* definition : mOfferable)
    {
        std::vector<int>& bucket = bucketOf(definition->miGroupKey);
        // Relies on the used list being sorted, which insertSorted ensures on starting a quest and
        // on reading the cache.
        if (!std::binary_search(mvUsedQuestsIDs.begin(), mvUsedQuestsIDs.end(), definition->miId))
        {
            bucket.push_back(definition->miId);
            ++fresh;
        }
    }
    for (auto& bucket : buckets)
        shuffle(bucket.second);
    if (wanted > fresh)
    {
        // With 5 wanted and 3 fresh, 2 are missing and are drawn at random from the used ids. If
        // only 1 of those is still offerable, wanted drops to 4.
        const std::size_t missing = wanted - fresh;
        std::size_t added = 0;
        // This breaks the sorted order, which is harmless only because the list is emptied once
        // the gap is filled.
        shuffle(mvUsedQuestsIDs);
        const Config* config = Config::GetInstance();
        for (int id : mvUsedQuestsIDs)
        {
            if (added == missing)
                break;
            RoyalQuestDefinition* definition = config != nullptr ? config->GetRoyalQuestDefinition(id) : nullptr;
            if (definition == nullptr || !IsOfferable(definition))
                continue;
            // Goes behind the fresh ids, which were shuffled earlier, so within a level the fresh
            // ones are taken first.
            bucketOf(definition->miGroupKey).push_back(id);
            ++added;
        }
        wanted -= missing - added;
        mvUsedQuestsIDs.clear();
    }
    // Decides at random which levels are served first when there are fewer places than levels.
    shuffle(buckets);
    std::vector<std::size_t> taken(buckets.size(), 0);
    // Takes one quest from each level in turn. Buckets {a, b, c} and {d} with 3 wanted give a, d,
    // b. A round that takes nothing ends the loop, so it cannot run forever.
    while (mvRolledQuestsToBeStarted.size() < wanted)
    {
        bool any = false;
        for (std::size_t i = 0; i < buckets.size() && mvRolledQuestsToBeStarted.size() < wanted; ++i)
            if (taken[i] < buckets[i].second.size())
            {
                mvRolledQuestsToBeStarted.push_back(buckets[i].second[taken[i]++]);
                any = true;
            }
        if (!any)
            break;
    }
}

// ---- Daily allowance ----

bool RoyalQuestsManager::BuyMoreQuestsPerDay()
{
    // The extra allowance can be had once until the daily reset clears this flag. No price is
    // taken here.
    if (mbBoughtMoreQuestsPerDay)
        return false;
    miQuestsJoinedDailyCount = 0;
    mbBoughtMoreQuestsPerDay = true;
    postEvent("kMRWEventResetedQuestsJoinedDaily", kMRWEventResetedQuestsJoinedDaily);
    return true;
}

// Starts a new daily allowance if the stored time has passed, then sets a timer for the next one.
// It runs on each refresh of the server time, which is also how the timer leads back here.
void RoyalQuestsManager::ResetQuestsJoinedDailyIfPossible()
{
    if (!Enabled() || sServer == nullptr)
        return;
    const std::uint64_t now = sServer->GetServerTime(true);
    // The next reset is built from midnight of the current day: the integer division drops the
    // time of day before the reset second is added.
    if (muNextRefreshTime < now)
    {
        miQuestsJoinedDailyCount = 0;
        mbBoughtMoreQuestsPerDay = false;
        // A reset after 22:00 waits for 22:00 of the next day, not one already past.
        muNextRefreshTime = now / kSecondsPerDay * kSecondsPerDay + kDailyResetSecond;
        if (muNextRefreshTime <= now)
            muNextRefreshTime += kSecondsPerDay;
        postEvent("kMRWEventResetedQuestsJoinedDaily", kMRWEventResetedQuestsJoinedDaily);
    }
    if (now < muNextRefreshTime)
    {
        // Cannot wrap round, as the condition above ensures that now is the smaller value.
        const std::uint64_t wait = muNextRefreshTime - now;
        engine::log("RoyalQuestsManager::ResetQuestsJoinedDailyIfPossible Scheduling timer for %i seconds",
                    static_cast<int>(std::min<std::uint64_t>(wait, 0x7fffffff)));
        // The timer does not reset anything itself. It asks for the server's time, and the event
        // that follows decides whether the reset is due.
        if (TimeManager* time = TimeManager::GetInstance())
            time->ScheduleNonPersistentAction(kDailyResetActionTag, static_cast<float>(wait), [] {
                if (sServer != nullptr)
                    sServer->RefreshServerTime();
            });
    }
}

// ---- The visible list ----

void RoyalQuestsManager::Synchronise(const ServerQuestData& server, const ServerQuestData& merged)
{
    // Sends the server whatever the merged quest has and its own version lacks: a finish, an
    // abandonment or a collected reward. Each is skipped while the same request is queued, so
    // repeated refreshes do not send it twice. A quest without an id cannot be addressed.
    if (sServer == nullptr || merged.QuestID.empty())
        return;
    const std::string user = GetUserID();
    if (merged.QuestState == 2 && server.QuestState == 1 && !sServer->IsFinishQueued(user, merged.QuestID))
        sServer->FinishQuest(user, merged.QuestID);
    if (merged.QuestState == 3 && server.QuestState == 1 && !sServer->IsAbandonQueued(user, merged.QuestID))
        sServer->AbandonQuest(user, merged.QuestID);
    const ServerQuestParticipantData* mine = merged.FindParticipant(user);
    const ServerQuestParticipantData* theirs = server.FindParticipant(user);
    // If the server does not list the player at all, the reward counts as not collected there.
    if (mine != nullptr && mine->RewardCollected && (theirs == nullptr || !theirs->RewardCollected) &&
        !sServer->IsCollectQueued(user, merged.QuestID))
        sServer->CollectQuestReward(user, merged.QuestID);
}

void RoyalQuestsManager::RefreshRoyalQuests()
{
    // Emptied before the test, so nothing is shown while royal quests are off. This also
    // invalidates pointers that PickRandom returned earlier.
    mvVisible.clear();
    if (!Enabled())
        return;
    const std::string user = GetUserID();
    // Adds a quest while keeping ids and owners unique. A quest with an id already listed is
    // ignored, whereas one with the same owner but another id replaces the listed one.
    const auto list = [this](const ServerQuestData& quest) {
        for (const ServerQuestData& listed : mvVisible)
            if (!quest.QuestID.empty() && listed.QuestID == quest.QuestID)
                return;
        bool hasOwner = false;
        const std::string owner = ownerOf(quest, &hasOwner);
        for (ServerQuestData& listed : mvVisible)
        {
            bool listedHasOwner = false;
            if (hasOwner && ownerOf(listed, &listedHasOwner) == owner && listedHasOwner)
            {
                listed = quest;
                return;
            }
        }
        mvVisible.push_back(quest);
    };
    // The player takes part and has yet to collect the reward, so the quest still needs to be
    // shown.
    const auto playerStillActs = [&user](const ServerQuestData& quest) {
        const ServerQuestParticipantData* me = quest.FindParticipant(user);
        return me != nullptr && !me->RewardCollected;
    };

    // The player's own slot comes first, an empty quest when there is nothing to show.
    const ServerQuestData own = mpOwnServerQuest != nullptr ? *mpOwnServerQuest : ServerQuestData();
    if (const RoyalQuestProgress* record = FindQuestProgress(user))
    {
        // If the server has answered and has no own quest, its empty answer wins over the local
        // record. Otherwise the record is merged in, so progress survives a refresh that has
        // failed or not come yet.
        const ServerQuestData merged = own.QuestID.empty() && mbOwnQuestReceived
                                           ? own
                                           : ServerQuestData::Merge(record->GetQuest(), own);
        Synchronise(own, merged);
        list(playerStillActs(merged) ? merged : ServerQuestData());
    }
    else
        list(playerStillActs(own) ? own : ServerQuestData());

    for (const ServerQuestData& quest : mvFriendsQuests)
    {
        if (challengeOf(quest) == nullptr)
            continue;
        bool hasOwner = false;
        const std::string owner = ownerOf(quest, &hasOwner);
        const ServerQuestParticipantData* ownerPart = hasOwner ? quest.FindParticipant(owner) : nullptr;
        // A friend's quest stays hidden until its owner's progress has been reported.
        if (ownerPart == nullptr || !ownerPart->ProgressUpdated)
            continue;
        ServerQuestData tested = quest;
        if (const RoyalQuestProgress* record = FindQuestProgress(owner))
        {
            tested = ServerQuestData::Merge(record->GetQuest(), quest);
            // The server's version goes first and the merged one second, since the difference
            // between them is what gets sent.
            Synchronise(quest, tested);
        }
        const ServerQuestParticipantData* me = tested.FindParticipant(user);
        // A quest the player is in stays listed until the reward is collected, even when it is
        // over. Any other must be in state 1 and open to the player.
        if (me != nullptr ? !me->RewardCollected : tested.QuestState == 1 && tested.CanJoin(user))
            list(tested);
    }

    std::stable_sort(mvVisible.begin(), mvVisible.end(),
                     [this](const ServerQuestData& a, const ServerQuestData& b) { return CompareQuests(a, b); });
}

// Chooses evenly among the visible quests that pass the filter. The result points into mvVisible,
// so it holds only until the next RefreshRoyalQuests.
const ServerQuestData* RoyalQuestsManager::PickRandom(int filter) const
{
    const std::string user = GetUserID();
    std::vector<const ServerQuestData*> kept;
    for (const ServerQuestData& quest : mvVisible)
    {
        if (quest.IsOver() || !quest.CanJoin(user))
            continue;
        const ChallengeDefinition* challenge = challengeOf(quest);
        if (definitionOf(quest) == nullptr)
            continue;
        bool passes = false;
        switch (filter)
        {
        case kAlmostFinished:
            // At least 80 percent of the goal: 40 of 50 passes, 39 of 50 does not. A target of
            // zero or less is excluded before the division.
            passes = challenge != nullptr && challenge->miTargetAmount > 0 &&
                     static_cast<float>(quest.GetTotalProgress()) / static_cast<float>(challenge->miTargetAmount) >=
                         0.8f;
            break;
        case kOneSpotLeft:
            passes = quest.Participants.size() == ServerQuestData::kMaxParticipants - 1;
            break;
        default:
            passes = mSeenOnTheList.count(quest.QuestID) == 0;
            break;
        }
        if (passes)
            kept.push_back(&quest);
    }
    // Also guards the remainder below against division by zero.
    if (kept.empty())
        return nullptr;
    return kept[static_cast<std::size_t>(std::rand()) % kept.size()];
}

const ServerQuestData* RoyalQuestsManager::GetRandomQuestAlmostFinished() const
{
    return PickRandom(kAlmostFinished);
}

const ServerQuestData* RoyalQuestsManager::GetRandomQuestOneSpotLeft() const
{
    return PickRandom(kOneSpotLeft);
}

const ServerQuestData* RoyalQuestsManager::GetRandomQuestNotSeenOnTheList() const
{
    return PickRandom(kNotSeenOnTheList);
}

// ---- The cache entry ----

std::string RoyalQuestsManager::Write() const
{
    // Builds the whole cache text in one document. Strings are copied with its allocator, and
    // AddMember and PushBack move their values, leaving the local ones null, so each is used once.
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    Json records(rapidjson::kArrayType);
    for (const auto& record : mvProgress)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("UserID", Json(record->UserID.c_str(), allocator), allocator);
        item.AddMember("HasFinishedPlaying", record->HasFinishedPlaying, allocator);
        Json quest(rapidjson::kObjectType);
        record->GetQuest().Serialize(quest, allocator);
        item.AddMember("ServerQuestData", quest, allocator);
        records.PushBack(item, allocator);
    }
    const auto ints = [&allocator](const std::vector<int>& values) {
        Json array(rapidjson::kArrayType);
        for (int v : values)
            array.PushBack(v, allocator);
        return array;
    };
    Json seen(rapidjson::kArrayType);
    for (const std::string& id : mSeenQuestsNotifications)
        seen.PushBack(Json(id.c_str(), allocator), allocator);
    Json root(rapidjson::kObjectType);
    root.AddMember("RoyalQuestsProgress", records, allocator);
    root.AddMember("RolledQuestsToBeStarted", ints(mvRolledQuestsToBeStarted), allocator);
    root.AddMember("UsedQuestsIDs", ints(mvUsedQuestsIDs), allocator);
    root.AddMember("SeenQuestsNotifications", seen, allocator);
    root.AddMember("QuestsJoinedDailyCount", miQuestsJoinedDailyCount, allocator);
    root.AddMember("BoughtMoreQuestsPerDay", mbBoughtMoreQuestsPerDay, allocator);
    root.AddMember("LastPlayingUserID", Json(msLastPlayingUserID.c_str(), allocator), allocator);
    root.AddMember("NextRefreshTime", Json(static_cast<std::uint64_t>(muNextRefreshTime)), allocator);
    document.AddMember("RoyalQuests", root, allocator);
    return JsonToString(document, nullptr, true);
}

int RoyalQuestsManager::Save()
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves == nullptr)
        return static_cast<int>(SaveLoadOperationStatus::Failure);
    const std::string text = Write();
    // The length includes the terminating zero, hence the extra 1. Load accordingly treats text
    // that starts with a zero as empty.
    saves->writeCache(kSaveName, text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
    return static_cast<int>(SaveLoadOperationStatus::Success);
}

// Takes over each member on its own, so a missing or malformed one does not spoil the others. Such
// a member leaves the current value in place, except for the seen notices, which are emptied in
// any case.
void RoyalQuestsManager::Read(const rapidjson::Value& root)
{
    const auto member = [&root](const char* key) -> const Json* {
        const auto found = root.FindMember(key);
        return found == root.MemberEnd() ? nullptr : &found->value;
    };
    if (const Json* records = member("RoyalQuestsProgress"); records != nullptr && records->IsArray())
    {
        mvProgress.clear();
        for (const Json& item : records->GetArray())
        {
            if (!item.IsObject())
                continue;
            const auto user = item.FindMember("UserID");
            const auto finished = item.FindMember("HasFinishedPlaying");
            const auto quest = item.FindMember("ServerQuestData");
            // A record lacking one of its three parts, or with one of the wrong type, is skipped
            // alone; the rest are still read.
            if (user == item.MemberEnd() || !user->value.IsString() || finished == item.MemberEnd() ||
                !finished->value.IsBool() || quest == item.MemberEnd() || !quest->value.IsObject())
                continue;
            ServerQuestData data;
            data.Deserialize(quest->value);
            AddRecord(user->value.GetString(), data, finished->value.GetBool());
        }
    }
    // Numbers that are no ints are skipped like any other wrong shape.
    if (const Json* rolled = member("RolledQuestsToBeStarted"); rolled != nullptr && rolled->IsArray())
    {
        mvRolledQuestsToBeStarted.clear();
        for (const Json& id : rolled->GetArray())
            if (id.IsInt())
                mvRolledQuestsToBeStarted.push_back(id.GetInt());
    }
    if (const Json* used = member("UsedQuestsIDs"); used != nullptr && used->IsArray())
    {
        mvUsedQuestsIDs.clear();
        // Inserted one by one in order, so the list is sorted and free of duplicates whatever the
        // text contains.
        for (const Json& id : used->GetArray())
            if (id.IsInt())
                insertSorted(mvUsedQuestsIDs, id.GetInt());
    }
    mSeenQuestsNotifications.clear();
    if (const Json* seen = member("SeenQuestsNotifications"); seen != nullptr && seen->IsArray())
        for (const Json& id : seen->GetArray())
            if (id.IsString())
                mSeenQuestsNotifications.insert(id.GetString());
    if (const Json* count = member("QuestsJoinedDailyCount"); count != nullptr && count->IsInt())
        miQuestsJoinedDailyCount = count->GetInt();
    if (const Json* bought = member("BoughtMoreQuestsPerDay"); bought != nullptr && bought->IsBool())
        mbBoughtMoreQuestsPerDay = bought->GetBool();
    if (const Json* user = member("LastPlayingUserID"); user != nullptr && user->IsString())
        msLastPlayingUserID = user->GetString();
    if (const Json* next = member("NextRefreshTime"); next != nullptr && next->IsUint64())
        muNextRefreshTime = next->GetUint64();
}

int RoyalQuestsManager::Load()
{
    // A second load must not replace progress made since the first, so it reports success without
    // reading.
    if (mbLoaded)
        return static_cast<int>(SaveLoadOperationStatus::Success);
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    const std::string text = saves != nullptr ? saves->readCache(kSaveName) : std::string();
    // The manager stays unloaded here and after a parse error, so a later call tries again.
    if (text.empty() || text[0] == '\0')
        return static_cast<int>(SaveLoadOperationStatus::FileNotFound);
    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError())
        return static_cast<int>(SaveLoadOperationStatus::Failure);
    // Valid text without the expected object still counts as loaded and leaves the values as they
    // were.
    if (document.IsObject())
    {
        const auto root = document.FindMember("RoyalQuests");
        if (root != document.MemberEnd() && root->value.IsObject())
            Read(root->value);
    }
    // The active challenges are not stored, so they are derived again from the records just read.
    RebuildActiveChallenges();
    mbLoaded = true;
    return static_cast<int>(SaveLoadOperationStatus::Success);
}
