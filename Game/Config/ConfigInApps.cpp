/*
 * Loads the shop offers and promos and keeps track of which offers are active. One table owns the
 * offers; the active table holds bare pointers to a part of them, chosen by item id. LoadInApps
 * leaves the active table empty, so RebuildActiveInApps or SetActiveInAppsForItem has to run
 * before GetInAppDefinition can find an offer. While loading, contents are split into groups of
 * three and then filtered by the offer's mode. Promos are filed under two keys, with -1 as the
 * first key of the default ones.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>

namespace {

// Contents are groups of kind;type;amount, unless the first item is -1. A group cut short is
// broken data: the program stops, naming where.
std::vector<InAppDefinition::Content> readContents(const ConfigTableReader& table, std::size_t column)
{
    std::vector<InAppDefinition::Content> contents;
    const std::vector<std::string> items = SplitTokens(table.GetText(column), ";", true);
    // Tested before the group size, so a lone "-1" means no contents and does not count as a
    // broken group.
    if (items.empty() || LenientInt(items[0]) == -1)
        return contents;
    // "1;2;100;1" has four items, which leaves a remainder of 1 and ends the program; six items
    // pass as two groups.
    if (items.size() % 3 != 0)
    {
        const std::string condition = engine::formatToString(
            "%s row %d column %zu holds %zu items, not whole groups of kind;type;amount ('%s')", table.GetPath().c_str(),
            table.GetRowIndex(), column, items.size(), table.GetText(column).c_str());
        engine::detail::assertionFailed(__func__, __FILE__, __LINE__, condition.c_str());
    }
    for (std::size_t i = 0; i + 2 < items.size(); i += 3)
    {
        InAppDefinition::Content content;
        content.miKind = LenientInt(items[i]);
        content.miType = LenientInt(items[i + 1]);
        content.miAmount = LenientInt(items[i + 2]);
        contents.push_back(content);
    }
    return contents;
}

// Kind 1 alone is not enough: the type must also lie between 1 and 4, so 1;4;50 counts and 1;5;50
// does not.
bool isCurrency(const InAppDefinition::Content& content)
{
    return content.miKind == 1 && content.miType >= 1 && content.miType <= 4;
}

// Each mode grants its contents in its own way; a content that its mode cannot grant is
// refused here, with the row named, rather than met in the middle of a purchase.
void refuseContentsOfTheWrongKind(const ConfigTableReader& table, int mode,
                                  std::vector<InAppDefinition::Content>& contents)
{
    // Only writes the log entry; the content is dropped further down because `fits` is false.
    const auto refuse = [&](std::size_t index, const char* wanted) {
        const InAppDefinition::Content& content = contents[index];
        engine::log("%s row %d: offer of mode %d refuses content %d;%d;%d (%s)", table.GetPath().c_str(),
                    table.GetRowIndex(), mode, content.miKind, content.miType, content.miAmount, wanted);
    };
    std::vector<InAppDefinition::Content> kept;
    for (std::size_t i = 0; i < contents.size(); ++i)
    {
        const InAppDefinition::Content& content = contents[i];
        bool fits = true;
        switch (mode)
        {
        case 1:
        case 2:
        case 5:
        case 6:
        case 11:
        case 12:
            // Only the first content is granted, as a currency.
            fits = i > 0 || isCurrency(content);
            if (!fits)
                refuse(i, "the first content must be a currency");
            break;
        case 4:
        case 10:
            // Applies to all contents of the offer, not just the first: 1;7;10 is refused, while
            // 2;7;10 stays because its kind is not 1.
            fits = content.miKind != 1 || isCurrency(content);
            if (!fits)
                refuse(i, "not a currency");
            break;
        // Other modes, mode 3 among them, keep their contents unfiltered.
        default:
            break;
        }
        if (fits)
            kept.push_back(content);
    }
    contents = std::move(kept);
}

// One common item id is enough. An empty itemIds gives false, so rebuilding with an empty list
// leaves no offer active.
bool sharesAnItem(const InAppDefinition& offer, const std::vector<int>& itemIds)
{
    return std::any_of(itemIds.begin(), itemIds.end(), [&offer](int item) { return offer.HasItemId(item); });
}

} // namespace

void Config::LoadInApps()
{
    // The active table points into mmInApps, so it is emptied before the offers it refers to are
    // destroyed.
    mmActiveInApps.clear();
    mmInApps.clear();
    // These live outside the loop, so a row with missing columns keeps the previous row's values
    // for them. The lists are created inside the loop and start empty for each row.
    int id = 0, mode = 0, linkedOfferId = 0, column10Value = 0, order = 0;
    bool available = false, secondFlag = false, thirdFlag = false, fourthFlag = false;
    std::string textKey, priceText, secondText, productId;
    ConfigTableReader table("Config/inapps.csv");
    while (table.NextRow())
    {
        std::vector<InAppDefinition::Content> contents;
        std::vector<std::string> stringList, secondStringList;
        std::vector<int> itemIds;
        for (std::size_t column = 0; column < table.GetFieldCount() && column < 17; ++column)
        {
            const std::string& text = table.GetText(column);
            switch (column)
            {
            case 0: id = LenientInt(text); break;
            case 1: textKey = text; break;
            case 2: available = LenientInt(text) != 0; break;
            case 3: mode = LenientInt(text); break;
            case 4: contents = readContents(table, column); break;
            case 5: priceText = text; break;
            case 6: linkedOfferId = LenientInt(text); break;
            case 7: stringList = SplitTokens(text, ";", true); break;
            case 8:
                // Here "-1" stands for no list at all; in column 7 the same text would be kept as
                // an item.
                if (text != "-1")
                    secondStringList = SplitTokens(text, ";", true);
                break;
            case 9: secondFlag = LenientInt(text) != 0; break;
            case 10: column10Value = LenientInt(text); break;
            case 11: thirdFlag = LenientInt(text) != 0; break;
            case 12: fourthFlag = LenientInt(text) != 0; break;
            case 13: order = LenientInt(text); break;
            case 14:
                for (const std::string& item : SplitTokens(text, ";", true))
                    itemIds.push_back(table.ToStrictInt(column, item));
                break;
            case 15: secondText = text; break;
            case 16: productId = text; break;
            default: break;
            }
        }
        // Checked before the contents are filtered, so refusals are logged only for rows that are
        // kept. The contents have been split by then, so an incomplete group stops the program
        // even in a repeated row.
        if (mmInApps.count(id) > 0)
        {
            engine::log("Config::LoadInApps: row %d repeats offer id %i; the first row stays", table.GetRowIndex(), id);
            continue;
        }
        refuseContentsOfTheWrongKind(table, mode, contents);
        mmInApps.emplace(id, std::make_unique<InAppDefinition>(id, mode, column10Value, std::move(itemIds), order,
                                                               std::move(contents), priceText, linkedOfferId, std::string(),
                                                               available, secondFlag, thirdFlag, fourthFlag, textKey,
                                                               std::move(stringList), std::move(secondStringList),
                                                               productId, secondText));
    }
}

void Config::LoadPromos()
{
    mmPromos.clear();
    int firstKey = 0, secondKey = 0;
    ConfigTableReader table("Config/promos.csv");
    while (table.NextRow())
    {
        std::vector<int> firstIds, secondIds;
        for (std::size_t column = 0; column < table.GetFieldCount() && column < 4; ++column)
        {
            switch (column)
            {
            case 0: firstKey = table.GetStrictInt(column); break;
            case 1: secondKey = table.GetStrictInt(column); break;
            case 2: firstIds = SplitIntegers(table.GetText(column), ";", true); break;
            case 3: secondIds = SplitIntegers(table.GetText(column), ";", true); break;
            default: break;
            }
        }
        // The outer index creates the inner table when a first key appears for the first time.
        mmPromos[firstKey].emplace(secondKey, PromoDefinition(firstKey, secondKey, std::move(firstIds), std::move(secondIds)));
    }
}

// Searches the active offers only; one that is loaded but not active gives null, just like an
// unknown id.
InAppDefinition* Config::GetInAppDefinition(int offerId) const
{
    const auto found = mmActiveInApps.find(offerId);
    return found == mmActiveInApps.end() ? nullptr : found->second;
}

// Replaces the active set, whereas SetActiveInAppsForItem adds to it. Offers made active for a
// single item are therefore lost here unless they share one of the given ids.
void Config::RebuildActiveInApps(const std::vector<int>& itemIds)
{
    mmActiveInApps.clear();
    for (const auto& entry : mmInApps)
    {
        if (sharesAnItem(*entry.second, itemIds))
            mmActiveInApps.emplace(entry.first, entry.second.get());
    }
}

void Config::SetActiveInAppsForItem(int itemId)
{
    for (const auto& entry : mmInApps)
    {
        if (entry.second->HasItemId(itemId))
            mmActiveInApps.emplace(entry.first, entry.second.get());
    }
}

// Goes through all loaded offers, active or not, and collects the type of their kind 1 contents,
// each value once: 1;5;10 and 1;5;20 together give a single 5.
std::vector<int> Config::GetItemIdsOfMode3InApps() const
{
    std::vector<int> ids;
    for (const auto& entry : mmInApps)
    {
        if (entry.second->GetMode() != 3)
            continue;
        for (const InAppDefinition::Content& content : entry.second->GetContents())
        {
            if (content.miKind == 1 && std::find(ids.begin(), ids.end(), content.miType) == ids.end())
                ids.push_back(content.miType);
        }
    }
    return ids;
}

bool Config::HasActiveInAppOfMode(const std::vector<int>& offerIds, int mode) const
{
    for (int offerId : offerIds)
    {
        // Ids of inactive offers come back as null and are passed over, so they never count as a
        // match.
        const InAppDefinition* offer = GetInAppDefinition(offerId);
        if (offer != nullptr && offer->GetMode() == mode)
            return true;
    }
    return false;
}

const PromoDefinition* Config::GetPromoDefinition(int firstKey, int secondKey) const
{
    const auto outer = mmPromos.find(firstKey);
    if (outer == mmPromos.end())
        return nullptr;
    const auto inner = outer->second.find(secondKey);
    return inner == outer->second.end() ? nullptr : &inner->second;
}

const PromoDefinition* Config::GetDefaultPromoDefinition(int secondKey) const
{
    // The default promos are the rows of the table whose first key is -1. This is not a fallback
    // inside GetPromoDefinition: a caller that finds no promo there has to ask here itself.
    return GetPromoDefinition(-1, secondKey);
}
