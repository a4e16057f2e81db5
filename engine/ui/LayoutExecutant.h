#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Size.h"

namespace engine {
class Node;
namespace ui {

// Places a layout's widget children by one rule. Executants hold no state and never change a
// child's size; children that are no widgets, or lack the parameter the rule reads, stay put.
class LayoutExecutant : public Ref
{
public:
    ~LayoutExecutant() override = default;

    // Positions are in the layout's node space; `layoutSize` is the layout's own size.
    virtual void doLayout(const Size& layoutSize, const Vector<Node*>& children) = 0;

protected:
    LayoutExecutant() = default;
};

} // namespace ui
} // namespace engine
