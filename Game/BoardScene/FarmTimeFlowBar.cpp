#include "BoardScene/FarmTimeFlowBar.h"

#include "Board/GameRuleset.h"
#include "Config/FarmParameters.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>

namespace {

// The season strip, drawn across the whole bar.
const char kBackgroundFrame[] = "farm_timebar_01.png";
const char kCalendarFrame[] = "gui_calendar_02.png";

} // namespace

FarmTimeFlowBar* FarmTimeFlowBar::create(float width)
{
    auto* bar = new FarmTimeFlowBar();
    if (!bar->init(width))
    {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool FarmTimeFlowBar::init(float width)
{
    if (!initWithWidth(width, kBackgroundFrame))
        return false;
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kCalendarFrame) == nullptr)
        return true;
    mpCalendar = engine::Sprite::createWithSpriteFrameName(kCalendarFrame);
    mpCalendar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpCalendar->setPosition(width - mpCalendar->getContentSize().width, 0.0f);
    addChild(mpCalendar, 1);
    if (getContentSize().height < mpCalendar->getContentSize().height)
        setContentSize(engine::Size(width, mpCalendar->getContentSize().height));
    return true;
}

engine::Node* FarmTimeFlowBar::GetCalendarNode() const
{
    return mpCalendar;
}

void FarmTimeFlowBar::InitFromRuleset(GameRuleset* ruleset)
{
    const FarmParameters* farm = ruleset != nullptr ? ruleset->GetFarmParams() : nullptr;
    if (farm == nullptr)
        return;
    const int multiplier = std::max(1, farm->miMovesMultiplier);
    mvTierLengths.clear();
    mvTierIds.clear();
    int year = 0;
    for (int season = 0; season < 4; ++season)
    {
        const int length = std::max(0, farm->maiSeasonLengths[static_cast<std::size_t>(season)]) * multiplier;
        mvTierLengths.push_back(length);
        mvTierIds.push_back(season + 1);
        year += length;
    }
    miMovesMultiplier = multiplier;
    miMovesUsed = 0;
    miMovesLimit = year;
    SetCurrentSeason(1);
}
