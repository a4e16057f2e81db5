#pragma once

#include "ui/LayoutExecutant.h"

namespace engine {
namespace ui {

// Lines the children up from the left, each after the previous one's right margin.
class LinearHorizontalLayoutExecutant : public LayoutExecutant
{
public:
    static LinearHorizontalLayoutExecutant* create();

    void doLayout(const Size& layoutSize, const Vector<Node*>& children) override;

protected:
    LinearHorizontalLayoutExecutant() = default;
};

} // namespace ui
} // namespace engine
