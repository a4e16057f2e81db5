#pragma once

#include "ui/LayoutParameter.h"

namespace engine {
namespace ui {

// Placement inside a linear layout: which edge (or centre) across the direction of flow.
class LinearLayoutParameter : public LayoutParameter
{
public:
    enum class LinearGravity : std::int32_t
    {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearLayoutParameter() : LayoutParameter(Type::LINEAR) {}

    LinearGravity _linearGravity = LinearGravity::NONE;
};

} // namespace ui
} // namespace engine
