/*
 * Fills Config's villages and endless presets from CSV tables and answers lookups on them. Each
 * loader walks its table row by row, and small helpers turn a column into a number, id list, grid,
 * action list or playlist, with a fallback where the row is too short. Villages have to be loaded
 * before the entity limits, which are written into villages already in the map. Config keeps
 * ownership throughout, and the lookups hand out plain pointers. SetUpVillagePieces works on the
 * ruleset that LoadVillages configured.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "Config/EndlessPresetDefinition.h"
#include "Config/RulesetHooks.h"
#include "Config/VillageDefinition.h"
#include "base/Log.h"

#include <algorithm>
#include <memory>

namespace {

// Columns a row does not reach take the column's default.
int intOr(const ConfigTableReader& table, std::size_t column, int fallback)
{
    // HasField alone picks the fallback; a field that is present goes through GetLenientInt
    // whatever text it holds.
    return table.HasField(column) ? table.GetLenientInt(column) : fallback;
}

// Reads a list in which -1 stands for no entry: "3;-1;7" gives 3 and 7. Order and duplicates are
// kept, and a missing column gives an empty list.
std::vector<int> idsWithoutNone(const ConfigTableReader& table, std::size_t column)
{
    std::vector<int> ids;
    if (!table.HasField(column))
        return ids;
    for (const int id : SplitIntegers(table.GetText(column), ";", true))
        if (id != -1)
            ids.push_back(id);
    return ids;
}

// Rows, then columns; an item the list lacks takes `fallback`.
void readGrid(const ConfigTableReader& table, std::size_t column, int fallback, int& rows, int& columns)
{
    // A missing column becomes an empty list, so both sizes fall back. With fallback 6, "8;7"
    // gives 8 rows and 7 columns, while "8" gives 8 rows and 6 columns.
    const std::vector<int> items =
        table.HasField(column) ? SplitIntegers(table.GetText(column), ";", true) : std::vector<int>{};
    rows = items.size() > 0 ? items[0] : fallback;
    columns = items.size() > 1 ? items[1] : fallback;
}

// Triples of action id and two parameters; an id of -1 stands alone.
std::vector<VillageAction> readActions(const ConfigTableReader& table, std::size_t column)
{
    std::vector<VillageAction> actions;
    if (!table.HasField(column))
        return actions;
    const std::vector<std::string> tokens = SplitTokens(table.GetText(column), ";", true);
    // The index moves by one past a lone -1 and by three past an action, so "5;1;2;-1;7;3" gives
    // action 5 with 1 and 2, then action 7 with 3 and 0. Only a token in the id position is tested
    // for -1; as a parameter it is an ordinary value.
    std::size_t i = 0;
    while (i < tokens.size())
    {
        const int id = LenientInt(tokens[i]);
        if (id == -1)
        {
            ++i;
            continue;
        }
        VillageAction action;
        action.miId = id;
        // A list that ends early still yields its last action, with 0 for the parameters it lacks.
        action.mfFirst = i + 1 < tokens.size() ? LenientFloat(tokens[i + 1]) : 0.0f;
        action.mfSecond = i + 2 < tokens.size() ? LenientFloat(tokens[i + 2]) : 0.0f;
        actions.push_back(action);
        i += 3;
    }
    return actions;
}

// Pairs of music id and repeat count.
std::vector<int> readPlaylist(const ConfigTableReader& table, std::size_t column)
{
    std::vector<int> playlist;
    if (!table.HasField(column))
        return playlist;
    // Music ids with repeat counts: a count beyond what a playlist can use would only fill memory.
    constexpr int kMaxPlaylist = 1000;
    const std::vector<std::string> tokens = SplitTokens(table.GetText(column), ";", true);
    // The bound needs a full pair, so a music id at the end without a count is ignored: "4;2;9"
    // gives 4, 4.
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2)
    {
        const int music = LenientInt(tokens[i]);
        const int count = LenientInt(tokens[i + 1]);
        // Room cannot fall below 0, because each insert is clamped to it; std::clamp relies on
        // that, as its lower bound must not exceed the upper one.
        const int room = kMaxPlaylist - static_cast<int>(playlist.size());
        if (count > room)
            engine::log("%s row %d column %zu: the playlist is cut at %d entries (music %d repeated %d times)",
                        table.GetPath().c_str(), table.GetRowIndex(), column, kMaxPlaylist, music, count);
        // With 990 entries held and a count of 25, room is 10 and ten copies go in. A negative
        // count adds nothing, and the clamp also keeps the cast to size_t from producing a huge
        // number.
        playlist.insert(playlist.end(), static_cast<std::size_t>(std::clamp(count, 0, room)), music);
    }
    return playlist;
}

// A plain sea piece named by the table, or 0 (none fixed) for any other id.
int seaPieceOrNone(const Config& config, const ConfigTableReader& table, std::size_t column, const char* what)
{
    const int id = intOr(table, column, 0);
    // Leaves before the lookup, so a missing column or a plain 0 is not reported as a wrong piece.
    if (id == 0)
        return 0;
    if (Rulesets::IsPlainSeaPiece(config.GetPuzzleDefinition(id)))
        return id;
    engine::log("%s row %d column %zu: the %s %d is no plain sea piece; none is fixed", table.GetPath().c_str(),
                table.GetRowIndex(), column, what, id);
    return 0;
}

// The switches a village's boards play by: bonus island, base sea piece, the piece the ship leaves
// behind, and whether changers take only the pieces the player has unlocked.
void readBoardSwitches(const Config& config, const ConfigTableReader& table, GameRuleset* rules)
{
    // Any number other than 0 turns a switch on, and a missing column leaves it off.
    Rulesets::SetSwitch(rules, RulesetSwitch::BonusIslandEnabled, intOr(table, 39, 0) != 0);
    Rulesets::SetNumber(rules, RulesetNumber::BaseSeaPuzzleId, seaPieceOrNone(config, table, 40, "base sea piece"));
    Rulesets::SetNumber(rules, RulesetNumber::ForcedNextPirateId,
                        seaPieceOrNone(config, table, 41, "piece behind the ship"));
    Rulesets::SetSwitch(rules, RulesetSwitch::ChangerTargetsUnlockedOnly, intOr(table, 42, 0) != 0);
}

} // namespace

void Config::LoadVillages()
{
    // A reload empties the map first, so pointers obtained earlier from GetVillageDefinition must
    // not be kept across this call.
    mmVillages.clear();
    ConfigTableReader table("Config/village.csv");
    while (table.NextRow())
    {
        VillageValues values;
        values.miId = intOr(table, 0, -1);
        values.miLandId = intOr(table, 1, -1);
        values.msName = table.HasField(2) ? table.GetText(2) : "";
        // Without this column the layout file keeps the default that VillageValues gives it.
        if (table.HasField(4))
            values.msLayoutFile = table.GetText(4);
        // The three parameter sets are filled beside the values and handed to the village together
        // once the row is read.
        auto farm = std::make_unique<FarmParameters>();
        auto mine = std::make_unique<MineParameters>();
        auto sea = std::make_unique<SeaParameters>();
        farm->miPieceSetId = intOr(table, 5, -1);
        mine->miPieceSetId = intOr(table, 6, -1);
        sea->miPieceSetId = intOr(table, 7, -1);
        // Value 1 is also the room of the mine moves bar.
        mine->miFirstTierMoves = mine->miMaxMineMoves = intOr(table, 8, -1);
        farm->maiSeasonLengths[0] = intOr(table, 9, -1);
        farm->maiSeasonLengths[1] = intOr(table, 10, -1);
        farm->maiSeasonLengths[2] = intOr(table, 11, -1);
        farm->maiSeasonLengths[3] = intOr(table, 12, -1);
        sea->miFarmCargoSlots = intOr(table, 13, -1);
        sea->miMineCargoSlots = intOr(table, 14, -1);
        values.mvInitiallyUnlocked = idsWithoutNone(table, 15);
        values.mvPresetBuildings = idsWithoutNone(table, 16);
        farm->miMinChainLength = intOr(table, 17, -1);
        mine->miMovesLimit = intOr(table, 18, -1);
        values.miBonusDropKind = intOr(table, 19, -1);
        values.miBonusDropAmount = intOr(table, 20, -1);
        values.miBonusDropInterval = intOr(table, 21, -1);
        // The default here is 1, unlike the -1 or 0 of the neighbouring columns, so a short row
        // leaves the workers switch at 1.
        values.miWorkersSwitch = intOr(table, 22, 1);
        // Both maxima start from the same column.
        sea->miMaxChainLength = sea->miConfiguredMaxChainLength = intOr(table, 23, -1);
        mine->miFirstTier = intOr(table, 24, 0);
        // The four tiers take columns 25 to 28; the rune price follows at 29, so another tier
        // would run into it.
        for (std::size_t tier = 0; tier < 4; ++tier)
            mine->maiTierMoves[tier] = intOr(table, 25 + tier, 0);
        mine->miRunePricePerTier = intOr(table, 29, 0);
        mine->miEntryRuneCost = intOr(table, 30, 0);
        farm->miEntryRuneCost = intOr(table, 31, 0);
        sea->miEntryRuneCost = intOr(table, 32, 0);
        values.miLevelBonus = intOr(table, 33, 0);
        readGrid(table, 34, 6, farm->miRows, farm->miColumns);
        values.mvStartActions = readActions(table, 35);
        values.mvLandActions = readActions(table, 36);
        values.mvPlaylist = readPlaylist(table, 37);
        values.miStartLevel = intOr(table, 38, 0);

        // The constructor receives the values here, so a column meant for them has to be read
        // above this line.
        auto village = std::make_unique<VillageDefinition>(values);
        // The plain pointer serves the steps below while the unique_ptr still owns the village;
        // ownership passes to the map at the end.
        VillageDefinition* built = village.get();
        built->AttachBoardParameters(std::move(farm), std::move(mine), std::move(sea));
        readBoardSwitches(*this, table, built->GetGameRuleset());
        // Runs last, when the board parameters and the ruleset switches are already in place.
        built->ApplyInitialUnlocks();
        // A later row of the same id is built and then dropped.
        mmVillages.emplace(values.miId, std::move(village));
    }
}

// Builds presets much like LoadVillages builds villages, but from different column numbers and
// mostly with -1 as the fallback where villages use 0 or 6. For a repeated id the first row stays,
// since emplace does not replace an entry.
void Config::LoadEndlessPresets()
{
    mmEndlessPresets.clear();
    ConfigTableReader table("Config/finished_villages.csv");
    while (table.NextRow())
    {
        auto preset = std::make_unique<EndlessPresetDefinition>();
        preset->miId = intOr(table, 0, -1);
        preset->miVillageId = intOr(table, 1, -1);
        FarmParameters& farm = preset->mFarm;
        MineParameters& mine = preset->mMine;
        SeaParameters& sea = preset->mSea;
        farm.miPieceSetId = intOr(table, 2, -1);
        mine.miPieceSetId = intOr(table, 3, -1);
        sea.miPieceSetId = intOr(table, 4, -1);
        // A missing grid gives -1 for both sizes here, not the 6 by 6 of a village.
        readGrid(table, 5, -1, farm.miRows, farm.miColumns);
        farm.maiSeasonLengths[0] = intOr(table, 6, -1);
        farm.maiSeasonLengths[1] = intOr(table, 7, -1);
        farm.maiSeasonLengths[2] = intOr(table, 8, -1);
        farm.maiSeasonLengths[3] = intOr(table, 9, -1);
        farm.miMinChainLength = intOr(table, 10, -1);
        farm.miEntryRuneCost = intOr(table, 11, -1);
        mine.miFirstTierMoves = mine.miMaxMineMoves = intOr(table, 12, -1);
        mine.miMovesLimit = intOr(table, 13, -1);
        mine.miFirstTier = intOr(table, 14, -1);
        // Tiers take columns 15 to 18, just before the rune price at 19.
        for (std::size_t tier = 0; tier < 4; ++tier)
            mine.maiTierMoves[tier] = intOr(table, 15 + tier, -1);
        mine.miRunePricePerTier = intOr(table, 19, -1);
        mine.miEntryRuneCost = intOr(table, 20, -1);
        sea.miFarmCargoSlots = intOr(table, 21, -1);
        sea.miMineCargoSlots = intOr(table, 22, -1);
        sea.miMaxChainLength = sea.miConfiguredMaxChainLength = intOr(table, 23, -1);
        sea.miEntryRuneCost = intOr(table, 24, -1);
        preset->mTierInfo.mbFirstPreset = intOr(table, 25, 0) != 0;
        preset->mTierInfo.miTier = intOr(table, 26, -1);
        preset->mTierInfo.msText = table.HasField(27) ? table.GetText(27) : "";
        preset->mTierInfo.miDialogId = intOr(table, 28, -1);
        // Only a positive number sets this flag, whereas the first-preset flag above accepts any
        // number but 0: a -1 sets that one and not this one.
        preset->mbFlag = intOr(table, 29, 0) > 0;
        const int id = preset->miId;
        mmEndlessPresets.emplace(id, std::move(preset));
    }
}

// Reads a matrix with one entity per row and one village per column, and writes the counts into
// existing villages. Entities and villages must be there beforehand, since rows and columns that
// match none are passed over without a message.
void Config::LoadVillageEntityLimits()
{
    ConfigTableReader table("Config/villages_def.csv");
    while (table.NextRow())
    {
        const int entityId = table.GetLenientInt(0);
        if (GetEntityDefinition(entityId) == nullptr)
            continue;
        for (std::size_t column = 3; column < table.GetFieldCount(); ++column)
        {
            const int count = table.GetLenientInt(column);
            // Village ids follow from the column position: column 3 is village 1 and column 5 is
            // village 3.
            VillageDefinition* village = GetVillageDefinition(static_cast<int>(column) - 2);
            // A 0 leaves the village's count as it was; it does not set a limit of zero.
            if (count != 0 && village != nullptr)
                village->SetEntityAvailabilityCount(entityId, count);
        }
    }
}

void Config::ResetVillageResources()
{
    for (auto& village : mmVillages)
        village.second->ResetResources();
}

// Returns null for an unknown id. Config stays the owner, so callers must not delete the result.
VillageDefinition* Config::GetVillageDefinition(int villageId) const
{
    const auto found = mmVillages.find(villageId);
    return found == mmVillages.end() ? nullptr : found->second.get();
}

EndlessPresetDefinition* Config::GetEndlessPresetDefinition(int presetId) const
{
    const auto found = mmEndlessPresets.find(presetId);
    return found == mmEndlessPresets.end() ? nullptr : found->second.get();
}

// Scans all presets, as they are keyed by their own id and not by village. The list is empty when
// none match, and its pointers still belong to Config.
std::vector<EndlessPresetDefinition*> Config::GetEndlessPresetsOfVillage(int villageId) const
{
    std::vector<EndlessPresetDefinition*> presets;
    for (const auto& preset : mmEndlessPresets)
        if (preset.second->miVillageId == villageId)
            presets.push_back(preset.second.get());
    return presets;
}

// Although const, this changes the village: the constness covers Config's map, not the objects its
// pointers lead to.
bool Config::SetUpVillagePieces(int villageId) const
{
    VillageDefinition* village = GetVillageDefinition(villageId);
    if (village == nullptr || village->GetGameRuleset() == nullptr)
    {
        engine::log("Config::SetUpVillagePieces: no village %d; its pieces stay as they are", villageId);
        return false;
    }
    // The reset comes before the seeding, so that it does not act on entries the village has just
    // seeded.
    Rulesets::ResetGroupEntriesFromConfig(village->GetGameRuleset());
    village->SeedPieceEntries();
    return true;
}
