/*
 * Fills the achievements page with one record per achievement and lets the book find and highlight
 * one by id. init() puts the games service button first, gathers the definitions, moves waiting
 * rewards to the front and adds deferred records, whose parts BuildRow() makes later. Lookups read
 * the definition behind a record, so they also work on records that are not built yet.
 */
#include "Almanac/AchievementsTab.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Online/GameCenterManager.h"
#include "Online/PlayGames.h"
#include "Online/SocialManager.h"
#include "Progress/AchievementManager.h"
#include "UI/KVButton.h"

#include "base/Log.h"
#include "scene/Menu.h"

#include <algorithm>
#include <vector>

AchievementsTab* AchievementsTab::create(const engine::Size& size)
{
    auto* tab = new AchievementsTab();
    if (!tab->init(size))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool AchievementsTab::init(const engine::Size& size)
{
    if (!initPage(size, LocalisationManager::Localised("alm_achievements_h")))
        return false;
    AddGamesServiceButton();
    const AchievementManager* achievements = AchievementManager::GetInstance();
    // Without a manager the page still opens, with its heading but no records and no empty text.
    if (achievements == nullptr)
        return true;
    std::vector<AchievementDefinition*> shown;
    for (int category = 1; category <= 6; ++category)
        if (const std::vector<AchievementDefinition*>* list = achievements->GetAchievementsOfCategory(category))
            shown.insert(shown.end(), list->begin(), list->end());
    // Rewards waiting to be collected come first, where the player sees them.
    std::stable_partition(shown.begin(), shown.end(), [](const AchievementDefinition* achievement) {
        // The partition is stable, so both groups keep their category order: with the second and
        // fourth of four waiting, 1 2 3 4 becomes 2 4 1 3.
        return achievement->IsDone() && !achievement->IsRewardTaken();
    });
    for (AchievementDefinition* achievement : shown)
        AddRow(AchievementDescriptionTab::create(achievement, size.width, true));
    // The button takes a row of its own, so an empty page has one row with it and none without.
    if (GetRows().size() == (mpGamesServiceButton != nullptr ? 1u : 0u))
        AddEmptyText(LocalisationManager::Localised("alm_none_yet"));
    return true;
}

bool AchievementsTab::BuildRow(engine::Node* row)
{
    auto* record = dynamic_cast<AchievementDescriptionTab*>(row);
    // The button's row is not a record and gives false, as does a record already built.
    return record != nullptr && record->Build();
}

AchievementDescriptionTab* AchievementsTab::FindRecord(std::int32_t achievementId) const
{
    for (engine::Node* row : GetRows())
        if (auto* record = dynamic_cast<AchievementDescriptionTab*>(row))
            if (record->GetAchievement()->miId == achievementId)
                return record;
    return nullptr;
}

bool AchievementsTab::Highlight(std::int32_t achievementId)
{
    // Cleared before the lookup, so an unknown id leaves nothing highlighted.
    ClearHighlights();
    AchievementDescriptionTab* record = FindRecord(achievementId);
    if (record == nullptr)
    {
        engine::log("AchievementsTab::Highlight: no achievement %d on the page", achievementId);
        return false;
    }
    record->SetHighlighted(true);
    return true;
}

void AchievementsTab::ClearHighlights()
{
    // Records that are not highlighted return at once, so this builds no deferred ones.
    for (engine::Node* row : GetRows())
        if (auto* record = dynamic_cast<AchievementDescriptionTab*>(row))
            record->SetHighlighted(false);
}

bool AchievementsTab::ShowInGamesService()
{
    // Where both exist, the Play Games service is the platform's own.
    if (SocialManager::IsPlayGamesSupported())
    {
        PlayGamesShowAchievements(PlayGamesGetInstance());
        return true;
    }
    if (SocialManager::IsGameCenterSupported())
    {
        marrowick::korvalle::social::GameCenterManager::getInstance()->showAchievements();
        return true;
    }
    return false;
}

void AchievementsTab::AddGamesServiceButton()
{
    // mpGamesServiceButton stays null here, which init() relies on when it counts the rows.
    if (!SocialManager::IsPlayGamesSupported() && !SocialManager::IsGameCenterSupported())
        return;
    constexpr float kRowHeight = 56.0f;
    mpGamesServiceButton = AddButtonRow(kRowHeight, "", LocalisationManager::Localised("gpgs_googleplaygames"),
                                        [] { ShowInGamesService(); });
}
