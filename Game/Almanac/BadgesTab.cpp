/*
 * Lists one BadgesCell per badge group and finds or highlights cells by group id. The page's rows
 * are the only record of the cells, so lookups walk them and cast each one, which also skips the
 * text row shown when there are no cells.
 */
#include "Almanac/BadgesTab.h"

#include "Almanac/BadgesCell.h"
#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/AchievementManager.h"

#include "base/Log.h"

#include <set>

BadgesTab* BadgesTab::create(const engine::Size& size)
{
    auto* tab = new BadgesTab();
    if (!tab->init(size))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool BadgesTab::init(const engine::Size& size)
{
    if (!initPage(size, LocalisationManager::Localised("alm_badges_h")))
        return false;
    // The set removes repeats and sorts: badges of groups 3, 1, 3 give cells for 1 and then 3.
    std::set<std::int32_t> groups;
    if (const AchievementManager* achievements = AchievementManager::GetInstance())
        for (const AchievementDefinition* badge : achievements->GetAllAchievements())
            groups.insert(badge->miGroup);
    for (std::int32_t group : groups)
        AddRow(BadgesCell::create(group, size.width));
    // Tests the rows and not the groups, because AddRow drops a cell that could not be created.
    if (GetRows().empty())
        AddEmptyText(LocalisationManager::Localised("alm_none_yet"));
    return true;
}

BadgesCell* BadgesTab::FindCell(std::int32_t group) const
{
    for (engine::Node* row : GetRows())
        if (auto* cell = dynamic_cast<BadgesCell*>(row))
            if (cell->GetGroup() == group)
                return cell;
    return nullptr;
}

bool BadgesTab::Highlight(std::int32_t group)
{
    // Cleared before the lookup, so an unknown group leaves no cell highlighted.
    ClearHighlights();
    BadgesCell* cell = FindCell(group);
    if (cell == nullptr)
    {
        engine::log("BadgesTab::Highlight: no badge group %d on the page", group);
        return false;
    }
    cell->SetHighlighted(true);
    return true;
}

void BadgesTab::ClearHighlights()
{
    for (engine::Node* row : GetRows())
        if (auto* cell = dynamic_cast<BadgesCell*>(row))
            cell->SetHighlighted(false);
}
