/*
 * Holds one ruleset's own copy of the piece tables, treasure values and availability data, and
 * changes it through numbered actions. The usual path is to load the tables from the
 * configuration, run actions on them, write the result into the shared definitions with
 * ApplyToConfig and then choose each group's active piece with ActivatePuzzleGroups. Actions on
 * pieces edit the copied tables, while actions on board parameters edit the farm, mine and sea
 * records the ruleset points to. Player data such as unlocked tools comes in through replaceable
 * hooks shared by all rulesets.
 */
#include "Rules/GameRuleset.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
constexpr const char* kOops = "Oops!";

void showFormatted(const char* format, int value, const char* title)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    engine::showMessageBox(text, title);
}

// Table values beyond an int would make the conversion undefined.
bool fitsInt(float value)
{
    // 2147483648 is exactly representable as a float but INT_MAX is not, so the upper bound has to
    // be a strict comparison with 2^31. NaN and infinities fail isfinite.
    return std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f;
}

// NaN passes both comparisons and would reach the cast, so callers must exclude it. RunAction does
// so with fitsInt before any parameter gets here.
int clampToInt(float value)
{
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// value + delta without overflow, never below `floor`.
int addClamped(int value, int delta, int floor)
{
    // The sum is formed in 64 bits, where two ints cannot overflow. With floor 0, 3 + -5 gives 0,
    // and INT_MAX + 1 stays INT_MAX.
    const long long sum = static_cast<long long>(value) + delta;
    return static_cast<int>(std::max<long long>(floor, std::min<long long>(INT_MAX, sum)));
}

// int(float(value) + delta), never below `floor`.
void addAsFloat(std::int32_t& value, float delta, int floor)
{
    // The fraction is cut after the addition: 10 with -0.5 becomes 9.5 and then 9, whereas cutting
    // the delta first would leave 10. With floor 0, 5 and -7.5 give 0.
    value = std::max(floor, clampToInt(static_cast<float>(value) + delta));
}

// Each record is a fresh copy, so later actions change this ruleset and not the configuration's
// set. Clearing the table destroys the old records, and pointers to them become invalid.
void copyTable(const std::vector<PieceSetEntry>& entries, PuzzleInfoTable& table)
{
    table.clear();
    table.reserve(entries.size());
    for (const PieceSetEntry& entry : entries)
        table.push_back(std::make_unique<PuzzleInfo>(PuzzleInfo::FromEntry(entry)));
}

// A function-local static is constructed on first use, so hooks can be set during static
// initialisation regardless of file order.
GameRulesetHooks& hooks()
{
    static GameRulesetHooks value;
    return value;
}
} // namespace

// Replaces the whole set at once; a hook left empty in the argument is empty afterwards. The
// leading :: in the body is needed because the parameter hides the function of the same name.
void GameRuleset::SetHooks(GameRulesetHooks hooks)
{
    ::hooks() = std::move(hooks);
}

const GameRulesetHooks& GameRuleset::GetHooks()
{
    return hooks();
}

// The field names differ between the two sides: the board value becomes miCollectForFree and the
// named flag becomes mbActiveInGroup. ApplyToConfig maps the board value back, so both places must
// change together.
PuzzleInfo PuzzleInfo::FromEntry(const PieceSetEntry& entry)
{
    PuzzleInfo info;
    info.miPuzzleId = entry.miPuzzleId;
    info.miGroupId = entry.miGroupId;
    info.mfWeights = entry.mafSeasonWeights;
    info.miMinGroup = entry.miMinChainLength;
    info.miCollectForFree = entry.miBoardValue;
    info.mfJumpProbability = entry.mfChancePerMove;
    info.mConnectionPuzzles = entry.msConnectablePuzzles;
    info.mConnectionGroups = entry.msConnectableGroups;
    info.mbActiveInGroup = entry.mbNamed;
    info.miCoinsValue = entry.miGoldPerPiece;
    return info;
}

GameRuleset::GameRuleset(VillageDefinition* owner, std::int32_t kind) : mpVillage(owner), miKind(kind) {}

// The general flag overrides the per-mode entries. A mode that action 9 has not set counts as
// locked.
bool GameRuleset::AreNextPuzzlesUnlocked(int boardMode) const
{
    if (mbAllNextPuzzlesUnlocked)
        return true;
    const auto found = mNextPuzzlesUnlockedByMode.find(boardMode);
    return found != mNextPuzzlesUnlockedByMode.end() && found->second;
}

int GameRuleset::GetEntityAvailabilityCountById(int entityId) const
{
    const Config* config = Config::GetInstance();
    const EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
    return entity == nullptr ? 0 : GetEntityAvailabilityCount(entity);
}

// `entity` must not be null; the lookup by id above filters that case. For types other than
// workers and tools the stored count is the answer.
int GameRuleset::GetEntityAvailabilityCount(const EntityDefinition* entity) const
{
    const auto found = mEntityAvailabilityCounts.find(entity->miId);
    const int stored = found == mEntityAvailabilityCounts.end() ? 0 : found->second;
    const EntityType type = entity->GetEntityType();
    if (type != EntityType::ENTITY_WORKER && type != EntityType::ENTITY_TOOL)
        return stored;
    ENGINE_ASSERT(entity->miToolBoardMode != -1 && "entityDef->GetBoardType() != BoardMode::kBOARD_MODE_NONE");
    const GameRulesetHooks& profile = GetHooks();
    // The larger of the two counts is taken, not their sum, and the multiplier applies afterwards
    // and to tools only. With 2 stored, 5 from the profile and a multiplier of 3, a tool gives 15
    // and a worker 5.
    int count = std::max(stored, profile.getEntityAvailability ? profile.getEntityAvailability(entity->miId) : 0);
    if (type == EntityType::ENTITY_TOOL && profile.getToolAvailabilityMultiplier)
        count *= profile.getToolAvailabilityMultiplier();
    return count;
}

// Reloading discards whatever actions have changed in the three tables, so actions have to run
// after this call.
void GameRuleset::LoadPuzzleSets(int farmSetId, int mineSetId, int seaSetId)
{
    const Config* config = Config::GetInstance();
    copyTable(config->CopyFarmPieceSet(farmSetId), mFarmPuzzleInfos);
    copyTable(config->CopyMinePieceSet(mineSetId), mMinePuzzleInfos);
    copyTable(config->CopySeaPieceSet(seaSetId), mSeaPuzzleInfos);
}

// Rebuilds the treasure values from their base values and drops what action 79 has added. That
// action finds only treasures listed here, so this has to run before it.
void GameRuleset::ResetGroupEntriesFromConfig()
{
    mTreasureValues.clear();
    for (const auto& value : Config::GetInstance()->GetTreasureBaseValues())
        mTreasureValues.push_back(std::make_unique<TreasureValue>(TreasureValue{value.first, value.second}));
}

// The method is const for the ruleset but writes into the shared definitions, so the ruleset
// applied last decides what they hold.
void GameRuleset::ApplyToConfig() const
{
    const Config* config = Config::GetInstance();
    for (const auto& entry : config->GetPuzzleDefinitions())
    {
        PuzzleDefinition* puzzle = entry.second.get();
        // Weights and connections are cleared on every piece first. A piece missing from this
        // ruleset's tables would otherwise go on spawning with the previous ruleset's weights.
        puzzle->mfCurrentSpawnWeight = 0.0f;
        puzzle->mafSeasonSpawnWeights.fill(0.0f);
        puzzle->ClearConnectionRules();
    }
    // Treasures go back to their base count before this ruleset's values are written below, which
    // covers those it does not list.
    for (const auto& value : config->GetTreasureBaseValues())
        if (TreasureDefinition* treasure = config->GetTreasureDefinition(value.first))
            treasure->mfCount = treasure->mfBaseCount;

    // The tables are applied in the order farm, mine, sea. If a piece is listed more than once,
    // the last record's values stay in the assigned fields.
    for (const PuzzleInfoTable* table : {&mFarmPuzzleInfos, &mMinePuzzleInfos, &mSeaPuzzleInfos})
        for (const auto& info : *table)
        {
            PuzzleDefinition* puzzle = config->GetPuzzleDefinition(info->miPuzzleId);
            if (puzzle == nullptr)
                continue;
            puzzle->mafSeasonSpawnWeights = info->mfWeights;
            puzzle->SetMinChainLength(info->miMinGroup);
            puzzle->mfChancePerMove = info->mfJumpProbability;
            puzzle->miBoardValue = info->miCollectForFree;
            puzzle->miGoldPerPiece = info->miCoinsValue;
            puzzle->CopyConnectablePuzzles(info->mConnectionPuzzles);
            puzzle->CopyConnectableGroups(info->mConnectionGroups);
        }

    for (const auto& value : mTreasureValues)
        if (TreasureDefinition* treasure = config->GetTreasureDefinition(value->miTreasureId))
            treasure->mfCount = value->mfValue;
}

// Only records flagged mbActiveInGroup select a piece; a group without a flagged record keeps its
// current one. Pieces that belong to no group are skipped.
void GameRuleset::ActivatePuzzleGroups() const
{
    const Config* config = Config::GetInstance();
    for (const PuzzleInfoTable* table : {&mFarmPuzzleInfos, &mMinePuzzleInfos, &mSeaPuzzleInfos})
        for (const auto& info : *table)
            if (info->mbActiveInGroup)
                if (PuzzleGroup* group = config->GetPuzzleGroupOfPuzzle(info->miPuzzleId))
                    group->SetActivePuzzle(info->miPuzzleId);
}

const PuzzleInfoTable* GameRuleset::GetPuzzleInfosForMode(int boardMode) const
{
    switch (boardMode)
    {
    case 1: return &mFarmPuzzleInfos;
    case 2: return &mMinePuzzleInfos;
    case 3: return &mSeaPuzzleInfos;
    default: return nullptr;
    }
}

// Returns the active piece of each listed piece's group, not the listed piece itself, so the
// result depends on ActivatePuzzleGroups having run. Two listed pieces of one group collapse into
// a single entry, since the map is keyed by the active piece's id. Pieces without a group are left
// out.
std::map<int, PuzzleDefinition*> GameRuleset::GetPuzzleDefinitionsForMode(int boardMode) const
{
    std::map<int, PuzzleDefinition*> result;
    const PuzzleInfoTable* table = GetPuzzleInfosForMode(boardMode);
    if (table == nullptr)
        return result;
    const Config* config = Config::GetInstance();
    for (const auto& info : *table)
    {
        const PuzzleGroup* group = config->GetPuzzleGroupOfPuzzle(info->miPuzzleId);
        if (group == nullptr)
            continue;
        if (PuzzleDefinition* active = config->GetActivePuzzleOfGroup(group->GetGroupId()))
            result[active->miID] = active;
    }
    return result;
}

// Only tools the profile reports as unlocked can enter the list; without that hook it ends up
// empty.
void GameRuleset::RebuildAvailableEntities()
{
    mAvailableTools.clear();
    const Config* config = Config::GetInstance();
    const GameRulesetHooks& profile = GetHooks();
    const bool endlessVillage = mpVillage != nullptr && mpVillage->meVillageState == 4;
    for (const auto& entity : config->GetEntityDefinitions())
    {
        EntityDefinition* tool = entity.second.get();
        if (tool->GetEntityType() != EntityType::ENTITY_TOOL)
            continue;
        if (!profile.isToolUnlocked || !profile.isToolUnlocked(tool->miId))
            continue;
        const int count = GetEntityAvailabilityCount(tool);
        // A tool with a zero count stays listed only when mbAllEntitiesAvailable is set and the
        // village state is not 4. In state 4 a positive count is required regardless of that flag.
        if (count <= 0 && (endlessVillage || !mbAllEntitiesAvailable))
            continue;
        mAvailableTools.push_back(tool);
    }
    // The configuration's map has no stable order; the id keeps equal priorities repeatable.
    std::sort(mAvailableTools.begin(), mAvailableTools.end(), [](const EntityDefinition* a, const EntityDefinition* b) {
        return a->miPriority != b->miPriority ? a->miPriority < b->miPriority : a->miId < b->miId;
    });
}

// Zero means that nothing is forced. Otherwise each call draws anew between 28 and 23, so a caller
// that needs one id throughout must keep the result.
int GameRuleset::GetNextPirateId() const
{
    if (miForcedNextPirateId != 0)
        return miForcedNextPirateId;
    return (std::rand() % 2) != 0 ? 28 : 23;
}

bool GameRuleset::IsPlainSeaPiece(const PuzzleDefinition* piece)
{
    // The null test has to come first, as the remaining conditions call into the piece.
    return piece != nullptr && piece->GetBoardMode() == 3 && piece->miID != 38 && !piece->IsTurnObstacle() &&
           !piece->IsMap() && !piece->IsChest();
}

// Zero stands both for a missing mine record and for a real cost of zero; the price getters below
// work the same way.
int GameRuleset::GetMineEntryRuneCost() const
{
    return mpMineParams != nullptr ? mpMineParams->miEntryRuneCost : 0;
}

int GameRuleset::GetFarmContinuePrice() const
{
    return mpFarmParams != nullptr ? mpFarmParams->miContinuePrice : 0;
}

int GameRuleset::GetMineContinuePrice() const
{
    return mpMineParams != nullptr ? mpMineParams->miContinuePrice : 0;
}

int GameRuleset::GetSeaContinuePrice() const
{
    return mpSeaParams != nullptr ? mpSeaParams->miContinuePrice : 0;
}

// Capacity is the largest category value among category 1 resources that some piece yields, times
// the farm cargo slots. With values 5 and 8 and 3 slots the result is 24.
int GameRuleset::GetSeaCargoCapacity() const
{
    if (mpSeaParams == nullptr)
        return 0;
    const Config* config = Config::GetInstance();
    // Starting at zero means negative category values are ignored, and the capacity is 0 when no
    // such resource exists.
    int perSlot = 0;
    for (const auto& entry : config->GetPuzzleDefinitions())
    {
        const ResourceDefinition* resource = config->GetResourceDefinition(entry.second->miResourceId);
        if (resource != nullptr && resource->miCategory == 1 && resource->miCategoryValue > perSlot)
            perSlot = resource->miCategoryValue;
    }
    // An unset slot count (-1) must not give the cargo bar a negative maximum.
    return perSlot * std::max(0, mpSeaParams->miFarmCargoSlots);
}

// Null has two causes, told apart by `noMode`: false for an unknown piece, true for a known piece
// whose board has no table. `noMode` is written on each path and must point to a bool.
PuzzleInfoTable* GameRuleset::TableOfPuzzle(int puzzleId, bool* noMode)
{
    *noMode = false;
    const PuzzleDefinition* puzzle = Config::GetInstance()->GetPuzzleDefinition(puzzleId);
    if (puzzle == nullptr)
        return nullptr;
    // A piece's records are looked up in its own board's table, even when another table lists it.
    switch (puzzle->GetBoardMode())
    {
    case 1: return &mFarmPuzzleInfos;
    case 2: return &mMinePuzzleInfos;
    case 3: return &mSeaPuzzleInfos;
    default: *noMode = true; return nullptr;
    }
}

// Applies `change` to the records of one piece and answers whether one was found. A null `table`
// means the piece's own board decides which table is searched. With `firstOnly` the search ends at
// the first match, otherwise duplicate records are changed too.
template <typename Change>
bool GameRuleset::ChangePuzzleRecords(PuzzleInfoTable* table, int puzzleId, const char* actionName, bool firstOnly,
                                      Change change)
{
    bool noMode = false;
    if (table == nullptr)
        table = TableOfPuzzle(puzzleId, &noMode);
    bool found = false;
    if (table != nullptr)
        for (const auto& info : *table)
            if (info->miPuzzleId == puzzleId)
            {
                change(*info);
                found = true;
                if (firstOnly)
                    break;
            }
    if (found)
        return true;
    // Failures are reported differently. A piece without a board table is passed over silently,
    // except for the collect action, which reports the village id (-1 without a village). In the
    // remaining cases the message names the piece id. The comparison is by text, so the action
    // name passed in must match exactly.
    const bool collectForFree = std::string(actionName) == "kMRWEventCollectPuzzleForFree";
    if (noMode && collectForFree)
        showFormatted("Cannot find puzzle info for village: %i in kMRWEventCollectPuzzleForFree",
                      mpVillage != nullptr ? mpVillage->GetId() : -1, "Oops");
    else if (noMode)
        return false;
    else
        showFormatted((std::string("Incorrect puzzle id: %i for ") + actionName).c_str(), puzzleId, kOops);
    return false;
}

// The result tells whether the action was taken care of here, not whether it changed anything: an
// unknown piece id brings up a message and still returns true.
bool GameRuleset::RunAction(int actionId, float a, float b)
{
    // This set is the gate for both switches, including the one in RunParameterAction. A new case
    // in either has no effect until its id is added here.
    static const std::set<int> handled = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 22,
                                          23, 24, 25, 26, 27, 28, 36, 40, 41, 42, 43, 47, 48, 49, 50, 53, 54, 55,
                                          56, 57, 63, 64, 71, 72, 79, 80};
    if (handled.count(actionId) == 0)
        return false;
    // int() of a non-finite float, or of one beyond an int, is undefined: such table data is
    // refused outright.
    if (!fitsInt(a) || !fitsInt(b))
    {
        showFormatted("GameRuleset::RunAction: action %i has a parameter that is not a finite number an int can hold",
                      actionId, kOops);
        // Action 36 returns false on its normal path too, so a bad parameter does not change its
        // answer.
        return actionId != 36;
    }
    // The cast cuts towards zero, so 2.9 becomes 2 and -0.5 becomes 0. Weights and treasure values
    // below use the uncut `b`.
    const int ia = static_cast<int>(a);
    const int ib = static_cast<int>(b);
    switch (actionId)
    {
    case 1:
        ChangePuzzleRecords(&mMinePuzzleInfos, ia, "kMRWEventChangeProbMine", false,
                            [b](PuzzleInfo& info) { info.mfWeights[0] += b; });
        return true;
    case 2:
    case 3:
    case 4:
    case 5:
        // Here `a` is a group id, so all records of the group change. Actions 2 to 5 map to weight
        // indices 0 to 3; action 4, for example, changes index 2.
        for (const auto& info : mFarmPuzzleInfos)
            if (info->miGroupId == ia)
                info->mfWeights[static_cast<std::size_t>(actionId - 2)] += b;
        return true;
    case 9:
        // Modes 4 and 0 are refused with a message, but the action still counts as handled. For
        // other modes a zero `b` locks again, and AreNextPuzzlesUnlocked reads the flag.
        if (ia == 4)
            engine::showMessageBox("Do not call kMRWEventUnlockNextPuzzles with kBOARD_MODE_VILLAGE", kOops);
        else if (ia == 0)
            engine::showMessageBox("Do not call kMRWEventUnlockNextPuzzles with kBOARD_MODE_ANY", kOops);
        else
            mNextPuzzlesUnlockedByMode[ia] = b != 0.0f;
        return true;
    case 11:
        // No table is named because the piece may belong to any of the three boards; its own board
        // selects the table.
        ChangePuzzleRecords(nullptr, ia, "kMRWEventChangeJumpProbability", false,
                            [b](PuzzleInfo& info) { info.mfJumpProbability += b; });
        return true;
    case 12:
        ChangePuzzleRecords(nullptr, ia, "kMRWEventCollectPuzzleForFree", false,
                            [ib](PuzzleInfo& info) { info.miCollectForFree = ib; });
        return true;
    case 14: engine::showMessageBox("Don't use kMRWEventCollectAll in buildings", kOops); return true;
    case 15: engine::showMessageBox("Don't use kMRWEventSetNextSpawn in buildings", kOops); return true;
    case 16: engine::showMessageBox("Don't use kMRWEventReplacePuzzles in buildings", kOops); return true;
    case 17: engine::showMessageBox("Don't use kMRWEventChangeNextPuzzleNumber in buildings", kOops); return true;
    case 18: engine::showMessageBox("Don't use kMRWEventChangeNextResourceNumber in buildings", kOops); return true;
    case 23:
        // Actions 23 to 25 stop at the first matching record, whereas action 1 changes each match.
        ChangePuzzleRecords(&mMinePuzzleInfos, ia, "kMRWEventChangeProbMine_2", true,
                            [b](PuzzleInfo& info) { info.mfWeights[1] += b; });
        return true;
    case 24:
        ChangePuzzleRecords(&mMinePuzzleInfos, ia, "kMRWEventChangeProbMine_3", true,
                            [b](PuzzleInfo& info) { info.mfWeights[2] += b; });
        return true;
    case 25:
        ChangePuzzleRecords(&mMinePuzzleInfos, ia, "kMRWEventChangeProbMine_4", true,
                            [b](PuzzleInfo& info) { info.mfWeights[3] += b; });
        return true;
    case 36:
        // The message appears only without a village, but the answer is false either way, so the
        // caller sees the action as not handled here.
        if (mpVillage == nullptr)
            engine::showMessageBox("Nie wolno odpala\xEF\xBF\xBD MRWEventUnlockNewPuzzle poza wiosk\xEF\xBF\xBD!", kOops);
        return false;
    case 40:
        ChangePuzzleRecords(&mSeaPuzzleInfos, ia, "kMRWEventChangeProbSea", true,
                            [b](PuzzleInfo& info) { info.mfWeights[0] += b; });
        return true;
    case 47:
        ChangePuzzleRecords(nullptr, ia, "kMRWEventAddConnectionPuzzle", false,
                            [ib](PuzzleInfo& info) { info.mConnectionPuzzles.insert(ib); });
        return true;
    // Only exactly 1 switches this on; other values, 2 included, switch it off.
    case 64: mbActiveGasAllowed = a == 1.0f; return true;
    case 71:
        ChangePuzzleRecords(nullptr, ia, "kMRWEventChangePuzzleCoinsValue", false,
                            [ib](PuzzleInfo& info) { info.miCoinsValue = addClamped(info.miCoinsValue, ib, 0); });
        return true;
    case 79:
        // An id that is not in the list is passed over without a message.
        for (const auto& value : mTreasureValues)
            if (value->miTreasureId == ia)
            {
                value->mfValue += b;
                break;
            }
        return true;
    // Passing 0 removes the forced id, and GetNextPirateId goes back to drawing.
    case 80: miForcedNextPirateId = ia; return true;
    case 7: ChangeMinGroup(ia, ib); return true;
    case 10: AddConnectionGroup(ia, ib); return true;
    case 48: CollectGroupForFree(ia, ib); return true;
    default: return RunParameterAction(actionId, a, b);
    }
}

// The casts rely on RunAction having checked both parameters with fitsInt, so this must not be
// called with raw table data.
bool GameRuleset::RunParameterAction(int actionId, float a, float b)
{
    const int ia = static_cast<int>(a);
    const int ib = static_cast<int>(b);
    FarmParameters* farm = mpFarmParams;
    MineParameters* mine = mpMineParams;
    SeaParameters* sea = mpSeaParams;
    // Without the record the action is handled and changes nothing.
    switch (actionId)
    {
    case 6:
        if (mine != nullptr)
        {
            addAsFloat(mine->miFirstTierMoves, a, 0);
            addAsFloat(mine->miMaxMineMoves, a, 0);
        }
        return true;
    case 8:
        // Seasons count from 1 in the data and from 0 in the array, so 2 changes index 1. The
        // range test keeps other numbers from reaching past the four entries.
        if (farm != nullptr && ia >= 1 && ia <= 4)
        {
            addAsFloat(farm->maiSeasonLengths[static_cast<std::size_t>(ia - 1)], b, 0);
            // Listeners receive the length of the whole year after the change, not that of the
            // altered season. The event must therefore follow the addition.
            sendEvent(new MRWEventYearLengthChanged("MRWEventType::kMRWEventBuildingBoughtResources",
                                                    kMRWEventBuildingBoughtResources183,
                                                    new MRWEventData<int>(farm->GetYearLength())));
        }
        return true;
    case 22:
        if (mine != nullptr)
            mine->SetTierFlag(ia - 1, b != 0.0f);
        return true;
    case 26:
        if (farm != nullptr)
            farm->mbContinueAllowed = a != 0.0f;
        return true;
    case 27:
        if (mine != nullptr)
            mine->mbContinueAllowed = a != 0.0f;
        return true;
    case 28:
        if (sea != nullptr)
            sea->mbContinueAllowed = a != 0.0f;
        return true;
    case 41:
        if (sea != nullptr)
            addAsFloat(sea->miMaxChainLength, a, 0);
        return true;
    case 42:
        if (sea != nullptr)
            addAsFloat(sea->miMineCargoSlots, a, 0);
        return true;
    case 43:
        if (sea != nullptr)
            addAsFloat(sea->miFarmCargoSlots, a, 0);
        return true;
    case 49:
        if (sea != nullptr)
            sea->SetShipLevel(ia);
        return true;
    case 50:
        if (mine != nullptr)
            mine->mbAvailable = a != 0.0f;
        return true;
    case 53:
        if (sea != nullptr)
            addAsFloat(sea->miContinuePrice, a, 0);
        return true;
    case 54:
        if (mine != nullptr)
            addAsFloat(mine->miContinuePrice, a, 0);
        return true;
    case 55:
        if (farm != nullptr)
            addAsFloat(farm->miContinuePrice, a, 0);
        return true;
    case 56:
        if (mine != nullptr)
            addAsFloat(mine->miEntryRuneCost, a, 0);
        return true;
    case 57:
        if (sea != nullptr)
            sea->mbAvailable = a != 0.0f;
        return true;
    case 63:
        // The floor is 1 here and not 0, and the cut value is added, so 0.9 changes nothing.
        if (farm != nullptr)
            farm->miMinChainLength = addClamped(farm->miMinChainLength, ia, 1);
        return true;
    case 72:
        if (mine != nullptr && ia >= 1 && ia <= 4)
        {
            // The tier number was checked against 1 to 4 above; tier 3 is index 2. The reference
            // lets the clamped sum be stored in place.
            std::int32_t& moves = mine->maiTierMoves[static_cast<std::size_t>(ia - 1)];
            moves = addClamped(moves, ib, 0);
        }
        return true;
    default: return false;
    }
}

// The group must exist and have at least one piece, which callers check beforehand. Its first
// piece's board decides the table for the whole group.
PuzzleInfoTable* GameRuleset::TableOfGroup(const PuzzleGroup* group)
{
    bool noMode = false;
    return TableOfPuzzle(*group->msPuzzlesInThisGroup.begin(), &noMode);
}

void GameRuleset::ChangeMinGroup(int groupId, int delta)
{
    static const char* const kTitle = "(VillageDefinition) Warning kMRWEventChangeMinGroupCount";
    const Config* config = Config::GetInstance();
    const PuzzleGroup* group = config->GetPuzzleGroup(groupId);
    if (group == nullptr)
    {
        engine::showMessageBox(("Couldn't find group =" + std::to_string(groupId)).c_str(), kTitle);
        return;
    }
    if (group->msPuzzlesInThisGroup.empty())
    {
        engine::showMessageBox(("Couldn't find puzzles in group =" + std::to_string(groupId)).c_str(), kTitle);
        return;
    }
    const int first = *group->msPuzzlesInThisGroup.begin();
    if (config->GetPuzzleDefinition(first) == nullptr)
    {
        engine::showMessageBox(
            ("Couldn't find group =" + std::to_string(groupId) + ", puzzle =" + std::to_string(first)).c_str(), kTitle);
        return;
    }
    PuzzleInfoTable* table = TableOfGroup(group);
    // A first piece whose board has no table ends the action without a message.
    if (table == nullptr)
        return;
    for (const auto& info : *table)
        if (info->miGroupId == groupId)
        {
            // Clamping only at INT_MIN lets the sum fall below 1, so the test below can report it.
            // A count of 3 with a delta of -5 gives -2, shows the message and ends at 1. The
            // message comes once per affected record.
            info->miMinGroup = addClamped(info->miMinGroup, delta, INT_MIN);
            if (info->miMinGroup < 1)
            {
                engine::showMessageBox("You are trying to decrease the MinGroup below 1! Setting it to 1...", kTitle);
                info->miMinGroup = 1;
            }
        }
}

// The link is stored in one direction: the records of `groupId` get `connectedGroupId`, and the
// reverse needs an action of its own. The connected id is not looked up in the configuration.
void GameRuleset::AddConnectionGroup(int groupId, int connectedGroupId)
{
    const Config* config = Config::GetInstance();
    const PuzzleGroup* group = config->GetPuzzleGroup(groupId);
    if (group == nullptr)
    {
        showFormatted("Couldn't find group id: %i for kMRWEventAddConnectionGroup", groupId, kOops);
        return;
    }
    if (group->msPuzzlesInThisGroup.empty() || config->GetPuzzleDefinition(*group->msPuzzlesInThisGroup.begin()) == nullptr)
    {
        showFormatted("Couldn't find active puzzle id for PuzzleGroupId: %i kMRWEventAddConnectionGroup", groupId, kOops);
        return;
    }
    bool found = false;
    if (PuzzleInfoTable* table = TableOfGroup(group))
        for (const auto& info : *table)
            if (info->miGroupId == groupId)
            {
                info->mConnectionGroups.insert(connectedGroupId);
                found = true;
            }
    // This covers both a missing table and a table without records of the group.
    if (!found)
        showFormatted("Incorrect group id: %i for kMRWEventAddConnectionGroup", groupId, kOops);
}

// Sets the value outright instead of adding to it. Records are matched by the configuration's
// member list of the group, not by their own miGroupId as in the two methods above. An unknown
// group, an empty one and one without matching records end in the same message.
void GameRuleset::CollectGroupForFree(int groupId, int value)
{
    const PuzzleGroup* group = Config::GetInstance()->GetPuzzleGroup(groupId);
    bool found = false;
    if (group != nullptr && !group->msPuzzlesInThisGroup.empty())
        if (PuzzleInfoTable* table = TableOfGroup(group))
            for (const auto& info : *table)
                if (group->msPuzzlesInThisGroup.count(info->miPuzzleId) > 0)
                {
                    info->miCollectForFree = value;
                    found = true;
                }
    if (!found)
        showFormatted("Incorrect group id: %i for kMRWEventCollectGroupForFree", groupId, kOops);
}

int GameRuleset::GetBaseSeaPuzzleId() const
{
    if (miBaseSeaPuzzleId != 0)
        return miBaseSeaPuzzleId;
    // With no fixed id the draw is repeated on each call: an odd random number gives 28, an even
    // one 23.
    return std::rand() % 2 == 1 ? 28 : 23;
}
