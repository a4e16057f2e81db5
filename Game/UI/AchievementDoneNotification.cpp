/*
 * Builds a plaque sized around its picture and texts, then runs it through a fixed chain of timed
 * steps. Show starts the drop, its last action calls OnShowFinish, which waits and calls Hide, and
 * the end of the rise calls OnHideFinished. Each step calls the base class first and then queues
 * the next, so nothing outside has to close the plaque. The travel distance is fixed in Show and
 * reused by Hide, and the link to the achievement bookkeeping is one set of hooks shared by all
 * plaques.
 */
#include "UI/AchievementDoneNotification.h"

#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseCubicActionOut.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <string>
#include <utility>

using engine::Vec2;

namespace {

const engine::Color3B kTextColor(92, 61, 13);
// A deep green: the light green of the other screens reads at under 3 : 1 on the plaque.
const engine::Color3B kValueColor(105, 120, 12);

// The static is built on first use, so hooks can be set at any point in start-up. SetHooks
// replaces both callbacks together; one left empty is skipped by its caller.
AchievementDoneNotificationHooks& hooks()
{
    static AchievementDoneNotificationHooks value;
    return value;
}

// Null when the localisation manager is missing or makes no label; init then refuses the plaque.
engine::Label* label(const std::string& text, int style, const engine::Color3B& colour)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* result = strings == nullptr ? nullptr : strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
    if (result != nullptr)
        result->setColor(colour);
    return result;
}

} // namespace

void AchievementDoneNotification::SetHooks(AchievementDoneNotificationHooks value)
{
    hooks() = std::move(value);
}

const AchievementDoneNotificationHooks& AchievementDoneNotification::GetHooks()
{
    return hooks();
}

// A failed init deletes the half-built plaque and gives null, so callers must check the result.
// The achievement itself is not deleted here.
AchievementDoneNotification* AchievementDoneNotification::create(AchievementDefinition* achievement)
{
    auto* banner = new AchievementDoneNotification(achievement);
    if (!banner->init())
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

bool AchievementDoneNotification::init()
{
    if (!Notification::init() || mpAchievement == nullptr)
        return false;
    const bool badge = mpAchievement->IsBadge();
    // Badges share one picture at full size, while an achievement brings its own, shown at 0.7.
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(badge ? "stats_badge_01.png" : mpAchievement->GetFilename());
    // A missing picture leaves an empty sprite in its place, so the texts are still announced.
    if (picture == nullptr)
        picture = engine::Sprite::create();
    const float scale = badge ? 1.0f : 0.7f;
    picture->setScale(scale);
    engine::Label* title = label(LocalisationManager::Localised(badge ? "badge_finished" : "achiev_finished"), 4, kTextColor);
    // A badge's name ends in a colon because its number follows as a separate label in another
    // colour.
    engine::Label* text = label(LocalisationManager::Localised(mpAchievement->msNameKey) + (badge ? ":" : ""), 7, kTextColor);
    engine::Label* value = badge ? label(std::to_string(mpAchievement->miValue), 7, kValueColor) : nullptr;
    if (title == nullptr || text == nullptr || (badge && value == nullptr))
        return false;

    const float titleWidth = title->getContentSize().width;
    const float textWidth = text->getContentSize().width;
    // The 72 and the 14 added below leave 36 free at both ends. With a picture 70 wide and a
    // widest line of 200, the plaque asks for 200 + 72 + 70 + 14 = 356; the text starts at 120 and
    // ends at 320.
    const float inner =
        (badge ? std::max(titleWidth, textWidth + 10.0f + value->getContentSize().width) : std::max(titleWidth, textWidth)) +
        72.0f;
    const float pictureWidth = picture->getContentSize().width * scale;
    KVScaleBar* background = KVScaleBar::create("achiev_bg_01.png", "achiev_bg_02.png", inner + pictureWidth + 14.0f);
    if (background == nullptr)
        return false;
    addChild(background, -5);
    setContentSize(background->getContentSize());

    // Both lines stacked in the middle of the plaque, so that neither passes its edges (nor the
    // screen's top, where the plaque hangs).
    const float height = background->getContentSize().height;
    const float textHeight = text->getContentSize().height;
    const float titleHeight = title->getContentSize().height;
    // Title below, name above, with equal space around the pair: a plaque 100 high with lines of
    // 30 and 24 gives 23 below and 23 above. Lines taller than the plaque start at 0 instead of
    // below its edge.
    const float bottom = std::max(0.0f, (height - textHeight - titleHeight) / 2);
    picture->setPosition(pictureWidth * 0.5f + 36.0f, height / 2);
    const float textX = picture->getPositionX() + pictureWidth * 0.5f + 14.0f;
    text->setAnchorPoint(Vec2(0.0f, 0.0f));
    text->setPosition(textX, bottom + titleHeight);
    title->setAnchorPoint(Vec2(0.0f, 0.0f));
    title->setPosition(textX, bottom);
    background->addChild(picture, 1);
    background->addChild(title, 1);
    background->addChild(text, 1);
    if (value != nullptr)
    {
        value->setAnchorPoint(Vec2(0.0f, 0.0f));
        // The 10 is the same gap that was counted into the width above, so the two must change
        // together.
        value->setPosition(textX + textWidth + 10.0f, text->getPositionY());
        background->addChild(value, 1);
    }
    return true;
}

void AchievementDoneNotification::Show(KVScene* scene)
{
    Notification::Show(scene);
    SoundPlayHook::PlaySound(kShowSound, false, 0.0f, 1.0f);
    // The achievement is marked as the plaque starts to move, not after it has gone, so a plaque
    // cut short still counts as announced.
    if (hooks().markAnnounced)
        hooks().markAnnounced(mpAchievement);
    SetTouchEnabled(false);
    // It comes to rest under a scene's top bar, never over the bar's numbers.
    mfDrop = getContentSize().height + (scene != nullptr && scene->GetTopBar() != nullptr ? kTopBarClearance : 0.0f);
    // The move is relative, so the plaque must already hang just above its resting place's upper
    // limit when this starts. A plaque 90 high moves 90, or 156 under a top bar.
    runAction(engine::Sequence::create(
        engine::EaseCubicActionOut::create(engine::MoveBy::create(kMoveDuration, Vec2(0.0f, -mfDrop))),
        engine::CallFunc::create([this] { OnShowFinish(); })));
}

void AchievementDoneNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    runAction(engine::Sequence::create(engine::DelayTime::create(kStayDuration),
                                       engine::CallFunc::create([this] { Hide(); })));
}

void AchievementDoneNotification::Hide()
{
    Notification::Hide();
    // Moving up by the same mfDrop brings the plaque back to where Show found it, which is why
    // Show must have run before.
    runAction(engine::Sequence::create(
        engine::EaseCubicActionOut::create(engine::MoveBy::create(kMoveDuration, Vec2(0.0f, mfDrop))),
        engine::CallFunc::create([this] { OnHideFinished(); })));
}

void AchievementDoneNotification::OnHideFinished()
{
    if (Profile* profile = Profile::GetInstance())
    {
        // The tab state is set from what is still uncollected at this moment, and is false when
        // the hook is unset. It is saved before the event goes out, so listeners that read the
        // profile find the new state.
        profile->SetAlmanacTabState(3, 2, hooks().hasUncollectedAchievements && hooks().hasUncollectedAchievements(), true);
        profile->Save();
    }
    // The pair names the same tab, 3 and 2, that was just updated; the event is sent even without
    // a profile.
    sendEvent(new MRWEvent("kMRWEventAlmanacTabStateChanged", kMRWEventAlmanacTabStateChanged,
                           new MRWEventData<std::pair<std::int32_t, std::int32_t>>({3, 2})));
    Notification::OnHideFinished();
}
