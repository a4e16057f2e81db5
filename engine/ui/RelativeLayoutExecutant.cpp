/*
 * Places the children of a relative layout by turning an alignment number, margins and an optional
 * target into a position for the child's anchor point. doLayout collects the widgets that carry a
 * relative parameter, indexes them by relative name, then sweeps over them until none is left to
 * place. For a widget that is ready, place adds to the result of alignedPosition the margins that
 * marginSidesFor allows. The _placed flag on the parameter carries progress between sweeps, since
 * a target's edges are read only after it has been positioned. The y axis points up.
 */
#include "ui/RelativeLayoutExecutant.h"

#include "ui/RelativeLayoutParameter.h"
#include "ui/Widget.h"

#include <new>
#include <string>
#include <unordered_map>

namespace engine {
namespace ui {

namespace {

// Null when the widget has no relative parameter; doLayout then leaves the widget where it is and
// does not index it as a target.
RelativeLayoutParameter* relativeParameterOf(Widget* widget)
{
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE));
}

// Which margin sides an alignment applies: left and bottom push in, right and top pull back.
struct MarginSides
{
    bool left, top, right, bottom;
};

// A margin acts on the side that faces what the child is aligned to: 17 sits to the right of its
// target, so the left margin alone widens the gap. Alignment 5 falls to the default and ignores
// margins.
MarginSides marginSidesFor(int align)
{
    switch (align)
    {
    case 0: case 1: case 16: case 19: return {true, true, false, false};
    case 2: case 20: return {false, true, false, false};
    case 3: case 13: case 21: return {false, true, true, false};
    case 4: case 17: return {true, false, false, false};
    case 6: case 14: return {false, false, true, false};
    case 7: case 10: case 18: return {true, false, false, true};
    case 8: case 11: return {false, false, false, true};
    case 9: case 12: case 15: return {false, false, true, true};
    default: return {false, false, false, false};
    }
}

// Alignments 0 to 9 depend on the layout alone, so a target name set with them neither changes the
// position nor makes the widget wait.
bool needsTarget(int align)
{
    return align >= 10 && align <= 21;
}

// Returns the place of the child's anchor point, not of its lower left corner, so the formulas
// include the part of the child's size on either side of the anchor.
Vec2 alignedPosition(const Size& layout, Widget* child, int align, Widget* target)
{
    const float W = layout.width;
    const float H = layout.height;
    const float ax = child->getAnchorPoint().x;
    const float ay = child->getAnchorPoint().y;
    const float w = child->getSize().width;
    const float h = child->getSize().height;

    const float leftX = ax * w;
    // With W 200 and w 40, ax 0.5 gives 100 and ax 0 gives 100 - 20 = 80; the child covers 80 to
    // 120 either way.
    const float centreX = W * 0.5f - w * (0.5f - ax);
    const float rightX = W - (1.0f - ax) * w;
    const float topY = H - (1.0f - ay) * h;
    const float centreY = H * 0.5f - h * (0.5f - ay);
    const float bottomY = ay * h;

    switch (align)
    {
    case 0: case 1: return {leftX, topY};
    case 2: return {centreX, topY};
    case 3: return {rightX, topY};
    case 4: return {leftX, centreY};
    case 5: return {centreX, centreY};
    case 6: return {rightX, centreY};
    case 7: return {leftX, bottomY};
    case 8: return {centreX, bottomY};
    case 9: return {rightX, bottomY};
    default: break;
    }
    // The margins are still added by place, so align 10 without a target, with left 5 and bottom
    // 3, ends at (5, 3).
    if (!needsTarget(align) || target == nullptr)
        return Vec2::ZERO;

    const float tLeft = target->getLeftBoundary();
    const float tRight = target->getRightBoundary();
    const float tBottom = target->getBottomBoundary();
    const float tTop = target->getTopBoundary();
    const float tw = target->getSize().width;
    const float th = target->getSize().height;
    // With tLeft 100, tw 60, w 20 and ax 0 this is 100 + 30 + 0 - 10 = 120, so the child spans 120
    // to 140 around the target's centre, 130.
    const float besideCentreX = tLeft + tw * 0.5f + ax * w - w * 0.5f;
    const float besideCentreY = tBottom + th * 0.5f + ay * h - h * 0.5f;

    switch (align)
    {
    case 10: return {tLeft + ax * w, tTop + ay * h};
    case 11: return {besideCentreX, tTop + ay * h};
    case 12: return {tRight - (1.0f - ax) * w, tTop + ay * h};
    case 13: return {tLeft - (1.0f - ax) * w, tTop - (1.0f - ay) * h};
    case 14: return {tLeft - (1.0f - ax) * w, besideCentreY};
    case 15: return {tLeft - (1.0f - ax) * w, tBottom + ay * h};
    case 16: return {tRight + ax * w, tTop - (1.0f - ay) * h};
    case 17: return {tRight + ax * w, besideCentreY};
    case 18: return {tRight + ax * w, tBottom + ay * h};
    case 19: return {tLeft + ax * w, tBottom - (1.0f - ay) * h};
    case 20: return {besideCentreX, tBottom - (1.0f - ay) * h};
    default: return {tRight - (1.0f - ax) * w, tBottom - (1.0f - ay) * h}; // 21
    }
}

void place(const Size& layoutSize, Widget* child, RelativeLayoutParameter* parameter, Widget* target)
{
    const int align = static_cast<int>(parameter->getAlign());
    Vec2 position = alignedPosition(layoutSize, child, align, target);
    const MarginSides sides = marginSidesFor(align);
    const Margin& margin = parameter->getMargin();
    if (sides.left)
        position.x += margin.left;
    if (sides.right)
        position.x -= margin.right;
    if (sides.top)
        position.y -= margin.top;
    if (sides.bottom)
        position.y += margin.bottom;
    child->setPosition(position);
    parameter->_placed = true;
}

} // namespace

RelativeLayoutExecutant* RelativeLayoutExecutant::create()
{
    auto* executant = new (std::nothrow) RelativeLayoutExecutant();
    if (executant != nullptr)
        executant->autorelease();
    return executant;
}

void RelativeLayoutExecutant::doLayout(const Size& layoutSize, const Vector<Node*>& children)
{
    Vector<Widget*> widgets; // retains each while the pass runs
    // A name shared by several siblings names the first of them.
    std::unordered_map<std::string, Widget*> byRelativeName;
    int unplaced = 0;
    for (Node* node : children)
    {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget == nullptr)
            continue;
        widgets.pushBack(widget);
        if (RelativeLayoutParameter* parameter = relativeParameterOf(widget))
        {
            // The flag may still be set from an earlier layout. Left set, the widget would be
            // skipped below while unplaced still counted it, and the loop would not end.
            parameter->_placed = false;
            ++unplaced;
            byRelativeName.emplace(parameter->getRelativeName(), widget);
        }
    }

    // Targets that wait on each other never get placed; once a pass makes no progress, every
    // widget still waiting is placed as if it had no target, so the loop ends.
    bool ignoreWaiting = false;
    while (unplaced > 0)
    {
        const int before = unplaced;
        // Children ordered C beside B, B beside A, then A take three sweeps, one placed in each;
        // in the order A, B, C one sweep does it.
        for (Widget* widget : widgets)
        {
            RelativeLayoutParameter* parameter = relativeParameterOf(widget);
            if (parameter == nullptr || parameter->_placed)
                continue;
            const std::string& targetName = parameter->getRelativeToWidgetName();
            // Widgets without a relative name are indexed under the empty string, so an empty
            // target name must not be looked up or it would match one of them.
            const auto found = targetName.empty() ? byRelativeName.end() : byRelativeName.find(targetName);
            Widget* target = found != byRelativeName.end() ? found->second : nullptr;
            RelativeLayoutParameter* targetParameter = target != nullptr ? relativeParameterOf(target) : nullptr;
            const bool targetWaiting = targetParameter != nullptr && !targetParameter->_placed;
            if (needsTarget(static_cast<int>(parameter->getAlign())))
            {
                if (ignoreWaiting)
                    target = nullptr;
                else if (targetWaiting)
                    continue;
            }
            place(layoutSize, widget, parameter, target);
            --unplaced;
        }
        // Two widgets that name each other both wait in the first sweep, which sets this; the
        // second sweep then places both without a target.
        ignoreWaiting = unplaced == before;
    }
}

} // namespace ui
} // namespace engine
