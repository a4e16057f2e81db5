/*
 * Fills the level, kingdom level, daily reward and ad reward tables from CSV files and answers
 * lookups on them. In the level, daily and ad loaders a record carried across the loop keeps its
 * last value for a column that a row does not supply, so row order in those files matters; kingdom
 * rows stand alone. The lookups return plain values or pointers into the tables, and those
 * pointers end when a loader or ClearProgressionAndShopTables empties the table. Unknown keys are
 * handled differently: some lookups fall back to another record, others give null.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "Foundation/Text.h"

#include "base/Log.h"

#include <algorithm>
#include <cstdlib>

namespace {

const LevelDefinition kNoLevel;
// 2^-31: rand's values as a fraction of the 31 bits it draws.
constexpr double kRandScale = 1.0 / 2147483648.0;

// Clamps the index instead of failing. With ten data rows the vector has eleven elements, so level
// 15 reads index 10 and level -3 reads index 0.
const LevelDefinition& levelAt(const std::vector<LevelDefinition>& levels, int level)
{
    if (levels.empty())
        return kNoLevel;
    // A negative level reads the fixed first element rather than memory before the array.
    const int last = static_cast<int>(levels.size()) - 1;
    return levels[static_cast<std::size_t>(std::max(0, std::min(level, last)))];
}

} // namespace

void Config::LoadLevels()
{
    mvLevels.clear();
    // Index 0 holds a default record so that the first data row lands on index 1. The getters
    // index by position and not by miLevel, so a row removed from the middle of the file shifts
    // the levels after it.
    mvLevels.push_back(LevelDefinition());
    LevelDefinition carried;
    ConfigTableReader table("Config/levels.csv");
    while (table.NextRow())
    {
        if (table.HasField(0))
            carried.miLevel = table.GetLenientInt(0);
        if (table.HasField(2))
            carried.miExperience = table.GetLenientInt(2);
        if (table.HasField(3))
            carried.miRewardAmount = table.GetLenientInt(3);
        if (table.HasField(4))
            carried.miRewardCurrency = table.GetLenientInt(4);
        mvLevels.push_back(carried);
    }
}

void Config::LoadKingdomLevels()
{
    mmKingdomLevels.clear();
    ConfigTableReader table("Config/kingdom_levels.csv");
    while (table.NextRow())
    {
        // A row without a level or with too few columns is dropped whole, before a field is
        // converted.
        if (table.GetText(0).empty() || !table.RequireColumns(5))
            continue;
        KingdomLevelDefinition level;
        level.miLevel = table.GetStrictInt(0);
        level.miValue1 = table.GetStrictInt(1);
        level.mvCrestLayers = SplitString(table.GetText(2), ";");
        level.msTitleKey = table.GetText(3);
        level.msSecondText = table.GetText(4);
        mmKingdomLevels.emplace(level.miLevel, std::move(level));
    }
}

void Config::LoadDailyRewards()
{
    mmDailyRewards.clear();
    DailyRewardDefinition carried;
    carried.miPuzzleId = 0;
    ConfigTableReader table("Config/daily_rewards.csv");
    while (table.NextRow())
    {
        // The bound on the field count is what lets a short row inherit: a row with two columns
        // changes only the id and the day, and puzzle, type, amount and text stay as in the row
        // before.
        for (std::size_t column = 0; column < table.GetFieldCount() && column < 6; ++column)
        {
            switch (column)
            {
            case 0: carried.miId = table.GetStrictInt(column); break;
            case 1: carried.miDay = table.GetStrictInt(column); break;
            case 2: carried.miPuzzleId = table.GetStrictInt(column); break;
            case 3: carried.miRewardType = table.GetStrictInt(column); break;
            case 4: carried.miRewardAmount = table.GetStrictInt(column); break;
            case 5: carried.msText = table.GetText(column); break;
            default: break;
            }
        }
        mmDailyRewards.emplace(carried.miId, carried);
    }
}

void Config::LoadAdRewards()
{
    mmAdRewards.clear();
    int id = 0;
    int currency = -1;
    int amount = 0;
    float weight = 0.0f;
    ConfigTableReader table("Config/ad_reward.csv");
    while (table.NextRow())
    {
        if (table.HasField(0))
            id = table.GetStrictInt(0);
        if (table.HasField(1))
        {
            const int value = table.GetStrictInt(1);
            // A currency outside 1 to 4 is ignored and the last accepted one stays in force; until
            // a row has supplied one, records carry -1.
            if (value >= 1 && value <= 4)
                currency = value;
        }
        if (table.HasField(2))
            amount = table.GetStrictInt(2);
        if (table.HasField(3))
            weight = table.GetStrictFloat(3);
        mmAdRewards.emplace(id, AdRewardDefinition(id, currency, amount, weight));
    }
}

int Config::GetLevelExperience(int level) const
{
    return levelAt(mvLevels, level).miExperience;
}

int Config::GetLevelUpRewardAmount(int level) const
{
    return levelAt(mvLevels, level).miRewardAmount;
}

int Config::GetLevelUpRewardCurrency(int level) const
{
    return levelAt(mvLevels, level).miRewardCurrency;
}

// Experience between the last two levels: with 900 and 1200 at the end of the table the step is
// 300. Without two elements to subtract the result is 1, not 0.
int Config::GetLevelExperienceStep() const
{
    const std::size_t count = mvLevels.size();
    if (count < 2)
        return 1;
    return mvLevels[count - 1].miExperience - mvLevels[count - 2].miExperience;
}

int Config::GetSecondLastLevelExperience() const
{
    const std::size_t count = mvLevels.size();
    if (count == 0)
        return 0;
    // With a single element, the default record at index 0, there is no second last one, so that
    // element is read and the index cannot wrap below zero.
    return mvLevels[count < 2 ? 0 : count - 2].miExperience;
}

// A level that is not in the table gets the last entry in the map's order, also when it lies below
// the first one. Null is returned only for an empty table.
const KingdomLevelDefinition* Config::GetKingdomLevelDefinition(int level) const
{
    if (mmKingdomLevels.empty())
        return nullptr;
    const auto found = mmKingdomLevels.find(level);
    return found != mmKingdomLevels.end() ? &found->second : &mmKingdomLevels.rbegin()->second;
}

const DailyRewardDefinition* Config::GetDailyRewardDefinition(int id) const
{
    const auto found = mmDailyRewards.find(id);
    return found == mmDailyRewards.end() ? nullptr : &found->second;
}

std::vector<const DailyRewardDefinition*> Config::GetDailyRewardDefinitions() const
{
    std::vector<const DailyRewardDefinition*> rewards;
    for (const auto& entry : mmDailyRewards)
        rewards.push_back(&entry.second);
    // The id breaks ties within a day, because std::sort does not keep the order of equal
    // elements.
    std::sort(rewards.begin(), rewards.end(), [](const DailyRewardDefinition* a, const DailyRewardDefinition* b) {
        return a->miDay != b->miDay ? a->miDay < b->miDay : a->miId < b->miId;
    });
    return rewards;
}

const AdRewardDefinition* Config::GetAdRewardDefinition(int id) const
{
    const auto found = mmAdRewards.find(id);
    return found == mmAdRewards.end() ? nullptr : &found->second;
}

const AdRewardDefinition* Config::ChooseAdRewardDefinition(bool isFirstVideo) const
{
    // The first video is not random: it gives the record with id 1, or null if the table has none.
    if (isFirstVideo)
        return GetAdRewardDefinition(1);
    // Each record replaces the choice with its share of the weights seen so far, which leaves
    // every record chosen with its share of all weights.
    const AdRewardDefinition* choice = nullptr;
    // With weights 1 and 3, the first record is taken at 1/1 and the second replaces it at 3/4, so
    // the first survives with 1/4. One pass is enough and no total is needed beforehand.
    double runningSum = 0.0;
    for (const auto& entry : mmAdRewards)
    {
        const AdRewardDefinition& reward = entry.second;
        // Without this skip a draw of exactly 0 would satisfy the comparison below for a zero
        // weight. If no record has a positive weight, the choice stays null.
        if (reward.mfWeight <= 0.0f)
            continue;
        runningSum += reward.mfWeight;
        // A fresh draw in [0, 1) per record.
        const double draw = static_cast<double>(std::rand()) * kRandScale;
        if (draw <= reward.mfWeight / runningSum)
            choice = &reward;
    }
    return choice;
}

// Unlike LoadLevels this leaves no default record at index 0. Until the next load the level
// getters read kNoLevel, the experience step is 1, and the kingdom and reward lookups give null.
void Config::ClearProgressionAndShopTables()
{
    mvLevels.clear();
    mmKingdomLevels.clear();
    mmDailyRewards.clear();
    mmAdRewards.clear();
    mvAllCollections.clear();
    mmCollectionsByKeyPair.clear();
    mmCollections.clear();
    mvCollectionStore.clear();
    mmTreasuresByKeyPair.clear();
    mmTreasures.clear();
    mvTreasureStore.clear();
    mmChestsByKeyPair.clear();
    mmChests.clear();
    mvChestStore.clear();
    mmLights.clear();
    mmActiveInApps.clear();
    mmInApps.clear();
    mmPromos.clear();
    mmBoosters.clear();
    mmTradeOffers.clear();
    mvTradeOffersInOrder.clear();
    mmUpdatePopups.clear();
    mmCredits.clear();
}
