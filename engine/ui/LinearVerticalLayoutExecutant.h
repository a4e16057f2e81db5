#pragma once

#include "ui/LayoutExecutant.h"

namespace engine {
namespace ui {

// Stacks the children from the top down, each below the previous one's bottom margin.
class LinearVerticalLayoutExecutant : public LayoutExecutant
{
public:
    static LinearVerticalLayoutExecutant* create();

    void doLayout(const Size& layoutSize, const Vector<Node*>& children) override;

protected:
    LinearVerticalLayoutExecutant() = default;
};

} // namespace ui
} // namespace engine
