/*
 * Fills the colour, coat colour and crest tables from CSV and answers which colours are unlocked.
 * Both colour loads run through one routine: the table owns the definitions, while the unlocked
 * list and the default slots hold bare pointers into it. Unlocking by key later adds to that same
 * list and sorts it again by miOrder. The pointers last only until the table is loaded anew, so
 * callers must not keep them across a reload.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "base/Log.h"

#include <algorithm>

namespace {

// Stable, so colours with equal miOrder keep the order in which they were added; one unlocked
// later lands behind its equals.
void sortByOrder(std::vector<const ColorDefinition*>& colors)
{
    std::stable_sort(colors.begin(), colors.end(),
                     [](const ColorDefinition* a, const ColorDefinition* b) { return a->miOrder < b->miOrder; });
}

// Keeps the lowest eight bits instead of clamping: 255 stays 255, 256 becomes 0 and -1 becomes
// 255.
std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

void Config::LoadColors()
{
    const ColorDefinition** defaults[] = {&mpDefaultColor1, &mpDefaultColor2, &mpDefaultColor3};
    LoadColorTable("Config/colors.csv", mmColors, mvUnlockedColors, defaults, 3);
}

void Config::LoadCoatColors()
{
    const ColorDefinition** defaults[] = {&mpDefaultCoatColor};
    LoadColorTable("Config/coat_colors.csv", mmCoatColors, mvUnlockedCoatColors, defaults, 1);
}

void Config::LoadColorTable(const char* path, ColorTable& colors, std::vector<const ColorDefinition*>& unlocked,
                            const ColorDefinition** defaults[], int defaultCount)
{
    // The list and the default slots point at definitions the table owns, so all are reset
    // together; one left out would keep pointers to destroyed colours.
    unlocked.clear();
    colors.clear();
    for (int kind = 0; kind < defaultCount; ++kind)
        *defaults[kind] = nullptr;

    ConfigTableReader table(path);
    while (table.NextRow())
    {
        if (!table.RequireColumns(8))
            continue;
        auto color = std::make_unique<ColorDefinition>();
        color->miId = table.GetStrictInt(0);
        color->miUnlockKey = table.GetStrictInt(7);
        color->miOrder = table.GetStrictInt(5);
        color->mbUnlockedAtStart = table.GetStrictInt(4) != 0;
        color->mColor = engine::Color3B(lowByte(table.GetStrictInt(1)), lowByte(table.GetStrictInt(2)),
                                        lowByte(table.GetStrictInt(3)));

        // A row that loses its id takes no place in the lists either, so none points at it.
        const auto inserted = colors.emplace(color->miId, std::move(color));
        if (!inserted.second)
        {
            // The id comes from the entry already in the table, because the refused row's own
            // object may be gone after the emplace.
            engine::log("Config::LoadColorTable: %s row %d repeats colour id %i; the first row stays", path,
                        table.GetRowIndex(), inserted.first->first);
            continue;
        }
        const ColorDefinition* stored = inserted.first->second.get();
        if (stored->mbUnlockedAtStart)
            unlocked.push_back(stored);
        for (int kind = 0; kind < defaultCount; ++kind)
        {
            // Column 6 names a slot counted from 1: a 2 fills defaults[1], while 0 or a number
            // above defaultCount fills none. The first row to claim a slot keeps it.
            if (*defaults[kind] == nullptr && table.GetStrictInt(6) == kind + 1)
                *defaults[kind] = stored;
        }
    }
    sortByOrder(unlocked);
}

void Config::LoadCrests()
{
    mmCrests.clear();
    // One record serves the whole loop, so a row with fewer than five fields carries over the
    // previous row's values for the columns it lacks.
    CrestDefinition crest;
    ConfigTableReader table("Config/coat_of_arms.csv");
    while (table.NextRow())
    {
        for (std::size_t column = 0; column < table.GetFieldCount() && column < 5; ++column)
        {
            switch (column)
            {
            case 0: crest.miId = table.GetStrictInt(column); break;
            case 1: crest.msImageName = table.GetText(column); break;
            case 2: crest.miUnlockKind = table.GetStrictInt(column); break;
            case 3: crest.miValue1 = table.GetStrictInt(column); break;
            case 4: crest.miUnlockValue = table.GetStrictInt(column); break;
            default: break;
            }
        }
        mmCrests.emplace(crest.miId, crest);
    }
}

const ColorDefinition* Config::GetColorDefinition(int colorId) const
{
    const auto found = mmColors.find(colorId);
    return found == mmColors.end() ? nullptr : found->second.get();
}

// The pointer leads into the table itself and ends with the next LoadCrests; an unknown id gives
// null.
const CrestDefinition* Config::GetCrestDefinition(int crestId) const
{
    const auto found = mmCrests.find(crestId);
    return found == mmCrests.end() ? nullptr : &found->second;
}

// Several colours may share a key and are then unlocked together. Those already listed are
// skipped, so a repeated call adds no duplicates.
void Config::UnlockColorsWithKey(const ColorTable& colors, std::vector<const ColorDefinition*>& unlocked, int unlockKey)
{
    for (const auto& entry : colors)
    {
        const ColorDefinition* color = entry.second.get();
        if (color->miUnlockKey == unlockKey && std::find(unlocked.begin(), unlocked.end(), color) == unlocked.end())
            unlocked.push_back(color);
    }
    sortByOrder(unlocked);
}

bool Config::IsColorWithKeyUnlocked(const ColorTable& colors, const std::vector<const ColorDefinition*>& unlocked,
                                    int unlockKey)
{
    for (const auto& entry : colors)
    {
        // The first colour met with this key decides the answer; others sharing it are not looked
        // at. A key that no colour carries counts as locked.
        if (entry.second->miUnlockKey == unlockKey)
            return std::find(unlocked.begin(), unlocked.end(), entry.second.get()) != unlocked.end();
    }
    return false;
}

void Config::UnlockColorsWithKey(int unlockKey)
{
    UnlockColorsWithKey(mmColors, mvUnlockedColors, unlockKey);
}

void Config::UnlockCoatColorsWithKey(int unlockKey)
{
    UnlockColorsWithKey(mmCoatColors, mvUnlockedCoatColors, unlockKey);
}

bool Config::IsColorWithKeyUnlocked(int unlockKey) const
{
    return IsColorWithKeyUnlocked(mmColors, mvUnlockedColors, unlockKey);
}

bool Config::IsCoatColorWithKeyUnlocked(int unlockKey) const
{
    return IsColorWithKeyUnlocked(mmCoatColors, mvUnlockedCoatColors, unlockKey);
}
