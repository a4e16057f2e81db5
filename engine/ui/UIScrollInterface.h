#pragma once

#include "math/Vec2.h"
#include "ui/Widget.h"

namespace engine {
namespace ui {

// Widgets that take over the touches of the widgets placed inside them. Points are world (GL)
// positions as the widget touch handlers record them.
class UIScrollInterface
{
public:
    virtual ~UIScrollInterface() = default;

    virtual void handlePress(const Vec2& point) = 0;
    virtual void handleMove(const Vec2& point) = 0;
    virtual void handleRelease(const Vec2& point) = 0;
    // A touch of `sender`, a descendant; `type` is its touch phase.
    virtual void interceptChildTouch(Widget::TouchEventType type, Widget* sender, const Vec2& point) = 0;
};

} // namespace ui
} // namespace engine
