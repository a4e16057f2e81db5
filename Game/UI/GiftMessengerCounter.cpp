/*
 * Stacks a count, a caption and a timer in one node and keeps them current. Refresh reads the gift
 * manager and the clock, hands the numbers to SetValues for display, then queues itself for when
 * the next gift is due. The labels are built once and reused, so SetValues has to switch their
 * layout both ways.
 */
#include "UI/GiftMessengerCounter.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/TimerLabel.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "text/Label.h"

#include <cstdint>
#include <new>
#include <string>

using engine::Size;
using engine::Vec2;

namespace {

const engine::Color3B kCountColor(150, 165, 21);

} // namespace

GiftMessengerCounter* GiftMessengerCounter::create()
{
    auto* counter = new (std::nothrow) GiftMessengerCounter();
    if (counter == nullptr || !counter->init())
    {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool GiftMessengerCounter::init()
{
    const LocalisationManager* localisation = LocalisationManager::GetInstance();
    if (!Node::init() || localisation == nullptr)
        return false;
    mpCountLabel = localisation->CreateLabel("0/0", 9, engine::TextHAlignment::LEFT, 0);
    mpCaption = localisation->CreateLabel(localisation->GetString("hq_next_in"), 5, engine::TextHAlignment::LEFT, 0);
    mpTimer = TimerLabel::createWithStyle(5, 0, 0, 0);
    if (mpCountLabel == nullptr || mpCaption == nullptr || mpTimer == nullptr)
        return false;
    mpCountLabel->setColor(kCountColor);
    mpCaption->setColor(engine::Color3B(163, 136, 109));
    mpCaption->setTightVerticalBounds(true);
    mpTimer->setColor(kCountColor);
    for (engine::Label* label : {mpCountLabel, mpCaption, static_cast<engine::Label*>(mpTimer)})
    {
        label->setAnchorPoint(Vec2(0.5f, 0));
        addChild(label);
    }
    const float height = mpCountLabel->getContentSize().height + mpCaption->getContentSize().height +
                         mpTimer->getContentSize().height;
    // Stacked from the bottom up: each label stands on the one below, so the timer must be placed
    // first. 42.5 is the middle of the width of 85.
    mpTimer->setPosition(42.5f, 0);
    mpCaption->setPosition(TopCentreOf(mpTimer));
    mpCountLabel->setPosition(TopCentreOf(mpCaption));
    setContentSize(Size(85, height));
    return true;
}

// Gives the point, in the parent's space, where the next label's foot goes, whatever the node's
// anchor. A node at (42.5, 0) with anchor (0.5, 0) and height 10 gives (42.5, 10).
Vec2 GiftMessengerCounter::TopCentreOf(const engine::Node* node) const
{
    const Vec2& anchor = node->getAnchorPoint();
    const Size& size = node->getScaledContentSize();
    return node->getPosition() + Vec2((0.5f - anchor.x) * size.width, (1 - anchor.y) * size.height);
}

void GiftMessengerCounter::Refresh()
{
    const GiftMessengerManager* gifts = GiftMessengerManager::GetInstance();
    const int available = gifts != nullptr ? gifts->miAvailableGifts : 0;
    const int maximum = gifts != nullptr ? gifts->miMaxGifts : 0;
    const std::int64_t next = gifts != nullptr ? gifts->miNextRegenerationTime : INT64_MAX;
    const std::int64_t now = TimeManager::GetCurrentTime();
    // Negative once the gift is overdue. The wait below is one second longer than this: 10 left
    // means a wake-up after 11, and -1 means no wait at all.
    const std::int64_t secondsLeft = next - now;
    SetValues(static_cast<float>(secondsLeft), available, maximum);
    // Drops the refresh queued by an earlier call, so repeated calls leave at most one pending.
    stopAllActions();
    // A regeneration more than a second overdue will not come by waiting.
    if (available < maximum && secondsLeft >= -1)
        runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(secondsLeft + 1)),
                                           engine::CallFunc::create([this] { Refresh(); }), nullptr));
}

void GiftMessengerCounter::SetValues(float seconds, int count, int maximum)
{
    mpCountLabel->setString(std::to_string(count) + "/" + std::to_string(maximum));
    // Without a manager both numbers are 0, so "0/0" takes this path too and no countdown shows.
    if (count == maximum)
    {
        const Size& size = getContentSize();
        mpCountLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        mpCountLabel->setPosition(size.width / 2, size.height / 2);
        mpCaption->setVisible(false);
        mpTimer->SetTime(0);
        mpTimer->setVisible(false);
        return;
    }
    // Undoes the centring of the full state, as the same label serves both.
    mpCountLabel->setAnchorPoint(Vec2(0.5f, 0));
    mpCountLabel->setPosition(TopCentreOf(mpCaption));
    mpCaption->setVisible(true);
    mpTimer->SetTime(seconds);
    mpTimer->setVisible(true);
}
