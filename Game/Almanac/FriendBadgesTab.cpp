/*
 * Lists the badges in another player's server record as rows of text on a page. For each entry the
 * local achievement definition supplies the name and the target, while the record supplies the
 * progress. All is copied into labels during init, so the record is not kept.
 */
#include "Almanac/FriendBadgesTab.h"

#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Online/ServerKingdomData.h"
#include "Progress/AchievementManager.h"

#include "text/Label.h"

namespace {

const engine::Color3B kTextColour(87, 58, 36);

} // namespace

FriendBadgesTab* FriendBadgesTab::create(const engine::Size& size, const ServerKingdomData& record)
{
    auto* tab = new FriendBadgesTab();
    if (!tab->init(size, record))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool FriendBadgesTab::init(const engine::Size& size, const ServerKingdomData& record)
{
    if (!initPage(size, LocalisationManager::Localised("alm_badges_h")))
        return false;
    const AchievementManager* achievements = AchievementManager::GetInstance();
    // Without an achievement manager no definition is found, and the page ends up with the empty
    // text.
    for (const ServerKingdomBadgeData& badge : record.Badges)
    {
        const AchievementDefinition* definition =
            achievements != nullptr ? achievements->FindAchievement(badge.BadgeID) : nullptr;
        // A badge this version does not know is left out.
        if (definition == nullptr)
            continue;
        // The progress is printed as the record gives it, with no cap at the target.
        const std::string text = LocalisationManager::Localised(definition->msNameKey) + " " +
                                 std::to_string(badge.Progress) + "/" + std::to_string(definition->miTargetValue);
        // The 24 is a margin of 12 on each side: a page 400 wide wraps at 376. The row is sized
        // afterwards because its height depends on the wrapped label.
        engine::Label* label = LocalisationManager::MakeLabel(text, 2, engine::TextHAlignment::LEFT,
                                                              static_cast<unsigned int>(size.width - 24));
        label->setColor(kTextColour);
        engine::Node* row = engine::Node::create();
        row->setContentSize(engine::Size(size.width, label->getContentSize().height + 4));
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(engine::Vec2(12, 2));
        row->addChild(label);
        AddRow(row);
    }
    // Checks the rows rather than the record, so a record with only unknown badges also gets the
    // text.
    if (GetRows().empty())
        AddEmptyText(LocalisationManager::Localised("alm_none_yet"));
    return true;
}
