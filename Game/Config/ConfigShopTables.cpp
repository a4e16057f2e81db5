/*
 * Loads the booster, trade offer, update popup and credits tables and answers lookups on them.
 * Boosters and offers are owned by their maps and handed out as plain pointers, which end with the
 * next load of that table. Short rows are treated in two ways: boosters and credits skip them with
 * a message, while trade offers and popups carry values over from the row before. In all four
 * loaders the first row with a given key wins.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

std::uint32_t creditsKey(const std::string& name)
{
    // Loading and lookup must share this key. std::hash promises equal results only within one run
    // of the program, so the key must not be saved.
    return static_cast<std::uint32_t>(std::hash<std::string>()(name));
}

// The item of a trade column: kind;id;amount, taken only when all three are there.
void readTradeItem(const ConfigTableReader& table, std::size_t column, TradeOfferDefinition::Item& item)
{
    const std::vector<std::string> items = SplitTokens(table.GetText(column), ";", true);
    // Anything but three elements leaves the item as it was, which for LoadTradeOffers is the
    // previous row's item. "1;20;5" is kind 1, id 20, amount 5; "1;20" changes nothing.
    if (items.size() != 3)
        return;
    item.miKind = table.ToStrictInt(column, items[0]);
    item.miId = table.ToStrictInt(column, items[1]);
    item.miAmount = table.ToStrictInt(column, items[2]);
}

} // namespace

void Config::AddBoosterDefinition(std::unique_ptr<BoosterDefinition> booster)
{
    if (booster != nullptr)
    {
        const int id = booster->miId;
        // Replaces and destroys a booster that already has this id, whereas LoadBoosters keeps the
        // first.
        mmBoosters[id] = std::move(booster);
    }
}

void Config::LoadBoosters()
{
    mmBoosters.clear();
    ConfigTableReader table("Config/boosters.csv");
    while (table.NextRow())
    {
        if (!table.RequireColumns(6))
            continue;
        const int id = table.GetStrictInt(0);
        const std::vector<std::string> toolItems = SplitTokens(table.GetText(1), ";", true);
        if (toolItems.size() % 2 != 0)
        {
            const std::string message = engine::formatToString(
                "Config/boosters.csv: booster %i lists its tools in pairs of id and amount, but '%s' leaves one over; "
                "the last item is ignored.",
                id, table.GetText(1).c_str());
            engine::showMessageBox(message.c_str(), "Error");
        }
        std::map<int, int> tools;
        // The bound i + 1 drops an unpaired last item: "3;10;4" gives tool 3 with amount 10 and
        // nothing for 4. A tool listed twice keeps its first amount.
        for (std::size_t i = 0; i + 1 < toolItems.size(); i += 2)
            tools.emplace(table.ToStrictInt(1, toolItems[i]), table.ToStrictInt(1, toolItems[i + 1]));
        std::vector<int> villageIds;
        for (const std::string& village : SplitTokens(table.GetText(5), ";", true))
            villageIds.push_back(table.ToStrictInt(5, village));
        auto booster = std::make_unique<BoosterDefinition>(id, std::move(tools), table.GetStrictInt(2), table.GetStrictInt(3),
                                                           table.GetStrictFloat(4), std::move(villageIds));
        mmBoosters.emplace(id, std::move(booster));
    }
}

void Config::LoadTradeOffers()
{
    mmTradeOffers.clear();
    mvTradeOffersInOrder.clear();
    // Declared outside the loop so that missing trailing columns inherit from the row before:
    // after "7,1;20;5,2;3;1,60,2,10", a row of just "8" makes offer 8 with the same items,
    // duration 60, group 2 and weight 10.
    int id = 0, duration = 0, offerGroup = 0, weight = 0;
    TradeOfferDefinition::Item asked, given;
    ConfigTableReader table("Config/trade_port.csv");
    while (table.NextRow())
    {
        id = table.GetStrictInt(0);
        if (table.HasField(1))
            readTradeItem(table, 1, asked);
        if (table.HasField(2))
            readTradeItem(table, 2, given);
        if (table.HasField(3))
            duration = table.GetStrictInt(3);
        if (table.HasField(4))
            offerGroup = table.GetStrictInt(4);
        if (table.HasField(5))
            weight = table.GetStrictInt(5);
        // A repeated id makes no new offer, but the row's values have already been taken over for
        // the rows that follow.
        if (mmTradeOffers.count(id) == 0)
        {
            auto offer = std::make_unique<TradeOfferDefinition>(id, offerGroup, duration, weight, asked, given);
            // Taken before the move below, which leaves offer empty; the map owns the object and
            // this list only keeps table order.
            mvTradeOffersInOrder.push_back(offer.get());
            mmTradeOffers.emplace(id, std::move(offer));
        }
    }
}

void Config::LoadUpdatePopups()
{
    mmUpdatePopups.clear();
    UpdatePopupDefinition carried;
    ConfigTableReader table("Config/updatepopup.csv");
    while (table.NextRow())
    {
        // Id and enabled state carry over to a shorter row; the text key does not.
        carried.msTextKey.clear();
        if (table.HasField(0))
            carried.miId = table.GetStrictInt(0);
        if (table.HasField(1))
            carried.mbEnabled = table.GetStrictInt(1) == 1;
        if (table.HasField(2))
            carried.msTextKey = table.GetText(2);
        mmUpdatePopups.emplace(carried.miId, carried);
    }
}

void Config::LoadCredits()
{
    mmCredits.clear();
    ConfigTableReader table("Config/credits.csv");
    while (table.NextRow())
    {
        if (!table.RequireColumns(2))
            continue;
        mmCredits.emplace(creditsKey(table.GetText(0)), table.GetText(1));
    }
}

BoosterDefinition* Config::GetBoosterDefinition(int boosterId) const
{
    const auto found = mmBoosters.find(boosterId);
    return found == mmBoosters.end() ? nullptr : found->second.get();
}

std::vector<BoosterDefinition*> Config::GetBoostersOfVillage(int villageId) const
{
    return GetBoostersOfVillages({villageId});
}

std::vector<BoosterDefinition*> Config::GetBoostersOfVillages(const std::vector<int>& villageIds) const
{
    std::vector<BoosterDefinition*> boosters;
    for (const auto& entry : mmBoosters)
    {
        BoosterDefinition* booster = entry.second.get();
        // any_of adds a booster once, however many of the villages offer it; an empty list of
        // villages yields none.
        if (std::any_of(villageIds.begin(), villageIds.end(), [booster](int id) { return booster->IsOfferedInVillage(id); }))
            boosters.push_back(booster);
    }
    return boosters;
}

void Config::ResetBoosterWeights()
{
    for (const auto& entry : mmBoosters)
        entry.second->mfWeight = entry.second->mfBaseWeight;
}

std::vector<TradeOfferDefinition*> Config::GetTradeOffersOf(const std::vector<int>& offerGroups) const
{
    std::vector<TradeOfferDefinition*> offers;
    // Walks the ordered list and not the map, so offers come back in table order, whatever the
    // order of the groups asked for.
    for (TradeOfferDefinition* offer : mvTradeOffersInOrder)
    {
        if (std::find(offerGroups.begin(), offerGroups.end(), offer->miOfferGroup) != offerGroups.end())
            offers.push_back(offer);
    }
    return offers;
}

std::string Config::GetCreditsText(const std::string& name) const
{
    const auto found = mmCredits.find(creditsKey(name));
    return found == mmCredits.end() ? std::string() : found->second;
}
