/*
 * Draws a three-piece bar turned upright as a panel and keeps at most one icon on it, which
 * SetIcon() replaces.
 */
#include "UI/ToolNotification.h"

#include "UI/KVScaleBar.h"

#include "scene/Sprite.h"

ToolNotification* ToolNotification::create()
{
    auto* panel = new ToolNotification();
    if (!panel->init())
    {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool ToolNotification::init()
{
    if (!engine::Node::init())
        return false;
    KVScaleBar* bar = KVScaleBar::createWithThreePieces("tool_popup_01.png", "tool_popup_02.png", "tool_popup_03.png", 113.0f);
    if (bar == nullptr)
        return false;
    bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bar->setRotation(90.0f);
    const engine::Size size = bar->getContentSize();
    // Rotation leaves the bar's own content size alone, so the panel takes its sides swapped.
    setContentSize(engine::Size(size.height, size.width));
    addChild(bar);
    return true;
}

void ToolNotification::SetIcon(const std::string& frameName)
{
    // The old icon goes first, so an unknown frame name leaves the panel empty.
    if (mpIcon != nullptr)
    {
        mpIcon->removeFromParent();
        mpIcon = nullptr;
    }
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frameName);
    if (icon == nullptr)
        return;
    icon->setScale(0.7f);
    icon->setPosition(8.0f, 8.0f);
    addChild(icon);
    mpIcon = icon;
}
