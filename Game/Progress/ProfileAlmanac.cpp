/*
 * Keeps the almanac state of a profile in three layers: four flags per tab, sets of newly unlocked
 * ids, and mark counts. A new id normally raises the count of its kind by one and its removal
 * lowers it again, so the sets and the counts move together while callers pass notify. Changes are
 * announced through posted events for the tab, the button and the bottom bar. Challenges are
 * stored per village, other kinds per kind. After a load, ProcessUnlockedObjectsAfterLoad prunes
 * stale ids and adds marks for the rest, while RefreshAlmanacTabs derives flags from achievements
 * and collections.
 */
#include "Progress/Profile.h"

#include "Config/ChallengeDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ProfileEvents.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>

using profile_detail::post;
using profile_detail::recordStep;

namespace {

// The one kind whose ids and marks are keyed by village instead of by kind, which is why most
// methods below branch on it.
constexpr int kChallengesKind = 2;
constexpr int kPuzzlesKind = 0;
constexpr int kMuseumKind = 4;

// For kinds 5 and 10 the mark methods return before they touch a map, and GetAlmanacMark reads 0.
bool carriesMarks(int kind)
{
    return kind != 5 && kind != 10;
}

// The change value tells listeners what happened: 0 when a count dropped to zero, 1 when marks
// appeared or were set, 2 when tab flag 1 or 2 was written.
void postTabChanged(int tab, int change)
{
    post("kMRWEventAlmanacTabStateChanged", kMRWEventAlmanacTabStateChanged, new ActionIntIntData(tab, change));
}

void postButtonChanged(bool value)
{
    post("kMRWEventAlmanacButtonStateChanged", kMRWEventAlmanacButtonStateChanged, new MRWEventData<bool>(value));
}

void postRefreshBottomBar()
{
    post("RefreshBottomMenuBar", kMRWEventRefreshBottomMenuBar);
}

void appendOnce(std::vector<std::int32_t>& members, std::int32_t member)
{
    if (std::find(members.begin(), members.end(), member) == members.end())
        members.push_back(member);
}

} // namespace

// ---- Tab flags ----

void Profile::InitAlmanacTabs()
{
    // Starts from scratch, so flags set earlier are lost. Tabs 0 to 9 get an entry, and only 2 and
    // 5 begin with flag 0, the open flag, set.
    UnlockedAlmanacTabs.clear();
    for (std::int32_t tab = 0; tab <= 9; ++tab)
        UnlockedAlmanacTabs[tab] = {tab == 2 || tab == 5, false, false, false};
}

void Profile::SetAlmanacTabStates(std::int32_t tab, bool first, bool second)
{
    // An unknown tab is not created, but the bottom bar is refreshed either way.
    auto found = UnlockedAlmanacTabs.find(tab);
    if (found != UnlockedAlmanacTabs.end())
    {
        found->second[0] = first;
        found->second[1] = second;
    }
    postRefreshBottomBar();
}

void Profile::SetAlmanacTabState(std::int32_t tab, std::int32_t member, bool value, bool notify)
{
    SetAlmanacTabMembers(tab, {member}, value, notify);
}

// Writes the same value to each listed flag. An unknown tab is ignored, and indexes outside 0 to 3
// are skipped because each tab holds exactly four flags.
void Profile::SetAlmanacTabMembers(std::int32_t tab, const std::vector<std::int32_t>& members, bool value, bool notify)
{
    auto found = UnlockedAlmanacTabs.find(tab);
    if (found == UnlockedAlmanacTabs.end())
        return;
    for (std::int32_t member : members)
    {
        if (member < 0 || member > 3)
            continue;
        found->second[static_cast<std::size_t>(member)] = value;
        // Only flags 1 and 2 are announced. Events go out per listed member even if the value did
        // not change, so a member listed twice would post twice.
        if (notify && (member == 1 || member == 2))
        {
            postTabChanged(tab, 2);
            postRefreshBottomBar();
        }
    }
}

bool Profile::GetAlmanacTabFlag(std::int32_t tab, std::int32_t member) const
{
    auto found = UnlockedAlmanacTabs.find(tab);
    if (found == UnlockedAlmanacTabs.end() || member < 0 || member > 3)
        return false;
    return found->second[static_cast<std::size_t>(member)];
}

// The range is checked once up front, since the lambda indexes the array without a check of its
// own.
bool Profile::IsAnyAlmanacTabFlagSet(std::int32_t member) const
{
    if (member < 0 || member > 3)
        return false;
    return std::any_of(UnlockedAlmanacTabs.begin(), UnlockedAlmanacTabs.end(),
                       [member](const auto& tab) { return tab.second[static_cast<std::size_t>(member)]; });
}

// ---- New-item ids ----

void Profile::AddNewlyUnlocked(int kind, int id, bool notify, int village)
{
    // For challenges, village -1 stands for CurrentVillage. The subscript creates an empty set
    // when the key is new.
    std::set<int>& ids = kind == kChallengesKind ? NewlyUnlockedChallenges[village == -1 ? CurrentVillage : village]
                                                 : NewlyUnlockedObjects[kind];
    // insert reports whether the id was new, so adding the same id again leaves the mark count
    // alone.
    if (ids.insert(id).second && notify)
        IncreaseAlmanacMark(kind, 1, village);
}

void Profile::RemoveNewlyUnlocked(int kind, int id, bool notify, int village)
{
    // Uses find instead of a subscript so that removing an unknown id does not leave an empty set
    // behind. An id that was not in the set returns early and lowers no mark.
    std::map<int, std::set<int>>& sets = kind == kChallengesKind ? NewlyUnlockedChallenges : NewlyUnlockedObjects;
    const auto found = sets.find(kind == kChallengesKind ? (village == -1 ? CurrentVillage : village) : kind);
    if (found == sets.end() || found->second.erase(id) == 0)
        return;
    // Drops the key with its last id. The iterator is invalid afterwards, and the mark call below
    // does not use it.
    if (found->second.empty())
        sets.erase(found);
    if (notify)
        DecreaseAlmanacMark(kind, 1, village);
}

bool Profile::IsNewlyUnlocked(int kind, int id, int village) const
{
    const std::map<int, std::set<int>>& sets = kind == kChallengesKind ? NewlyUnlockedChallenges : NewlyUnlockedObjects;
    const auto found = sets.find(kind == kChallengesKind ? (village == -1 ? CurrentVillage : village) : kind);
    return found != sets.end() && found->second.count(id) > 0;
}

void Profile::RemoveNewlyUnlockedChallengesOfVillage(int village)
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges == nullptr)
        return;
    // Walks the village's challenge lists of categories 1 and 0, skipping a null list. Ids that
    // were not newly unlocked fall out in RemoveNewlyUnlocked, so each mark is lowered only for an
    // id that was really present.
    for (int category : {1, 0})
        if (const std::vector<ChallengeDefinition*>* list = challenges->GetChallengeList(category, village))
            for (const ChallengeDefinition* challenge : *list)
                RemoveNewlyUnlocked(kChallengesKind, challenge->GetId(), true, village);
}

// ---- Mark counts ----

void Profile::IncreaseAlmanacMark(int kind, int amount, int village)
{
    if (!carriesMarks(kind))
        return;
    std::map<int, int>& marks = kind == kChallengesKind ? mmAlmanacChallengeMarks : mmAlmanacMarks;
    const int key = kind == kChallengesKind ? (village == -1 ? CurrentVillage : village) : kind;
    const auto found = marks.find(key);
    bool notify = true;
    if (found == marks.end())
    {
        marks.emplace(key, 1);
    }
    else
    {
        // Entries stay in the map at 0 after a decrease, so a stored 0 counts as no marks. Going
        // from 0 to 1 posts the events, going from 1 to 2 is silent.
        notify = found->second == 0;
        found->second += amount;
    }
    if (!notify)
        return;
    postTabChanged(kind, 1);
    postButtonChanged(true);
}

void Profile::DecreaseAlmanacMark(int kind, int amount, int village)
{
    if (!carriesMarks(kind))
        return;
    std::map<int, int>& marks = kind == kChallengesKind ? mmAlmanacChallengeMarks : mmAlmanacMarks;
    const auto found = marks.find(kind == kChallengesKind ? (village == -1 ? CurrentVillage : village) : kind);
    bool reachedZero = false;
    if (found != marks.end())
    {
        // With a count of 2 and an amount of 3, the message is shown, the amount becomes 2 and the
        // stored count ends at 0, which also posts the tab change.
        const int count = found->second;
        // Every kind is clamped: a negative count would hide later marks.
        if (count < amount)
        {
            char message[192];
            std::snprintf(message, sizeof message,
                          "Error occured for almanac mode - %i, the retain count is %i and it wants to be decreased by "
                          "%i! Decreasing retain count to 0!",
                          kind, count, amount);
            engine::showMessageBox(message, "Ooops");
            amount = count;
        }
        found->second = count - amount;
        if (amount == count)
        {
            postTabChanged(kind, 0);
            reachedZero = true;
        }
    }
    // The sum covers only the kinds that GetAlmanacKindsWithMarks returns, and takes challenges
    // from CurrentVillage even when the decrease was for another village.
    if (GetAlmanacMarksSum(GetAlmanacKindsWithMarks(), CurrentVillage) == 0)
        postButtonChanged(!reachedZero);
}

void Profile::SetAlmanacMark(int kind, int count, int village)
{
    if (!carriesMarks(kind))
        return;
    int key = kind;
    if (kind == kChallengesKind)
    {
        key = village == -1 ? CurrentVillage : village;
        const Config* config = Config::GetInstance();
        if (config == nullptr || config->GetVillageDefinition(key) == nullptr)
        {
            char message[64];
            std::snprintf(message, sizeof message, "Village ID - %i couldn't be found!", key);
            engine::showMessageBox(message, "Ooops");
        }
    }
    std::map<int, int>& marks = kind == kChallengesKind ? mmAlmanacChallengeMarks : mmAlmanacMarks;
    const auto found = marks.find(key);
    // Setting the count already stored ends here without events. A missing entry is not equal to
    // 0, so setting 0 on it still stores the entry.
    if (found != marks.end() && found->second == count)
        return;
    marks[key] = count;
    if (count != 0)
        postTabChanged(kind, 1);
    // Passing -1 counts the challenges of the current village only, together with the marks of the
    // other kinds.
    if (GetAlmanacMarksTotal(-1) == 0)
        postButtonChanged(false);
}

int Profile::GetAlmanacMark(int kind, int village) const
{
    if (!carriesMarks(kind))
        return 0;
    // A key without an entry reads as 0, and the lookup adds nothing to the map.
    const std::map<int, int>& marks = kind == kChallengesKind ? mmAlmanacChallengeMarks : mmAlmanacMarks;
    const auto found = marks.find(kind == kChallengesKind ? (village == -1 ? CurrentVillage : village) : kind);
    return found == marks.end() ? 0 : found->second;
}

int Profile::GetAlmanacMarksSum(const std::vector<int>& kinds, int village) const
{
    int sum = 0;
    for (int kind : kinds)
        sum += GetAlmanacMark(kind, village);
    return sum;
}

// The village narrows only the challenge part; the other kinds are added whole, whichever tabs are
// open.
int Profile::GetAlmanacMarksTotal(int village) const
{
    int total = GetAlmanacMark(kChallengesKind, village);
    for (const auto& marks : mmAlmanacMarks)
        total += marks.second;
    return total;
}

std::vector<int> Profile::GetAlmanacKindsWithMarks() const
{
    // Kinds 3 and 1 are candidates everywhere, while 2, 4 and 0 join only when the player is not
    // on the kingdom.
    std::vector<int> kinds = {3, 1};
    if (!PlayerOnKingdom)
        kinds.insert(kinds.end(), {2, 4, 0});
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                               [this](int kind) {
                                   // Kinds double as tab numbers here. A kind is dropped when its
                                   // tab exists with flag 0 unset; one without a tab entry is
                                   // kept.
                                   const auto tab = UnlockedAlmanacTabs.find(kind);
                                   return tab != UnlockedAlmanacTabs.end() && !tab->second[0];
                               }),
                kinds.end());
    return kinds;
}

// ---- After loading ----

void Profile::ProcessUnlockedObjectsAfterLoad()
{
    recordStep("ProcessUnlockedObjectsAfterLoad");
    const Config* config = Config::GetInstance();
    for (auto kind = NewlyUnlockedObjects.begin(); kind != NewlyUnlockedObjects.end();)
    {
        // Only kinds 0 and 4 are looked up here; ids of other kinds stay as loaded and get no mark
        // from this pass.
        if (kind->first != kPuzzlesKind && kind->first != kMuseumKind)
        {
            ++kind;
            continue;
        }
        std::set<int>& ids = kind->second;
        for (auto id = ids.begin(); id != ids.end();)
        {
            const bool defined = config != nullptr && (kind->first == kPuzzlesKind
                                                           ? config->GetPuzzleDefinition(*id) != nullptr
                                                           : config->GetCollectionDefinition(*id) != nullptr);
            if (!defined)
            {
                id = ids.erase(id);
                continue;
            }
            IncreaseAlmanacMark(kind->first, 1, -1);
            ++id;
        }
        // Both branches yield the next entry: erase returns it, since the erased iterator can no
        // longer be advanced.
        kind = ids.empty() ? NewlyUnlockedObjects.erase(kind) : std::next(kind);
    }

    // Without the challenge manager nothing can be checked, so nothing is dropped.
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges == nullptr)
        return;
    for (auto village = NewlyUnlockedChallenges.begin(); village != NewlyUnlockedChallenges.end();)
    {
        std::set<int>& ids = village->second;
        for (auto id = ids.begin(); id != ids.end();)
        {
            if (challenges->FindChallengeById(*id) == nullptr)
            {
                id = ids.erase(id);
                continue;
            }
            // Passes the village the id was stored under, because -1 would credit the mark to the
            // current village.
            IncreaseAlmanacMark(kChallengesKind, 1, village->first);
            ++id;
        }
        village = ids.empty() ? NewlyUnlockedChallenges.erase(village) : std::next(village);
    }
}

void Profile::RefreshAlmanacTabs()
{
    recordStep("RefreshAlmanacTabs");
    const AchievementManager* achievements = AchievementManager::GetInstance();
    const Config* config = Config::GetInstance();
    // Walks a copy, so writes to the live tabs and whatever runs on the posted events cannot
    // disturb the loop. Flags are only ever switched on here.
    for (const auto& tab : std::map<std::int32_t, std::array<bool, 4>>(UnlockedAlmanacTabs))
    {
        const bool open = tab.second[0];
        std::vector<std::int32_t> members;
        if (tab.first == 0 && !open && achievements != nullptr)
        {
            for (const auto& entry : achievements->GetAchievements())
                if (entry.second->miCounterKey == kAchievementBoardsPlayed && entry.second->miValue >= 1)
                {
                    members.push_back(0);
                    break;
                }
        }
        else if ((tab.first == 1 || tab.first == 3) && achievements != nullptr)
        {
            // Tab 1 looks at badges and tab 3 at the other achievements. A closed tab 1 with two
            // finished badges, one reward still untaken, collects members 0 and 2.
            const bool badges = tab.first == 1;
            for (const auto& entry : achievements->GetAchievements())
            {
                const AchievementDefinition& achievement = *entry.second;
                if (achievement.IsBadge() != badges || !achievement.IsDone())
                    continue;
                if (!open)
                    appendOnce(members, 0);
                // Flag 2 is requested for open tabs too, as long as a finished achievement has an
                // untaken reward. appendOnce keeps several such achievements from posting several
                // times.
                if (!achievement.IsRewardTaken())
                    appendOnce(members, 2);
            }
        }
        else if (tab.first == 4 && !open && config != nullptr)
        {
            // One unlocked collection is enough to open tab 4, so the search stops at the first.
            for (const CollectionDefinition* collection : config->GetCollectionDefinitions())
                if (UnlockedCollections.count(collection->GetId()) != 0)
                {
                    members.push_back(0);
                    break;
                }
        }
        if (!members.empty())
            SetAlmanacTabMembers(tab.first, members, true, true);
    }
}
