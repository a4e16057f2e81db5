#pragma once

#include "Foundation/LocalisationManager.h"

#include "text/Color3B.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <string>

// Small makers shared by the info panel's widgets.
namespace sidepanel {

inline std::string Localised(const std::string& key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : key;
}

inline engine::Label* MakeLabel(const std::string& text, int style, const engine::Color3B& colour,
                                unsigned int width = 0)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label =
        strings != nullptr ? strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, width) : nullptr;
    if (label == nullptr)
    {
        label = engine::Label::create();
        label->setString(text);
    }
    label->setColor(colour);
    return label;
}

// The picture, the engine's placeholder when it is missing, or an empty sprite without either.
inline engine::Sprite* MakeSprite(const std::string& name)
{
    engine::Sprite* sprite = name.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(name);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

// A bar that fills from the left.
inline engine::ProgressTimer* MakeBar(const std::string& picture)
{
    engine::ProgressTimer* bar = engine::ProgressTimer::create(MakeSprite(picture));
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    bar->setMidpoint(engine::Vec2(0.0f, 0.5f));
    return bar;
}

// Percent of `value` out of `per`; 0 for a table asking for no pieces at all.
inline float Percent(int value, int per)
{
    if (per < 1)
        return 0.0f;
    return 100.0f * static_cast<float>(value) / static_cast<float>(per);
}

} // namespace sidepanel
