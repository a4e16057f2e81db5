/*
 * Makes a short-lived "+amount" node that pops up, rises, fades and removes itself. The text comes
 * from a cache of rendered labels: a drop does not add the cached label to the scene but builds
 * sprites of its own on the label's texture, so many drops can show the same amount at once. Text
 * and optional icon sit in one container that carries the animation, while a particle effect plays
 * beside it as a separate child.
 */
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
#include "director/Director.h"
#include "renderer/GLContextSerial.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

using engine::Vec2;

namespace {

constexpr int kLabelStyle = 7;
const engine::Color4B kOutline(60, 32, 12, 255);

// Null for an unknown kind, which init turns into a drop with text alone. Without a profile the
// ordinary star is used.
const char* iconFrameFor(int iconKind)
{
    if (iconKind == ExperienceDrop::kInfluenceIcon)
        return "gui_influence_02.png";
    if (iconKind != ExperienceDrop::kStarIcon)
        return nullptr;
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr && profile->IsXPBonusActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png";
}

constexpr std::uint8_t kShadowAlpha = 140;
const engine::Size kShadowOffset(2.0f, -2.0f);
// Amounts differ by kind and chain length: a long play meets a few dozen.
constexpr std::size_t kMostTexts = 64;

// A chain pays one drop per piece, and rendering a label's text is most of a drop's cost: one
// label per text and font is drawn once and its picture shared. Kept per GL context, as the
// pictures are.
class DropTexts
{
public:
    // The label of the text, its picture drawn; null when the text cannot be drawn.
    engine::Label* get(const LocalisationManager& strings, const std::string& text)
    {
        // Textures belong to the GL context they were made in, so a new context makes the cached
        // labels useless and empties the cache.
        if (mContext != engine::GL::currentContextSerial())
        {
            clear();
            mContext = engine::GL::currentContextSerial();
        }
        const FontStyle& font = strings.GetFontStyle(kLabelStyle);
        // The font's name and size are part of the key, so a change of the style's font leads to a
        // new label and not to a picture in the old font.
        const std::string key = text + '\n' + font.mFontName + '\n' + std::to_string(font.miFontSize);
        const auto found = mLabels.find(key);
        if (found != mLabels.end())
            return found->second;
        // A full cache is emptied as a whole: the 65th different text drops the 64 before it, and
        // those still in use are rendered again on demand.
        if (mLabels.size() >= kMostTexts)
            clear();
        engine::Label* label = strings.CreateLabel(text, kLabelStyle, engine::TextHAlignment::CENTER, 0);
        if (label == nullptr)
            return nullptr;
        label->enableShadow(engine::Color4B(0, 0, 0, kShadowAlpha), kShadowOffset);
        // White letters alone are lost over bright pieces and the sky: a dark rim keeps them legible.
        label->enableOutline(kOutline, 2);
        // Asked for after shadow and outline are set, so the picture includes the rim. A label
        // without a picture is not cached, and the next request tries again.
        if (label->getTextSprite() == nullptr)
            return nullptr;
        // The cache holds its own reference, as the label is in no scene that would keep it alive;
        // clear gives it back.
        label->retain();
        mLabels.emplace(key, label);
        return label;
    }

private:
    void clear()
    {
        for (auto& entry : mLabels)
            entry.second->release();
        mLabels.clear();
    }

    std::uint64_t mContext = 0;
    std::unordered_map<std::string, engine::Label*> mLabels;
};

DropTexts& dropTexts()
{
    // Created on first use and never destroyed, so no label is released while the program shuts
    // down.
    static DropTexts* texts = new DropTexts();
    return *texts;
}

// What the label draws: its picture's shadow, then the picture, at the label's size.
engine::Node* textLike(engine::Label* label)
{
    engine::Sprite* drawn = label->getTextSprite();
    engine::Node* text = engine::Node::create();
    // Passes the container's fade on to the two sprites; without it they would stay fully visible
    // until the drop is removed.
    text->setCascadeOpacityEnabled(true);
    text->setContentSize(label->getContentSize());
    const float csf = engine::Director::getInstance()->getContentScaleFactor();
    // The shadow is added first and therefore lies beneath the letters.
    for (const bool shadow : {true, false})
    {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(drawn->getTexture());
        sprite->setBlendFunc(drawn->getBlendFunc());
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(drawn->getScaleX());
        sprite->setOpacityModifyRGB(drawn->isOpacityModifyRGB());
        if (shadow)
        {
            const engine::Color4B colour = label->getShadowColor();
            sprite->setColor(engine::Color3B(colour.r, colour.g, colour.b));
            sprite->setOpacity(static_cast<std::uint8_t>(kShadowAlpha / 255.0f * 255));
            // The offset is multiplied by the content scale factor: at a factor of 2, (2, -2)
            // becomes (4, -4).
            sprite->setPosition(kShadowOffset.width * csf, kShadowOffset.height * csf);
        }
        text->addChild(sprite);
    }
    return text;
}

} // namespace

// Returns an autoreleased drop, or null when there is no localisation manager or the text cannot
// be drawn.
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
    // The longest int with sign and plus takes 12 characters, well within the buffer.
    std::snprintf(text, sizeof text, "+%i", amount);
    engine::Label* drawn = dropTexts().get(*strings, text);
    if (drawn == nullptr)
        return false;
    engine::Node* label = textLike(drawn);
    mpText = label;

    mpContainer = engine::Node::create();
    mpContainer->setCascadeOpacityEnabled(true);
    const char* frame = iconFrameFor(iconKind);
    engine::Sprite* icon = frame != nullptr ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
    const engine::Size textSize = label->getContentSize();
    if (icon != nullptr)
    {
        // Text and icon meet at x = text width and share a middle line: a 40 x 20 text and a 30 x
        // 30 icon give a 70 x 30 container, with the seam at 40 and the middle at 15.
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
    // Starts at nothing so that the elastic scaling can make it pop up.
    mpContainer->setScale(0.0f);
    // A random height from 100 to 130 keeps drops made together from rising in step.
    const float rise = static_cast<float>(std::rand()) / 2147483648.0f * 30.0f + 100.0f;
    // The three run side by side: growth ends after 0.5 s, while the rise and the delayed fade
    // (1.0 + 0.2) both end at 1.2 s.
    mpContainer->runAction(engine::Spawn::create(
        engine::EaseElasticInOut::create(engine::ScaleTo::create(0.5f, 1.0f), 0.3f),
        engine::EaseSineOut::create(engine::MoveBy::create(1.2f, Vec2(0.0f, rise))),
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeOut::create(0.2f))));
    addChild(mpContainer);

    // The effect is optional: without the particle the drop still appears.
    if (MRWParticle* sparkle = CreateCachedParticle(GetParticleTemplateCache(), "Particles/Experience.plist"))
    {
        sparkle->setAutoRemoveOnFinish(true);
        addChild(sparkle, 2);
    }
    // Removal takes the children along and may free the drop, so a caller that keeps the pointer
    // longer needs its own reference.
    runAction(engine::Sequence::create(engine::DelayTime::create(kLifetime), engine::RemoveSelf::create(true)));
    return true;
}
