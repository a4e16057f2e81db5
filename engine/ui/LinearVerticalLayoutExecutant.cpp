#include "ui/LinearVerticalLayoutExecutant.h"

#include "ui/LinearLayoutParameter.h"
#include "ui/Widget.h"

#include <new>

namespace engine {
namespace ui {

LinearVerticalLayoutExecutant* LinearVerticalLayoutExecutant::create()
{
    auto* executant = new (std::nothrow) LinearVerticalLayoutExecutant();
    if (executant != nullptr)
        executant->autorelease();
    return executant;
}

void LinearVerticalLayoutExecutant::doLayout(const Size& layoutSize, const Vector<Node*>& children)
{
    using Gravity = LinearLayoutParameter::LinearGravity;
    float top = layoutSize.height;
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
        float x = 0.0f;
        switch (parameter->getGravity())
        {
        case Gravity::RIGHT:
            x = layoutSize.width - (1.0f - anchor.x) * size.width;
            break;
        case Gravity::CENTER_HORIZONTAL:
            x = layoutSize.width * 0.5f - size.width * (0.5f - anchor.x);
            break;
        default:
            x = anchor.x * size.width;
            break;
        }
        float y = top - (1.0f - anchor.y) * size.height;

        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        top = child->getBottomBoundary() - margin.bottom;
    }
}

} // namespace ui
} // namespace engine
