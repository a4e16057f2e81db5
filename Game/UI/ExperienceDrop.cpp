#include "UI/ExperienceDrop.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWParticle.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/DelayTime.h"
#include "actions/EaseElasticInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeOut.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using engine::Vec2;

namespace {

constexpr int kLabelStyle = 7;
const engine::Color4B kOutline(60, 32, 12, 255);

const char* iconFrameFor(int iconKind)
{
    if (iconKind == ExperienceDrop::kInfluenceIcon)
        return "gui_influence_02.png";
    if (iconKind != ExperienceDrop::kStarIcon)
        return nullptr;
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && profile->IsXPBonusActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png";
}

} // namespace

ExperienceDrop* ExperienceDrop::create(int amount, int iconKind)
{
    auto* drop = new ExperienceDrop();
    if (!drop->init(amount, iconKind))
    {
        delete drop;
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

bool ExperienceDrop::init(int amount, int iconKind)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    if (!Node::init() || strings == nullptr)
        return false;
    miAmount = amount;
    char text[32];
    std::snprintf(text, sizeof text, "+%i", amount);
    engine::Label* label = strings->CreateLabel(text, kLabelStyle, engine::TextHAlignment::CENTER, 0);
    if (label == nullptr)
        return false;
    label->enableShadow(engine::Color4B(0, 0, 0, 140), engine::Size(2.0f, -2.0f));
    // White letters alone are lost over bright pieces and the sky: a dark rim keeps them legible.
    label->enableOutline(kOutline, 2);

    mpContainer = engine::Node::create();
    mpContainer->setCascadeOpacityEnabled(true);
    const char* frame = iconFrameFor(iconKind);
    engine::Sprite* icon = frame != nullptr ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
    const engine::Size textSize = label->getContentSize();
    if (icon != nullptr)
    {
        const engine::Size iconSize = icon->getContentSize();
        const engine::Size size(textSize.width + iconSize.width, std::max(textSize.height, iconSize.height));
        mpContainer->setContentSize(size);
        label->setAnchorPoint(Vec2(1.0f, 0.5f));
        label->setPosition(Vec2(textSize.width, size.height / 2.0f));
        icon->setAnchorPoint(Vec2(0.0f, 0.5f));
        icon->setPosition(Vec2(textSize.width, size.height / 2.0f));
        mpContainer->addChild(icon);
    }
    else
    {
        mpContainer->setContentSize(textSize);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(Vec2(textSize.width / 2.0f, textSize.height / 2.0f));
    }
    mpContainer->addChild(label);
    mpContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpContainer->setPosition(Vec2(30.0f, -35.0f));
    mpContainer->setScale(0.0f);
    const float rise = static_cast<float>(std::rand()) / 2147483648.0f * 30.0f + 100.0f;
    mpContainer->runAction(engine::Spawn::create(
        engine::EaseElasticInOut::create(engine::ScaleTo::create(0.5f, 1.0f), 0.3f),
        engine::EaseSineOut::create(engine::MoveBy::create(1.2f, Vec2(0.0f, rise))),
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeOut::create(0.2f))));
    addChild(mpContainer);

    if (MRWParticle* sparkle = CreateCachedParticle(GetParticleTemplateCache(), "Particles/Experience.plist"))
    {
        sparkle->setAutoRemoveOnFinish(true);
        addChild(sparkle, 2);
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kLifetime), engine::RemoveSelf::create(true)));
    return true;
}
