/*
 * Shows one achievement record for a badge group, with an earned count written over it. init takes
 * the badge from ShownBadge, builds the record and adopts its size. The badge and the count are
 * read once, so later progress appears only in a newly created cell.
 */
#include "Almanac/BadgesCell.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/AchievementManager.h"

#include "text/Label.h"

#include <string>
#include <vector>

BadgesCell* BadgesCell::create(std::int32_t group, float width)
{
    auto* cell = new BadgesCell();
    if (!cell->init(group, width))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// The list's own order decides between equals. With A rewarded, B done but not rewarded and C not
// done, the first pass answers B; once B's reward is taken the second pass answers C; when all are
// rewarded the last badge stays. No manager or an empty group gives null.
AchievementDefinition* BadgesCell::ShownBadge(std::int32_t group)
{
    const AchievementManager* achievements = AchievementManager::GetInstance();
    if (achievements == nullptr)
        return nullptr;
    const std::vector<AchievementDefinition*> badges = achievements->GetAchievementsOfGroup(group);
    for (AchievementDefinition* badge : badges)
        if (badge->IsDone() && !badge->IsRewardTaken())
            return badge;
    for (AchievementDefinition* badge : badges)
        if (!badge->IsDone())
            return badge;
    return badges.empty() ? nullptr : badges.back();
}

bool BadgesCell::init(std::int32_t group, float width)
{
    AchievementDefinition* badge = ShownBadge(group);
    if (badge == nullptr || !engine::Node::init())
        return false;
    miGroup = group;
    mpRecord = AchievementDescriptionTab::create(badge, width);
    if (mpRecord == nullptr)
        return false;
    setContentSize(mpRecord->getContentSize());
    mpRecord->setAnchorPoint(engine::Vec2::ZERO);
    addChild(mpRecord);

    // Not checked again: without a manager ShownBadge would have returned null and ended init
    // above.
    const AchievementManager* achievements = AchievementManager::GetInstance();
    int earned = 0;
    for (const AchievementDefinition* each : achievements->GetAchievementsOfGroup(group))
        earned += each->IsDone() ? 1 : 0;
    // Done badges count whether or not their reward was taken, so two done out of five read "2/5".
    const std::string count = std::to_string(earned) + "/" + std::to_string(achievements->GetBadgeCountOfGroup(group));
    engine::Label* label = LocalisationManager::MakeLabel(count, 1, engine::TextHAlignment::CENTER, 0);
    label->setColor(engine::Color3B(97, 62, 34));
    // Under the trophy, clear of the texts and the reward button.
    label->setAnchorPoint(engine::Vec2(0.5f, 0));
    label->setPosition(engine::Vec2(40, 4));
    addChild(label, 4);
    return true;
}

void BadgesCell::SetHighlighted(bool highlighted)
{
    if (mpRecord != nullptr)
        mpRecord->SetHighlighted(highlighted);
}
