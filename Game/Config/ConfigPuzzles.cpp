/*
 * Builds the puzzle definitions from their CSV file and derives groups, hidden lists, discovery
 * links and XML descriptions from them. mmPuzzles owns the definitions; the hidden lists and the
 * two cached line starts only point into it, so they have to be reset together with it.
 * LoadPuzzleDefinitions parses the rows one by one, and only when all are in does it sort the
 * hidden lists and link discovery sources. The lookups at the end return null or an empty list for
 * unknown ids.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

std::vector<std::string> listOf(const ConfigTableReader& table, std::size_t column)
{
    return SplitTokens(table.GetText(column), ";", true);
}

// The position decides the role: the first element is the main sound and later ones are extras. In
// "-1;5;6" the main sound is left unset, and 5 and 6 are still added as extras.
void readCollectSounds(const ConfigTableReader& table, std::size_t column, PuzzleDefinition& puzzle)
{
    const std::vector<std::string> sounds = listOf(table, column);
    for (std::size_t i = 0; i < sounds.size(); ++i)
    {
        const int sound = LenientInt(sounds[i]);
        if (sound == -1)
            continue;
        if (i == 0)
            puzzle.miMainCollectSound = sound;
        else
            puzzle.AddExtraSound(sound);
    }
}

void readParticles(const ConfigTableReader& table, std::size_t column, PuzzleDefinition& puzzle)
{
    // A column that reads as -1 means no particles, and must be caught before the text is taken
    // for a list of names.
    if (LenientInt(table.GetText(column)) == -1)
        return;
    puzzle.mvParticleNames = listOf(table, column);
    puzzle.mbHasParticles = true;
}

// Strict elements; -1 stands for none.
std::vector<int> strictIds(const ConfigTableReader& table, std::size_t column)
{
    std::vector<int> ids;
    for (const std::string& element : listOf(table, column))
    {
        const int id = table.ToStrictInt(column, element);
        if (id != -1)
            ids.push_back(id);
    }
    return ids;
}

void readPrices(const ConfigTableReader& table, std::size_t column, PuzzleDefinition& puzzle)
{
    const std::vector<std::string> pairs = listOf(table, column);
    // The list is key and amount in turn. "3;50;0;20;7" adds price 50 for key 3, skips key 0 and
    // ignores the 7 that has no partner. Writing the bound as i + 1 avoids the unsigned wrap that
    // size() - 1 would have on an empty list.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    {
        const int key = LenientInt(pairs[i]);
        if (key > 0)
            puzzle.AddPrice(key, LenientInt(pairs[i + 1]));
    }
}

void readUnlockActions(const ConfigTableReader& table, std::size_t column, PuzzleDefinition& puzzle)
{
    const std::vector<std::string> values = listOf(table, column);
    // A single value cannot form a triple and counts as no actions, so it passes without the
    // message below.
    if (values.size() <= 1)
        return;
    // Seven values give two actions, from elements 0 to 2 and 3 to 5, and the message then reports
    // one ignored value.
    for (std::size_t i = 0; i + 2 < values.size(); i += 3)
    {
        PuzzleUnlockAction action;
        action.miActionId = table.ToStrictInt(column, values[i]);
        action.mfParameter1 = table.ToStrictFloat(column, values[i + 1]);
        action.mfParameter2 = table.ToStrictFloat(column, values[i + 2]);
        puzzle.mvUnlockActions.push_back(action);
    }
    if (values.size() % 3 != 0)
    {
        const std::string message = engine::formatToString(
            "Puzzle with ID: %i has an unlock action list that is not made of whole triples; the last %zu value(s) are ignored.",
            puzzle.miID, values.size() % 3);
        engine::showMessageBox(message.c_str(), "Config error");
    }
}

void readProperties(const ConfigTableReader& table, std::size_t column, PuzzleDefinition& puzzle)
{
    for (const int number : SplitIntegers(table.GetText(column), ";", true))
    {
        // Numbers beyond the mask's 31 bits cannot name a property.
        if (number >= 1 && number <= 31)
            puzzle.AddProperty(static_cast<std::int32_t>(1u << (number - 1)));
    }
}

void readTint(const ConfigTableReader& table, std::size_t column, PuzzleDefinition& puzzle)
{
    const std::vector<std::string> elements = listOf(table, column);
    // An empty column or a leading -1 keeps the default tint. This comes before the count check,
    // which a lone -1 would otherwise fail.
    if (elements.empty() || table.ToStrictInt(column, elements[0]) == -1)
        return;
    std::vector<int> colors;
    for (const std::string& element : elements)
        colors.push_back(table.ToStrictInt(column, element));
    if (colors.size() != 3)
    {
        const std::string condition = engine::formatToString(
            "%s row %d column %zu holds %zu tint values, not 3 ('%s')", table.GetPath().c_str(), table.GetRowIndex(),
            column, colors.size(), table.GetText(column).c_str());
        engine::detail::assertionFailed(__func__, __FILE__, __LINE__, condition.c_str());
    }
    puzzle.mTintColor = engine::Color3B(static_cast<std::uint8_t>(colors[0] % 256), static_cast<std::uint8_t>(colors[1] % 256),
                                        static_cast<std::uint8_t>(colors[2] % 256));
}

} // namespace

void Config::LoadPuzzleDefinitions()
{
    mmPuzzleDescriptions.clear();
    mmHiddenPuzzlesByGroup.clear();
    mmPuzzleGroups.clear();
    // The cached pointers refer to definitions that mmPuzzles is about to destroy. Clearing the
    // flags as well makes GetEvolutionLineStart search the new table.
    mpLineStart23 = mpLineStart28 = nullptr;
    mbLineStartsLookedUp[0] = mbLineStartsLookedUp[1] = false;
    mmPuzzles.clear();

    ConfigTableReader table("Config/puzzle_def.csv");
    while (table.NextRow())
        ParseSinglePuzzleDefinition(table);

    // Sorting waits until all rows are read. Being stable, it keeps puzzles with equal display
    // order in the order of their rows.
    for (auto& hidden : mmHiddenPuzzlesByGroup)
    {
        std::stable_sort(hidden.second.begin(), hidden.second.end(), [](const PuzzleDefinition* a, const PuzzleDefinition* b) {
            return a != nullptr && b != nullptr && a->miDisplayOrder < b->miDisplayOrder;
        });
    }

    // A separate pass is needed because a row may name a target that is defined further down. If
    // puzzle 12 has target 40, then 12 is added to the sources of puzzle 40. A target without a
    // definition is reported and skipped, and the remaining links are still made.
    for (const auto& entry : mmPuzzles)
    {
        const PuzzleDefinition& puzzle = *entry.second;
        if (puzzle.miDiscoveryTargetId == 0)
            continue;
        const auto target = mmPuzzles.find(puzzle.miDiscoveryTargetId);
        if (target == mmPuzzles.end())
        {
            engine::showMessageBox("Error in puzzle relationship?", "Oops");
            continue;
        }
        target->second->AddDiscoverySource(puzzle.miID);
    }
}

// Starts from a fresh definition, so a column missing at the end of a short row keeps its default
// and takes nothing from the row before. Columns are handled in ascending order, which means the
// id is already set when a later column reports a problem.
void Config::ParseSinglePuzzleDefinition(const ConfigTableReader& table)
{
    auto puzzle = std::make_unique<PuzzleDefinition>();
    PuzzleDefinition& p = *puzzle;
    const std::size_t count = std::min<std::size_t>(table.GetFieldCount(), 47);
    for (std::size_t column = 0; column < count; ++column)
    {
        switch (column)
        {
        case 0: p.SetID(table.GetLenientInt(column)); break;
        case 1: p.miDisplayKind = table.GetLenientInt(column); break;
        case 2: p.miGroupId = table.GetLenientInt(column); break;
        case 3: p.miClass = table.GetLenientInt(column); break;
        case 4: p.msNameKey = table.GetText(column); break;
        case 5: p.msImageFileName = table.GetText(column); break;
        case 6: p.mbAlternativeImage = table.GetStrictInt(column) != 0; break;
        case 7: readCollectSounds(table, column, p); break;
        case 8: readParticles(table, column, p); break;
        case 9:
            for (const int group : strictIds(table, column))
                p.AddConnectableGroup(group);
            break;
        case 10:
            // The same number goes into the working field and the PreResearch field, so the value
            // from the table remains known if the working one changes. Columns 12 and 14 do the
            // same.
            p.miMinChainLength = p.miMinChainLengthPreResearch = table.GetLenientInt(column);
            break;
        case 11: p.miNextGroupId = table.GetLenientInt(column); break;
        case 12: p.miNextPieceCount = p.miNextPieceCountPreResearch = table.GetLenientInt(column); break;
        case 13: p.miResourceId = table.GetLenientInt(column); break;
        case 14: p.miPiecesPerResource = p.miPiecesPerResourcePreResearch = table.GetStrictInt(column); break;
        case 15: p.miTier = table.GetLenientInt(column); break;
        case 16: p.miGoldPerPiece = table.GetLenientInt(column); break;
        case 17: p.miChainExperience = table.GetLenientInt(column); break;
        case 18: p.miBoardValue = table.GetLenientInt(column); break;
        case 19: p.mfChancePerMove = table.GetLenientFloat(column); break;
        case 20: p.miExperiencePerPiece = table.GetLenientInt(column); break;
        case 21: p.miChestNumber = table.GetStrictInt(column); break;
        case 22: p.SetDiscoveryChance(table.GetLenientFloat(column)); break;
        case 23:
        {
            const int target = table.GetStrictInt(column);
            // The file writes -1 for no target, but LoadPuzzleDefinitions tests for 0, so the two
            // are brought together here.
            p.miDiscoveryTargetId = target == -1 ? 0 : target;
            break;
        }
        case 24: p.miRunesPerPiece = table.GetStrictInt(column); break;
        case 25: p.mbHiddenUntilUnlocked = table.GetStrictInt(column) != 0; break;
        case 26: p.miRarity = table.GetLenientInt(column); break;
        case 27: p.miBonusType = table.GetLenientInt(column); break;
        case 28: p.miBonusValue = table.GetLenientInt(column); break;
        case 29: p.miResearchValue = table.GetLenientInt(column); break;
        case 30: readPrices(table, column, p); break;
        case 31: p.miDisplayOrder = table.GetLenientInt(column); break;
        case 32:
            for (const int id : strictIds(table, column))
                p.AddConnectablePuzzle(id);
            break;
        case 33: readUnlockActions(table, column, p); break;
        case 34: readProperties(table, column, p); break;
        case 35: p.mvDescriptionKeys = listOf(table, column); break;
        case 36: p.miSeasonalImage = table.GetStrictInt(column); break;
        case 37: p.miColumn37Value = table.GetStrictInt(column); break;
        case 38: p.miAlternativeNextGroupId = table.GetStrictInt(column); break;
        case 39: p.miUnlockKind = table.GetStrictInt(column); break;
        case 40:
            p.miAnimationMode = table.GetStrictInt(column);
            p.mbAnimated = p.miAnimationMode != 0;
            break;
        case 41: p.miVillageId = table.GetStrictInt(column); break;
        // This flag needs a positive number, unlike the flags tested with != 0, so -1 means no
        // description here.
        case 42: p.mbHasObjectDescription = table.GetStrictInt(column) > 0; break;
        case 43: readTint(table, column, p); break;
        case 44: p.miPerKindBoardValue = table.GetStrictInt(column); break;
        case 45: p.mbDirectionalImages = table.GetStrictInt(column) != 0; break;
        case 46:
        {
            // A negative hold-back would keep the kind off the board for good.
            const int cooldown = table.GetLenientInt(column);
            if (cooldown < 0)
                engine::log("Config::ParseSinglePuzzleDefinition: %s row %d gives piece %i the cooldown %i; 0 is used",
                            table.GetPath().c_str(), table.GetRowIndex(), p.miID, cooldown);
            // A cooldown of -5 is logged and stored as 0; zero and positive values pass unchanged.
            p.miCooldown = std::max(0, cooldown);
            break;
        }
        default: break;
        }
    }

    // A row that repeats an id leaves nothing behind: groups, hidden lists and descriptions
    // are only touched once the definition is in the map.
    const auto inserted = mmPuzzles.emplace(p.miID, std::move(puzzle));
    if (!inserted.second)
    {
        engine::log("Config::ParseSinglePuzzleDefinition: %s row %d repeats puzzle id %i; the first row stays",
                    table.GetPath().c_str(), table.GetRowIndex(), p.miID);
        return;
    }
    PuzzleDefinition& stored = *inserted.first->second;
    // The subscript creates an empty slot the first time a group id appears, and the next step
    // fills it. Groups thus come into being through their puzzles and need no table of their own.
    std::unique_ptr<PuzzleGroup>& group = mmPuzzleGroups[stored.miGroupId];
    if (group == nullptr)
        group = std::make_unique<PuzzleGroup>(stored.miGroupId);
    group->AddPuzzle(stored.miID);
    if (stored.mbHiddenUntilUnlocked)
        mmHiddenPuzzlesByGroup[stored.miGroupId].push_back(&stored);
    // The XML path is built from the image file name, so this can run only after the columns have
    // been read.
    if (stored.mbHasObjectDescription)
        LoadPuzzleXML(stored);
}

// Although the method is const, the definition it returns can be modified, because constness does
// not pass through the stored unique_ptr. Changes made through the pointer affect all users of the
// table.
PuzzleDefinition* Config::GetPuzzleDefinition(int puzzleId) const
{
    const auto found = mmPuzzles.find(puzzleId);
    return found == mmPuzzles.end() ? nullptr : found->second.get();
}

PuzzleGroup* Config::GetPuzzleGroup(int groupId) const
{
    const auto found = mmPuzzleGroups.find(groupId);
    return found == mmPuzzleGroups.end() ? nullptr : found->second.get();
}

PuzzleGroup* Config::GetPuzzleGroupOfPuzzle(int puzzleId) const
{
    const PuzzleDefinition* puzzle = GetPuzzleDefinition(puzzleId);
    return puzzle != nullptr ? GetPuzzleGroup(puzzle->miGroupId) : nullptr;
}

// Null can mean that the group does not exist or that its active id matches no definition.
PuzzleDefinition* Config::GetActivePuzzleOfGroup(int groupId) const
{
    const PuzzleGroup* group = GetPuzzleGroup(groupId);
    return group != nullptr ? GetPuzzleDefinition(group->miActivePuzzleId) : nullptr;
}

// Scans all definitions and returns them in the map's order, hidden ones included;
// GetHiddenPuzzlesOfGroup instead copies a list already sorted by display order.
std::vector<PuzzleDefinition*> Config::GetPuzzleDefinitionsOfGroup(int groupId) const
{
    std::vector<PuzzleDefinition*> puzzles;
    for (const auto& entry : mmPuzzles)
        if (entry.second->miGroupId == groupId)
            puzzles.push_back(entry.second.get());
    return puzzles;
}

std::vector<PuzzleDefinition*> Config::GetPuzzleDefinitionsOfClass(int puzzleClass) const
{
    std::vector<PuzzleDefinition*> puzzles;
    for (const auto& entry : mmPuzzles)
        if (entry.second->miClass == puzzleClass)
            puzzles.push_back(entry.second.get());
    return puzzles;
}

std::vector<PuzzleDefinition*> Config::GetHiddenPuzzlesOfGroup(int groupId) const
{
    const auto found = mmHiddenPuzzlesByGroup.find(groupId);
    return found == mmHiddenPuzzlesByGroup.end() ? std::vector<PuzzleDefinition*>() : found->second;
}

// Resets more than the weights: the connection rules of all definitions are cleared as well, so
// code that needs rules afterwards has to set them up again.
void Config::ResetPuzzleSpawnWeights()
{
    for (auto& entry : mmPuzzles)
    {
        PuzzleDefinition& puzzle = *entry.second;
        puzzle.mfCurrentSpawnWeight = 0.0f;
        puzzle.mafSeasonSpawnWeights.fill(0.0f);
        puzzle.ClearConnectionRules();
    }
}

// Only ids 23 and 28 are cached; other ids go straight to the map.
PuzzleDefinition* Config::GetEvolutionLineStart(int puzzleId)
{
    if (puzzleId != 23 && puzzleId != 28)
        return GetPuzzleDefinition(puzzleId);
    const int slot = puzzleId == 23 ? 0 : 1;
    PuzzleDefinition*& cached = slot == 0 ? mpLineStart23 : mpLineStart28;
    // The separate flag lets a failed search be remembered too, which a null pointer alone could
    // not express. A call made before the puzzles are loaded therefore keeps returning null until
    // LoadPuzzleDefinitions resets the flags.
    if (!mbLineStartsLookedUp[slot])
    {
        // cached is a reference to the member, so this assignment is what stores the result for
        // later calls.
        cached = GetPuzzleDefinition(puzzleId);
        mbLineStartsLookedUp[slot] = true;
    }
    return cached;
}
