/*
 * Builds the caravan definitions from a CSV table, each with its own ruleset and, depending on the
 * board mode, one set of farm, mine or sea parameters. Each row creates the ruleset first, fills
 * and attaches the parameters for its mode, loads the puzzle sets and then applies the switches
 * that are the same for each caravan. The finished definition goes into the map, which owns it,
 * and lookups hand out plain pointers into that map.
 */
#include "Config/Config.h"

#include "Config/CaravanDefinition.h"
#include "Config/ConfigTableReader.h"
#include "Config/RulesetHooks.h"

#include <memory>
#include <string>

namespace {

int numberOr(const ConfigTableReader& table, std::size_t column)
{
    // A missing field reads as -1, so the fields filled through here hold -1 rather than their own
    // defaults when the row lacks the column.
    return table.HasField(column) ? table.GetLenientInt(column) : -1;
}

} // namespace

void Config::LoadCaravanDefinitions()
{
    // Destroys the definitions of an earlier load, so pointers obtained from GetCaravanDefinition
    // must not be kept across a reload.
    mmCaravans.clear();
    ConfigTableReader table("Config/caravan.csv");
    std::string text; // a row without the text keeps the one before
    while (table.NextRow())
    {
        if (table.HasField(23))
            text = table.GetText(23);
        auto caravan = std::make_unique<CaravanDefinition>();
        caravan->miId = numberOr(table, 0);
        caravan->miBoardMode = numberOr(table, 1);
        caravan->msText = text;
        caravan->miColumn24Value = numberOr(table, 24);
        caravan->miChallengeTier = numberOr(table, 20);
        caravan->miColumn19Value = numberOr(table, 19);
        caravan->mpRuleset = Rulesets::Make(nullptr, 3);
        // Borrowed pointer: the caravan keeps ownership, and the ruleset stays at the same address
        // when the caravan is moved into the map below.
        GameRuleset* rules = caravan->mpRuleset.get();
        const int pieceSetId = numberOr(table, 2);
        switch (caravan->miBoardMode)
        {
        case 1:
        {
            auto farm = std::make_unique<FarmParameters>();
            farm->miPieceSetId = pieceSetId;
            farm->miMinChainLength = 0;
            const std::vector<std::string> grid =
                table.HasField(3) ? SplitTokens(table.GetText(3), ";", false) : std::vector<std::string>{};
            // A field "6;5" gives 6 columns and 5 rows; with "6" alone the rows become -1, and
            // without the field both do.
            farm->miColumns = grid.size() > 0 ? LenientInt(grid[0]) : -1;
            farm->miRows = grid.size() > 1 ? LenientInt(grid[1]) : -1;
            farm->maiSeasonLengths[0] = numberOr(table, 4);
            farm->maiSeasonLengths[1] = numberOr(table, 5);
            farm->maiSeasonLengths[2] = numberOr(table, 6);
            farm->maiSeasonLengths[3] = numberOr(table, 7);
            // Attached before the move into the caravan. Moving a unique_ptr does not relocate its
            // object, so the address given to the ruleset still holds afterwards. The mine and sea
            // cases follow the same order.
            Rulesets::SetFarmParameters(rules, farm.get());
            Rulesets::LoadPuzzleSets(rules, pieceSetId, 0, 0);
            caravan->mpFarmParameters = std::move(farm);
            break;
        }
        case 2:
        {
            auto mine = std::make_unique<MineParameters>();
            mine->miPieceSetId = pieceSetId;
            // Column 9 alone sets the first tier, its moves and the moves limit, and through
            // miFirstTierMoves also the maximum below.
            mine->miFirstTierMoves = mine->miMovesLimit = mine->miFirstTier = numberOr(table, 9);
            // Tiers 0 to 3 come from columns 10 to 13.
            for (std::size_t tier = 0; tier < 4; ++tier)
                mine->maiTierMoves[tier] = numberOr(table, 10 + tier);
            mine->miMaxMineMoves = mine->miFirstTierMoves;
            mine->miContinuePrice = 0;
            for (int tier = 0; tier < 4; ++tier)
                mine->SetTierFlag(tier, true);
            Rulesets::SetMineParameters(rules, mine.get());
            Rulesets::LoadPuzzleSets(rules, 0, pieceSetId, 0);
            caravan->mpMineParameters = std::move(mine);
            break;
        }
        case 3:
        {
            auto sea = std::make_unique<SeaParameters>();
            sea->miPieceSetId = pieceSetId;
            sea->miFarmCargoSlots = numberOr(table, 15);
            sea->miMineCargoSlots = numberOr(table, 16);
            sea->miMaxChainLength = sea->miConfiguredMaxChainLength = numberOr(table, 17);
            // The default moves have no column of their own: they repeat the cargo slots of
            // columns 15 and 16, so both slot counts must be read first.
            sea->miDefaultShipMoves = sea->miFarmCargoSlots;
            sea->miDefaultIslandMoves = sea->miMineCargoSlots;
            sea->SetShipLevel(numberOr(table, 21));
            Rulesets::SetSeaParameters(rules, sea.get());
            Rulesets::LoadPuzzleSets(rules, 0, 0, pieceSetId);
            caravan->mpSeaParameters = std::move(sea);
            break;
        }
        default:
            // Another mode, including -1 for a missing column, gets no parameters and no puzzle
            // sets but is still switched and stored below.
            break;
        }
        Rulesets::ResetGroupEntriesFromConfig(rules);
        Rulesets::SetSwitch(rules, RulesetSwitch::AllNextPuzzlesUnlocked, true);
        Rulesets::SetSwitch(rules, RulesetSwitch::ExperienceEnabled, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::AllEntitiesAvailable, true);
        Rulesets::SetSwitch(rules, RulesetSwitch::ResourcesToVillage, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::ResearchEnabled, true);
        Rulesets::SetSwitch(rules, RulesetSwitch::SeaShipMovesRule, false);
        Rulesets::SetSwitch(rules, RulesetSwitch::Caravan, true);
        const int id = caravan->miId;
        mmCaravans.emplace(id, std::move(caravan));
    }
}

CaravanDefinition* Config::GetCaravanDefinition(int caravanId) const
{
    const auto found = mmCaravans.find(caravanId);
    return found == mmCaravans.end() ? nullptr : found->second.get();
}
