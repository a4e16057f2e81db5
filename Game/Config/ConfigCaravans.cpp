#include "Config/Config.h"

#include "Board/GameRuleset.h"
#include "Config/CaravanDefinition.h"
#include "Config/ConfigTableReader.h"

#include <memory>
#include <string>

namespace {

int numberOr(const ConfigTableReader& table, std::size_t column)
{
    return table.HasField(column) ? table.GetLenientInt(column) : -1;
}

} // namespace

void Config::LoadCaravanDefinitions()
{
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
        caravan->mpRuleset = std::make_unique<GameRuleset>(nullptr, 3);
        GameRuleset& rules = *caravan->mpRuleset;
        const int pieceSetId = numberOr(table, 2);
        switch (caravan->miBoardMode)
        {
        case 1:
        {
            auto farm = std::make_unique<FarmParameters>();
            farm->miPieceSetId = pieceSetId;
            farm->miValue1 = 0;
            const std::vector<std::string> grid =
                table.HasField(3) ? SplitTokens(table.GetText(3), ";", false) : std::vector<std::string>{};
            farm->miColumns = grid.size() > 0 ? LenientInt(grid[0]) : -1;
            farm->miRows = grid.size() > 1 ? LenientInt(grid[1]) : -1;
            farm->miValue2 = numberOr(table, 4);
            farm->miValue3 = numberOr(table, 5);
            farm->miValue4 = numberOr(table, 6);
            farm->miValue5 = numberOr(table, 7);
            rules.mpFarmParams = farm.get();
            rules.LoadPuzzleSets(pieceSetId, 0, 0);
            caravan->mpFarmParameters = std::move(farm);
            break;
        }
        case 2:
        {
            auto mine = std::make_unique<MineParameters>();
            mine->miPieceSetId = pieceSetId;
            mine->miValue1 = mine->miValue2 = mine->miValue3 = numberOr(table, 9);
            for (std::size_t tier = 0; tier < 4; ++tier)
                mine->maiTierValues[tier] = numberOr(table, 10 + tier);
            mine->miZero1 = mine->miValue1;
            mine->miZero2 = 0;
            for (int tier = 0; tier < 4; ++tier)
                mine->SetTierFlag(tier, true);
            rules.mpMineParams = mine.get();
            rules.LoadPuzzleSets(0, pieceSetId, 0);
            caravan->mpMineParameters = std::move(mine);
            break;
        }
        case 3:
        {
            auto sea = std::make_unique<SeaParameters>();
            sea->miPieceSetId = pieceSetId;
            sea->miValue1 = numberOr(table, 15);
            sea->miValue2 = numberOr(table, 16);
            sea->miValue3 = sea->miValue3Copy = numberOr(table, 17);
            sea->miMinus1 = sea->miValue1;
            sea->miMinus2 = sea->miValue2;
            sea->SetShipLevel(numberOr(table, 21));
            rules.mpSeaParams = sea.get();
            rules.LoadPuzzleSets(0, 0, pieceSetId);
            caravan->mpSeaParameters = std::move(sea);
            break;
        }
        default:
            break;
        }
        rules.ResetGroupEntriesFromConfig();
        rules.mbExperienceEnabled = true;
        rules.mbResearchEnabled = true;
        rules.mbSeaShipMovesRule = caravan->miBoardMode != 3;
        rules.mbCaravan = true;
        const int id = caravan->miId;
        mmCaravans.emplace(id, std::move(caravan));
    }
}

CaravanDefinition* Config::GetCaravanDefinition(int caravanId) const
{
    const auto found = mmCaravans.find(caravanId);
    return found == mmCaravans.end() ? nullptr : found->second.get();
}
