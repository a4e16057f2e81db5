/*
 * Takes a banner through entrance, wait and exit. initHerald puts the animation and the subclass's
 * message together; Show plays section "01", whose end fades the message in and lets taps through.
 * A tap then calls Hide, which plays section "02" and finishes with OnHideFinished. The flag
 * mbInteractive is raised between those two sections and gates both the taps and the exit.
 */
#include "UI/HeroldNotification.h"

#include "Config/Config.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeIn.h"
#include "actions/Sequence.h"
#include "data/FileUtils.h"
#include "events/Touch.h"
#include "text/Label.h"

#include <utility>

namespace {

HeroldNotificationHooks& hooks()
{
    // Built on first use and shared by all heralds, so it does not depend on the order in which
    // other globals are set up.
    static HeroldNotificationHooks value;
    return value;
}

} // namespace

const engine::Color3B HeroldNotification::kTextColor(91, 60, 12);

engine::Label* HeroldNotification::CreateMessageLabel(const std::string& text, std::int32_t width)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label = strings == nullptr ? nullptr : strings->CreateLabel(text, 2, engine::TextHAlignment::CENTER, width);
    if (label != nullptr)
    {
        label->setColor(kTextColor);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return label;
}

std::string HeroldNotification::Localised(const std::string& key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings == nullptr ? key : strings->GetString(key);
}

void HeroldNotification::SetHooks(HeroldNotificationHooks value)
{
    // Replaces the whole set: a hook left empty in the new value becomes unset.
    hooks() = std::move(value);
}

const HeroldNotificationHooks& HeroldNotification::GetHooks()
{
    return hooks();
}

bool HeroldNotification::initHerald()
{
    if (!Notification::init())
        return false;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(Config::GetHeraldAnimationFile());
    mpHerald = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path, 0, nullptr);
    if (mpHerald != nullptr)
    {
        addChild(mpHerald, 0);
        mpHerald->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The banner takes the herald's size. This must come before the centring below and before
        // CreateContent, whose overrides can then read it.
        setContentSize(mpHerald->getContentSize());
        mpHerald->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    }
    mpContent = CreateContent();
    if (mpContent != nullptr)
    {
        mpContent->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        addChild(mpContent, 1);
        mpContent->setPosition(getContentSize().width * 0.5f, 60.0f);
        mpContent->setOpacity(0);
    }
    return true;
}

void HeroldNotification::Show(KVScene* scene)
{
    Notification::Show(scene);
    StartAnimation();
}

void HeroldNotification::StartAnimation()
{
    if (mpHerald == nullptr)
        return;
    SoundPlayHook::PlaySound(kEntranceSound, false, 0.0f, 1.0f);
    mpHerald->PlaySectionWithCallback("01", [this] {
        mbInteractive = true;
        SetTouchEnabled(true);
        if (mpContent != nullptr)
            mpContent->runAction(engine::FadeIn::create(0.1f));
        OnShowFinish();
    }, false);
}

bool HeroldNotification::onTouchBegan(engine::Touch*, engine::Event*)
{
    // Claiming the touch is what makes onTouchEnded arrive; the gate is applied there.
    return true;
}

void HeroldNotification::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (mbInteractive)
        Hide();
}

void HeroldNotification::Hide()
{
    Notification::Hide();
    if (!mbInteractive)
        return;
    // Taps during the exit would hide twice.
    mbInteractive = false;
    SetTouchEnabled(false);
    if (mpContent != nullptr)
    {
        mpContent->removeFromParent();
        mpContent = nullptr;
    }
    // There is no null test because StartAnimation raises the flag checked above only when there
    // is a herald. A subclass that raises it by itself must have one too.
    mpHerald->PlaySectionWithCallback("02", [this] {
        // The zero delay takes OnHideFinished out of the herald's own callback and hands it to the
        // action system.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.0f),
                                           engine::CallFunc::create([this] { OnHideFinished(); })));
    }, false);
}

bool HeroldNotification::IsTouchInside(engine::Touch* touch) const
{
    const engine::Node* parent = getParent();
    if (parent == nullptr)
        return false;
    // The bounding box is in the parent's coordinates, so the parent converts the touch, not this
    // node.
    return getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}
