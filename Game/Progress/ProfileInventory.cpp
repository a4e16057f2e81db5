/*
 * Keeps the profile's workers and tools and turns worker effects into changes of game definitions.
 * AddWorkers passes each effect to ApplyWorkerEffect, which picks by kind between the piece group
 * helpers, UnlockCollection and the current village's resources. The helpers write into
 * definitions obtained from Config, so their changes last beyond the call. ToolMap holds tool
 * counts, while Tools records which are unlocked; CopyStartingTable brings both tools and workers
 * to the counts of a table.
 */
#include "Progress/Profile.h"

#include "Config/Config.h"
#include "Config/ConfigTableReader.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Progress/ProfileEvents.h"
#include "Rules/GameRuleset.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using profile_detail::post;
using profile_detail::recordStep;

namespace {

constexpr int kPortalEntityId = 2012;
constexpr const char* kMinGroupTitle = "(Profile) Warning kMRWEventChangeMinGroupCount";

// Effect parameters are floats, so the group id has to be converted before the lookup. Null means
// no Config or no such group.
PuzzleGroup* findGroup(float groupId)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetPuzzleGroup(CheckedInt(groupId)) : nullptr;
}

// Expects a group from findGroup, which gives null without a Config; that is why config is used
// unchecked here. Ids without a definition are left out.
std::vector<PuzzleDefinition*> piecesOf(const PuzzleGroup* group)
{
    std::vector<PuzzleDefinition*> pieces;
    const Config* config = Config::GetInstance();
    for (int id : group->msPuzzlesInThisGroup)
        if (PuzzleDefinition* piece = config->GetPuzzleDefinition(id))
            pieces.push_back(piece);
    return pieces;
}

void changeMinGroup(float groupId, float change)
{
    // A change of 0 leaves before the lookup, so it neither shows a message nor marks the group as
    // changed.
    if (change == 0.0f)
        return;
    PuzzleGroup* group = findGroup(groupId);
    const std::string id = std::to_string(CheckedInt(groupId));
    if (group == nullptr)
    {
        engine::showMessageBox(("Couldn't find group =" + id).c_str(), kMinGroupTitle);
        return;
    }
    if (group->msPuzzlesInThisGroup.empty())
    {
        engine::showMessageBox(("Couldn't find puzzles in group =" + id).c_str(), kMinGroupTitle);
        return;
    }
    group->mbChanged = true;
    const int delta = CheckedInt(change);
    for (PuzzleDefinition* piece : piecesOf(group))
    {
        const int current = piece->GetResearchDependentValue2();
        // The modifier is an offset. With current 3, delta -2 leaves 1 and is applied as it is;
        // delta -5 would leave -2, so 1 - 3 = -2 is applied instead.
        if (current + delta > 0)
        {
            piece->AddMinChainModifier(delta);
            continue;
        }
        engine::showMessageBox("You are trying to decrease the global MinGroupModifier so that MinGroup is below 1! "
                               "Setting it to 1...",
                               kMinGroupTitle);
        piece->AddMinChainModifier(1 - current);
    }
}

void changeNextPieceCount(float groupId, float change)
{
    PuzzleGroup* group = findGroup(groupId);
    if (group == nullptr)
        return;
    for (PuzzleDefinition* piece : piecesOf(group))
    {
        // Summed as double because a float cannot hold every whole number above 16777216.
        piece->miNextPieceCount = CheckedInt(static_cast<double>(piece->GetResearchDependentValue1()) + change);
        // With a change of 0, a count below 1 is left as it is and no message appears.
        if (change != 0.0f && piece->miNextPieceCount < 1)
        {
            engine::showMessageBox("You are trying to decrease the next puzzle count below 1! Setting it to 1...",
                                   "Warning kMRWEventChangeNextPuzzleNumber");
            piece->miNextPieceCount = 1;
        }
    }
    group->mbChanged = true;
}

// Pieces held towards the next resource may now make whole resources.
void convertHeldPieces(VillageDefinition* village, const PuzzleDefinition* piece)
{
    // A rate below 1 would never bring held under it, and the loop below would not end.
    const int perResource = piece->GetResearchDependentValue3();
    if (perResource < 1)
        return;
    int held = village->GetCollectibleQuantity(piece->miID);
    const int before = village->GetResourceQuantity(piece->miResourceId);
    int quantity = before;
    // With 11 held and 4 per resource, two passes add 2 resources and leave 3 held.
    while (held >= perResource)
    {
        ++quantity;
        held -= perResource;
    }
    village->SetCollectibleQuantity(piece->miID, held);
    // The remainder is already stored; without a whole new resource there is no quantity to set
    // and no event.
    if (quantity == before)
        return;
    village->SetResourceQuantity(piece->miResourceId, quantity, true, true);
    post("ResourceGathered", kMRWEventResourceGathered, new ActionIntIntData(piece->miResourceId, quantity - before));
}

void changePiecesPerResource(float groupId, float change, VillageDefinition* activeVillage)
{
    PuzzleGroup* group = findGroup(groupId);
    if (group == nullptr)
        return;
    for (PuzzleDefinition* piece : piecesOf(group))
    {
        piece->miPiecesPerResource = CheckedInt(static_cast<double>(piece->GetResearchDependentValue3()) + change);
        // The conversion below needs a positive value.
        if (piece->miPiecesPerResource < 1)
        {
            engine::showMessageBox("You are trying to decrease the pieces per resource count below 1! Setting it to 1...",
                                   "Warning kMRWEventChangePiecesPerResource");
            piece->miPiecesPerResource = 1;
        }
        // Has to follow the correction to 1. Without an active village the new rate is still
        // stored and only the conversion is skipped.
        if (activeVillage != nullptr)
            convertHeldPieces(activeVillage, piece);
    }
    group->mbChanged = true;
}

} // namespace

void Profile::AddWorkers(int workerId, int count)
{
    recordStep("AddWorkers");
    const Config* config = Config::GetInstance();
    const EntityDefinition* worker = config != nullptr ? config->GetEntityDefinition(workerId) : nullptr;
    if (worker == nullptr)
    {
        engine::showMessageBox("Invalid worker ID in Profile::AddWorkers", "Oops!");
        return;
    }
    // A count of 0 or less still changes Workers below but runs no effects, so removing workers
    // does not take their effects back.
    if (count > 0)
        for (const EntityEffect& effect : worker->mvEffects)
        {
            // Changes that add up are applied once with the count as a factor, so a huge count
            // costs no more than one; unlocking a collection twice changes nothing.
            const bool adds = effect.miKind == 7 || effect.miKind == 17 || effect.miKind == 18 || effect.miKind == 51;
            // An effect value of 2 with count 3 is passed on as 6. The limit of 1e9 keeps the
            // product within the range of int for the later conversion.
            const float second =
                adds ? static_cast<float>(std::clamp(static_cast<double>(effect.mfParameter2) * count, -1e9, 1e9))
                     : effect.mfParameter2;
            ApplyWorkerEffect(effect.miKind, effect.mfParameter1, second);
        }
    // The sum is made in long long so that it cannot overflow before the limits apply: 2147483647
    // plus 1 stays 2147483647. A new worker id starts from 0.
    Workers[workerId] = static_cast<int>(std::clamp<long long>(static_cast<long long>(Workers[workerId]) + count,
                                                               INT_MIN, INT_MAX));
}

bool Profile::ApplyWorkerEffect(int type, float first, float second)
{
    // The result tells whether the kind is handled here; AddWorkers ignores it, so effects of
    // other kinds pass silently.
    switch (type)
    {
    case 7: changeMinGroup(first, second); return true;
    case 17: changeNextPieceCount(first, second); return true;
    case 18: changePiecesPerResource(first, second, mpActiveVillage); return true;
    case 39: UnlockCollection(CheckedInt(first)); return true;
    case 51:
    {
        // Finds the village by CurrentVillage, whereas kind 18 uses mpActiveVillage. The result is
        // true even without a village, because the kind is known.
        const Config* config = Config::GetInstance();
        if (VillageDefinition* village = config != nullptr ? config->GetVillageDefinition(CurrentVillage) : nullptr)
            village->ChangeResourceQuantity(CheckedInt(first), CheckedInt(second), true);
        return true;
    }
    default: return false;
    }
}

int Profile::GetWorkerCount(int workerId) const
{
    const auto found = Workers.find(workerId);
    return found == Workers.end() ? 0 : found->second;
}

int Profile::GetTotalWorkerCount() const
{
    int total = 0;
    for (const auto& worker : Workers)
        total += worker.second;
    return total;
}

int Profile::GetPortalWorkerBonus() const
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return 0;
    const EntityDefinition* portal = config->GetEntityDefinition(kPortalEntityId);
    // Without a portal definition the flag is false and the price passed is 0.
    return config->ComputePortalWorkerBonus(portal != nullptr, portal != nullptr ? portal->GetPrice() : 0,
                                            WorkersFromPortalCount);
}

bool Profile::UnlockTool(int toolId)
{
    // A known tool ends here, so the achievement event goes out only for a newly recorded one.
    if (Tools.count(toolId) != 0)
        return false;
    const Config* config = Config::GetInstance();
    EntityDefinition* tool = config != nullptr ? config->GetEntityDefinition(toolId) : nullptr;
    if (tool != nullptr)
        tool->mbUnlocked = true;
    // The id is recorded even when no definition was found; the event then carries a null pointer,
    // which its handlers must expect.
    Tools.insert(toolId);
    post("Achievement event new tool unlocked", kMRWEventAchievementEventNewToolUnlocked,
         new MRWEventData<EntityDefinition*>(tool));
    return true;
}

void Profile::AddTools(int toolId, int amount)
{
    int& count = ToolMap[toolId];
    // The count stops at 0: with 3 held, an amount of -5 leaves 0.
    count = std::max(0, count + amount);
    if (amount <= 0)
        return;
    const Config* config = Config::GetInstance();
    const EntityDefinition* tool = config != nullptr ? config->GetEntityDefinition(toolId) : nullptr;
    if (tool != nullptr && tool->IsFreeTool())
        post("Unique tool gathered", kMRWEventUniqueToolGathered, new ActionIntIntData(toolId, amount));
}

void Profile::CopyStartingTable(const std::map<int, int>& table)
{
    const Config* config = Config::GetInstance();
    for (const auto& [id, count] : table)
    {
        const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(id) : nullptr;
        const EntityType type = entity != nullptr ? entity->GetEntityType() : EntityType::ENTITY_NONE;
        // AddTools takes a difference, so the count ends at the table's value: 5 wanted with 2
        // held adds 3, and 2 wanted with 5 held removes 3.
        if (type == EntityType::ENTITY_TOOL)
            AddTools(id, std::max(0, count) - GetToolCount(id));
        else if (type == EntityType::ENTITY_WORKER && count > GetWorkerCount(id))
            AddWorkers(id, count - GetWorkerCount(id));
        else if (type != EntityType::ENTITY_WORKER)
            engine::log("Profile::CopyStartingTable: entity %d is neither a tool nor a worker; left out", id);
    }
}

int Profile::GetToolCount(int toolId) const
{
    const auto found = ToolMap.find(toolId);
    return found == ToolMap.end() ? 0 : found->second;
}

int Profile::GetTotalToolCount() const
{
    int total = 0;
    for (const auto& tool : ToolMap)
        total += tool.second;
    return total;
}

void Profile::GrantToolFromBonus(int toolId, int amount, bool force)
{
    ENGINE_ASSERT(mpActiveVillage != nullptr && "a bonus tool needs the active village");
    int limit = 0;
    // The limit is the room left: 5 available with 3 in the village gives 2, and with 7 it gives
    // 0. Without a ruleset it stays 0, so only force grants anything.
    if (const GameRuleset* ruleset = mpActiveVillage->GetGameRuleset())
        limit = std::max(0, ruleset->GetEntityAvailabilityCountById(toolId) - mpActiveVillage->GetEntityCount(toolId));
    // An amount of 4 with limit 2 grants 2, or all 4 with force.
    const int granted = force || amount < limit ? amount : limit;
    if (granted > 0)
    {
        UnlockTool(toolId);
        AddTools(toolId, granted);
    }
    // Posted even when the limit left nothing to grant.
    post("MRWEventType::kMRWEventToolCollectedFromBonus", kMRWEventToolCollectedFromBonus);
}
