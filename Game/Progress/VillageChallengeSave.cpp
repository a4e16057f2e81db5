/*
 * Saves the village's challenge lists into a JSON object and restores them from it. Saving writes
 * four arrays whose records refer to challenges by id, so the challenge objects must already exist
 * when a save is read. Loading starts from the lists built beforehand and takes the completed,
 * story and generic entries in that order. It then applies saved priorities to what is left in the
 * pool and fills the generic slots last. The mbLoaded flag joins the two directions: after a save
 * or a finished load, a further load leaves the state alone.
 */
#include "Progress/VillageChallengeManager.h"

#include "Config/ChallengeDefinition.h"
#include "Progress/Profile.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>

namespace {

using Json = rapidjson::Value;
using List = VillageChallengeManager::List;

// An absent or non-array member reads as empty.
const Json* arrayMember(const Json& object, const char* key)
{
    // FindMember requires an object, so any other value is turned away here and reads like a
    // missing array.
    if (!object.IsObject())
        return nullptr;
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsArray() ? &member->value : nullptr;
}

// Elements whose numbers are not ints are skipped rather than trusted.
bool readInt(const Json& element, const char* key, int& value)
{
    // The element must be an object, which the callers test first. IsInt also rejects 2.5 and
    // 3000000000, and on failure `value` keeps what it held.
    const auto member = element.FindMember(key);
    if (member == element.MemberEnd() || !member->value.IsInt())
        return false;
    value = member->value.GetInt();
    return true;
}

// An absent or non-boolean member leaves `value` untouched, so a record without the flag keeps the
// challenge's current setting.
void readBool(const Json& element, const char* key, bool& value)
{
    const auto member = element.FindMember(key);
    if (member != element.MemberEnd() && member->value.IsBool())
        value = member->value.GetBool();
}

// Drops the pointer from the list only; the record itself stays owned by mmAll.
bool erase(List& list, const ChallengeDefinition* challenge)
{
    const auto found = std::find(list.begin(), list.end(), challenge);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

bool contains(const List& list, const ChallengeDefinition* challenge)
{
    return std::find(list.begin(), list.end(), challenge) != list.end();
}

// std::sort is not stable, so challenges with equal order values may change places between calls.
void sortByOrder(List& list)
{
    std::sort(list.begin(), list.end(), [](const ChallengeDefinition* a, const ChallengeDefinition* b) {
        return a->miColumn14Value < b->miColumn14Value;
    });
}

void showMisfiled(const char* format, int id)
{
    char text[192];
    std::snprintf(text, sizeof text, format, id);
    engine::showMessageBox(text, "Elo dizajnerze");
}

} // namespace

void VillageChallengeManager::Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)
{
    // From here on the state in memory counts as current: a later Deserialize returns early
    // instead of laying saved data over it.
    mbLoaded = true;
    if (!object.IsObject())
        object.SetObject();
    Json story(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvStory)
    {
        // PushBack moves its argument and leaves `item` null, so a new object is built for each
        // challenge.
        Json item(rapidjson::kObjectType);
        item.AddMember("ID", challenge->miId, allocator);
        item.AddMember("CurrentCount", challenge->miProgress, allocator);
        item.AddMember("Enabled", challenge->mbEnabled, allocator);
        story.PushBack(item, allocator);
    }
    Json generic(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvGenericShown)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("ID", challenge->miId, allocator);
        item.AddMember("CurrentCount", challenge->miProgress, allocator);
        item.AddMember("Priority", challenge->miPriority, allocator);
        item.AddMember("State", challenge->miState, allocator);
        item.AddMember("Enabled", challenge->mbEnabled, allocator);
        generic.PushBack(item, allocator);
    }
    Json pool(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvPool)
    {
        // A pool entry needs no count or state, because loading takes only the priority back from
        // it.
        Json item(rapidjson::kObjectType);
        item.AddMember("ID", challenge->miId, allocator);
        item.AddMember("Priority", challenge->miPriority, allocator);
        pool.PushBack(item, allocator);
    }
    Json completed(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvCompleted)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("ID", challenge->miId, allocator);
        completed.PushBack(item, allocator);
    }
    // AddMember appends without looking for an existing key, so `object` must not already hold
    // these four names.
    object.AddMember("StoryChallenges", story, allocator);
    object.AddMember("GenericChallenges", generic, allocator);
    object.AddMember("EnabledGenericChallenges", pool, allocator);
    object.AddMember("CompletedChallenges", completed, allocator);
}

SaveLoadOperationStatus VillageChallengeManager::Deserialize(const rapidjson::Value& object)
{
    // mbLoaded stays false on this path, so the load can be repeated once a village is set.
    if (mpVillage == nullptr)
        return SaveLoadOperationStatus::Failure;
    // A second pass would subtract the completed story challenges from miRemainingStory again.
    if (mbLoaded)
        return SaveLoadOperationStatus::Success;

    mvCompleted.clear();
    // Shown challenges go back to the pool before the list is cleared. Otherwise one that the save
    // does not mention would be in neither list and could not be drawn again.
    mvPool.insert(mvPool.end(), mvGenericShown.begin(), mvGenericShown.end());
    mvGenericShown.clear();

    if (const Json* completed = arrayMember(object, "CompletedChallenges"))
        for (const Json& element : completed->GetArray())
        {
            int id = 0;
            ChallengeDefinition* challenge = element.IsObject() && readInt(element, "ID", id) ? GetChallengeById(id) : nullptr;
            // The duplicate test keeps an id listed twice from lowering miRemainingStory twice.
            if (challenge == nullptr || contains(mvCompleted, challenge))
                continue;
            mvCompleted.push_back(challenge);
            challenge->mbCompleted = true;
            if (challenge->miManagerType == kChallengeCategoryStory)
                --miRemainingStory;
            // A completed challenge must leave the open lists, or FillGeneric could draw it from
            // the pool again.
            erase(mvPool, challenge);
            erase(mvStory, challenge);
            erase(mvGenericShown, challenge);
        }

    if (const Json* story = arrayMember(object, "StoryChallenges"))
    {
        for (const Json& element : story->GetArray())
        {
            int id = 0;
            int count = 0;
            if (!element.IsObject() || !readInt(element, "ID", id) || !readInt(element, "CurrentCount", count))
                continue;
            ChallengeDefinition* challenge = GetChallengeById(id);
            if (challenge == nullptr)
                continue;
            readBool(element, "Enabled", challenge->mbEnabled);
            if (!contains(mvStory, challenge))
            {
                mvStory.push_back(challenge);
                if (challenge->miManagerType == kChallengeCategoryGeneric)
                    showMisfiled("Challenge ID: %i is a generic challenge, but will be displayed in the story challenges "
                                 "because it was already saved as a story challenge!",
                                 id);
            }
            // Progress that reaches the goal completes the challenge during loading. The loop
            // walks the saved array and not mvStory, so a change to the list here does not disturb
            // it.
            if (challenge->SetProgress(count))
                MarkCompleted(challenge);
        }
        sortByOrder(mvStory);
    }

    if (const Json* generic = arrayMember(object, "GenericChallenges"))
    {
        for (const Json& element : generic->GetArray())
        {
            int id = 0;
            int count = 0;
            int state = 0;
            int priority = 0;
            if (!element.IsObject() || !readInt(element, "ID", id) || !readInt(element, "CurrentCount", count) ||
                !readInt(element, "State", state) || !readInt(element, "Priority", priority))
                continue;
            ChallengeDefinition* challenge = GetChallengeById(id);
            if (challenge == nullptr)
                continue;
            // State and priority are restored before SetProgress, so a completion triggered below
            // already sees the saved values.
            challenge->miState = state;
            challenge->miPriority = priority;
            if (!contains(mvGenericShown, challenge))
            {
                mvGenericShown.push_back(challenge);
                if (challenge->miManagerType == kChallengeCategoryStory)
                    showMisfiled("Challenge ID: %i is a story challenge, but will be displayed in the generic challenges "
                                 "because it was already saved as a generic challenge!",
                                 id);
            }
            if (challenge->SetProgress(count))
                MarkCompleted(challenge);
            readBool(element, "Enabled", challenge->mbEnabled);
            // Being shown and being in the pool exclude each other; without this the same
            // challenge could be drawn into a second slot.
            erase(mvPool, challenge);
        }
        sortByOrder(mvGenericShown);
    }

    if (const Json* pool = arrayMember(object, "EnabledGenericChallenges"))
        for (const Json& element : pool->GetArray())
        {
            int id = 0;
            int priority = 0;
            if (!element.IsObject() || !readInt(element, "ID", id) || !readInt(element, "Priority", priority))
                continue;
            ChallengeDefinition* challenge = GetChallengeById(id);
            // The saved pool adds no members. An id that has since been shown or completed is
            // ignored, and the others only get their priority back.
            if (challenge != nullptr && contains(mvPool, challenge))
                challenge->miPriority = priority;
        }

    // The draw depends on priorities, and free slots are known only after the saved ones are
    // placed, so this has to follow the three passes above.
    FillGeneric();
    if (Profile* profile = Profile::GetInstance())
        profile->SetAlmanacTabState(2, 2, false, true);
    CheckActiveChallengesIfDone();
    mbLoaded = true;
    return SaveLoadOperationStatus::Success;
}
