/*
 * Places linear-parameter widgets in one left-to-right pass, carrying the x where the next child's
 * space begins, while y depends on each child's own gravity and top margin.
 */
#include "ui/LinearHorizontalLayoutExecutant.h"

#include "ui/LinearLayoutParameter.h"
#include "ui/Widget.h"

#include <new>

namespace engine {
namespace ui {

LinearHorizontalLayoutExecutant* LinearHorizontalLayoutExecutant::create()
{
    auto* executant = new (std::nothrow) LinearHorizontalLayoutExecutant();
    if (executant != nullptr)
        executant->autorelease();
    return executant;
}

void LinearHorizontalLayoutExecutant::doLayout(const Size& layoutSize, const Vector<Node*>& children)
{
    using Gravity = LinearLayoutParameter::LinearGravity;
    float left = 0.0f;
    for (Node* node : children)
    {
        auto* child = dynamic_cast<Widget*>(node);
        if (child == nullptr)
            continue;
        auto* parameter =
            dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameter::Type::LINEAR));
        if (parameter == nullptr)
            continue;

        const Vec2& anchor = child->getAnchorPoint();
        const Size& size = child->getSize();
        float y = 0.0f;
        // Positions locate the anchor point, with y growing upward. For layout height 100, child
        // height 20 and anchor.y 0.5, bottom gives 10, centre 50 and the default, top alignment,
        // 90.
        switch (parameter->getGravity())
        {
        case Gravity::BOTTOM:
            y = anchor.y * size.height;
            break;
        case Gravity::CENTER_VERTICAL:
            y = layoutSize.height * 0.5f - size.height * (0.5f - anchor.y);
            break;
        default:
            y = layoutSize.height - (1.0f - anchor.y) * size.height;
            break;
        }
        float x = left + anchor.x * size.width;

        const Margin& margin = parameter->getMargin();
        x += margin.left;
        // The top margin pushes the child down under every gravity, bottom included; the bottom
        // margin is not read.
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        // Read after setPosition(), so the boundary already includes the left margin.
        left = child->getRightBoundary() + margin.right;
    }
}

} // namespace ui
} // namespace engine
