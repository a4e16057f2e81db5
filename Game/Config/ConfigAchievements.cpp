#include "Config/Config.h"

#include "Config/AchievementDefinition.h"
#include "Config/ConfigTableReader.h"

#include <memory>
#include <string>

void Config::LoadAchievementDefinitions()
{
    const ConfigHooks& hooks = Config::GetHooks();
    ConfigTableReader table("Config/achievements_def.csv");
    // Values carried from row to row; a row only overwrites the columns it holds.
    AchievementDefinition carried;
    int disabled = 0;
    while (table.NextRow())
    {
        const std::size_t count = table.GetFieldCount();
        if (count > 0) carried.miId = table.GetLenientInt(0);
        if (count > 1) carried.msNameKey = table.GetText(1);
        if (count > 2) carried.msDescriptionKey = table.GetText(2);
        if (count > 3) carried.miTrophyTier = table.GetLenientInt(3);
        if (count > 4) carried.miCounterKey = table.GetLenientInt(4);
        if (count > 5) carried.miTargetValue = table.GetLenientInt(5);
        if (count > 6) carried.miSubType = table.GetLenientInt(6);
        if (count > 7)
        {
            const std::vector<std::string> items = SplitTokens(table.GetText(7), ";", false);
            if (items.size() == 3)
                for (std::size_t i = 0; i < 3; ++i)
                    carried.maiTriple[i] = table.ToStrictInt(7, items[i]);
        }
        if (count > 8 && table.GetText(8) != "-1")
            carried.msServiceId = table.GetText(8);
        if (count > 9) carried.miGroup = table.GetLenientInt(9);
        // A group reset reaches a finished definition only when this flag and keep-counting are
        // both set, and only badges keep counting: the flag marks the badges.
        if (count > 10) carried.mbBadge = table.GetLenientInt(10) != 0;
        if (count > 14) disabled = table.GetStrictInt(14);
        // Nothing is to count the royal quests finished.
        if (carried.miCounterKey == kAchievementRoyalQuestsFinished || disabled != 0 || !hooks.addAchievement)
            continue;
        auto achievement = std::make_unique<AchievementDefinition>(carried);
        if (hooks.addAchievement(achievement.get()))
            achievement.release();
    }
    if (hooks.indexAchievements)
        hooks.indexAchievements();
}
