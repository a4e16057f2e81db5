#pragma once

#include "ui/LayoutExecutant.h"

namespace engine {
namespace ui {

// Puts each child against the layout's edges or beside the sibling its parameter names. A
// child waits for its target to be placed first, so the children are passed over repeatedly;
// when a pass places nothing (targets in a cycle), the rest are placed as if they had none.
class RelativeLayoutExecutant : public LayoutExecutant
{
public:
    static RelativeLayoutExecutant* create();

    void doLayout(const Size& layoutSize, const Vector<Node*>& children) override;

protected:
    RelativeLayoutExecutant() = default;
};

} // namespace ui
} // namespace engine
