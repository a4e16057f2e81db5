/*
 * Builds a quest with its own ruleset from each usable row of the royal quest table and indexes it
 * by id, set and group. The store vector owns the quests; the three indexes hold plain pointers
 * into it, so all four are cleared and filled together, and pointers handed out by the getters end
 * with the next load. A row passes the column check, the grid check and the strict number parse
 * before anything is built, so a skipped row leaves nothing in the indexes.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Config/RoyalQuestDefinition.h"
#include "Config/RulesetHooks.h"

#include "platform/MessageBox.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t kQuestColumns = 23;

// Columns, then rows; -1 for a number the field lacks. False for more than two numbers.
bool readQuestGrid(const ConfigTableReader& table, int& columns, int& rows)
{
    // Runs are not merged, so an empty element counts: "5;6" gives 5 and 6, "5" gives 5 and -1,
    // but "5;" yields an empty second token, at which the strict parse stops the program.
    const std::vector<std::string> items = SplitTokens(table.GetText(7), ";", false);
    if (items.size() > 2)
        return false;
    columns = !items.empty() ? table.ToStrictInt(7, items[0]) : -1;
    rows = items.size() > 1 ? table.ToStrictInt(7, items[1]) : -1;
    return true;
}

void showConfigError(const std::string& message)
{
    engine::showMessageBox(message.c_str(), "Config error");
}

} // namespace

void Config::LoadRoyalQuestDefinitions()
{
    mmRoyalQuests.clear();
    mvRoyalQuestStore.clear();
    mmRoyalQuestsBySet.clear();
    mmRoyalQuestsByGroup.clear();
    ConfigTableReader table("Config/social_quests.csv");
    while (table.NextRow())
    {
        if (!table.RequireColumns(kQuestColumns))
            continue;
        int gridColumns = -1;
        int gridRows = -1;
        if (!readQuestGrid(table, gridColumns, gridRows))
        {
            showConfigError("Royal quest row " + std::to_string(table.GetRowIndex()) + " of " + table.GetPath() +
                            " has more than two numbers in its farm grid; the row is skipped");
            continue;
        }
        int values[kQuestColumns] = {};
        // Column 7 is left out because readQuestGrid has already taken it apart; values[7] stays 0
        // and is not read.
        for (std::size_t column = 0; column < kQuestColumns; ++column)
            if (column != 7)
                values[column] = table.GetStrictInt(column);

        auto quest = std::make_unique<RoyalQuestDefinition>();
        quest->miId = values[0];
        quest->miQuestSetId = values[1];
        quest->miGroupKey = values[2];
        quest->miPriceCurrency = values[3];
        quest->miPrice = values[4];
        quest->miBoardMode = values[5];
        quest->mbWithheld = values[21] != 0;
        quest->miLastValue = values[22];
        quest->mpRuleset = Rulesets::Make(nullptr, 4);
        GameRuleset* rules = quest->mpRuleset.get();
        const int pieceSetId = values[6];
        // Each known mode builds just one parameter block. Any other mode gets none, yet the quest
        // still receives the switches below and is stored.
        switch (quest->miBoardMode)
        {
        case 1:
        {
            auto farm = std::make_unique<FarmParameters>();
            farm->miPieceSetId = pieceSetId;
            farm->miMinChainLength = 0;
            farm->miRows = gridRows;
            farm->miColumns = gridColumns;
            farm->maiSeasonLengths[0] = values[8];
            farm->maiSeasonLengths[1] = values[9];
            farm->maiSeasonLengths[2] = values[10];
            farm->maiSeasonLengths[3] = values[11];
            // The ruleset gets the plain address before the quest takes ownership. Moving the
            // unique_ptr does not move the object, so that address holds for as long as the quest
            // keeps the block.
            Rulesets::SetFarmParameters(rules, farm.get());
            Rulesets::LoadPuzzleSets(rules, pieceSetId, 0, 0);
            quest->mpFarmParameters = std::move(farm);
            break;
        }
        case 2:
        {
            auto mine = std::make_unique<MineParameters>();
            mine->miPieceSetId = pieceSetId;
            mine->miFirstTierMoves = values[12];
            mine->miMovesLimit = 0;
            mine->miFirstTier = 0;
            // Columns 13 to 16 are the moves of tiers 0 to 3, while column 12 serves as both the
            // first tier's moves and the maximum.
            for (std::size_t tier = 0; tier < 4; ++tier)
                mine->maiTierMoves[tier] = values[13 + tier];
            mine->miMaxMineMoves = values[12];
            mine->miContinuePrice = 0;
            for (int tier = 0; tier < 4; ++tier)
                mine->SetTierFlag(tier, true);
            Rulesets::SetMineParameters(rules, mine.get());
            Rulesets::LoadPuzzleSets(rules, 0, pieceSetId, 0);
            quest->mpMineParameters = std::move(mine);
            break;
        }
        case 3:
        {
            auto sea = std::make_unique<SeaParameters>();
            sea->miPieceSetId = pieceSetId;
            sea->miFarmCargoSlots = values[17];
            sea->miMineCargoSlots = values[18];
            sea->miMaxChainLength = sea->miConfiguredMaxChainLength = values[19];
            sea->SetShipLevel(values[20]);
            sea->miDefaultShipMoves = values[17];
            sea->miDefaultIslandMoves = values[18];
            Rulesets::SetSeaParameters(rules, sea.get());
            Rulesets::LoadPuzzleSets(rules, 0, 0, pieceSetId);
            quest->mpSeaParameters = std::move(sea);
            break;
        }
        default:
            break;
        }
        Rulesets::ResetGroupEntriesFromConfig(rules);
        Rulesets::SetSwitch(rules, RulesetSwitch::AllNextPuzzlesUnlocked, true);
        Rulesets::SetSwitch(rules, RulesetSwitch::ExperienceEnabled, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::AllEntitiesAvailable, true);
        Rulesets::SetSwitch(rules, RulesetSwitch::ResourcesToVillage, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::ResearchEnabled, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::SeaShipMovesRule, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::Caravan, false);

        RoyalQuestDefinition* built = quest.get();
        // The first quest of a set keeps the set's entry. A later one is reported but still
        // stored, and stays in its group's list.
        if (mmRoyalQuestsBySet.count(built->miQuestSetId) != 0)
            showConfigError("QuestSet in royal quest " + std::to_string(built->miId) + " is not unique (design error)");
        else
            mmRoyalQuestsBySet.emplace(built->miQuestSetId, built);
        mmRoyalQuestsByGroup[built->miGroupKey].push_back(built);
        // For a repeated id the first quest keeps the entry, without a message; the later one is
        // still listed under its group.
        mmRoyalQuests.emplace(built->miId, built);
        // Growing the vector moves the unique_ptrs and not the quests, so the pointers just
        // indexed stay valid.
        mvRoyalQuestStore.push_back(std::move(quest));
    }
}

RoyalQuestDefinition* Config::GetRoyalQuestDefinition(int questId) const
{
    const auto found = mmRoyalQuests.find(questId);
    return found == mmRoyalQuests.end() ? nullptr : found->second;
}

RoyalQuestDefinition* Config::GetRoyalQuestDefinitionOfSet(int questSetId) const
{
    const auto found = mmRoyalQuestsBySet.find(questSetId);
    return found == mmRoyalQuestsBySet.end() ? nullptr : found->second;
}

// The list is a copy in table order, empty for an unknown group; the quests still belong to the
// store.
std::vector<RoyalQuestDefinition*> Config::GetRoyalQuestsOfGroup(int groupKey) const
{
    const auto found = mmRoyalQuestsByGroup.find(groupKey);
    return found == mmRoyalQuestsByGroup.end() ? std::vector<RoyalQuestDefinition*>{} : found->second;
}
