#pragma once

#include "base/Ref.h"
#include "ui/Margin.h"

#include <cstdint>

namespace engine {
namespace ui {

// What a widget tells the layout it sits in about its placement. A widget holds at most one
// parameter of each type.
class LayoutParameter : public Ref
{
public:
    // Layout files give the type as a number, so values outside the list can occur.
    enum class Type : std::int32_t
    {
        NONE = 0,
        LINEAR = 1,
        RELATIVE = 2,
    };

    ~LayoutParameter() override = default;

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutType; }

    // A new autoreleased parameter of the same class with this one's properties.
    LayoutParameter* clone();

    virtual LayoutParameter* createCloneInstance() = 0;
    // The margin comes from any model; the rest only from a model of the same class.
    virtual void copyProperties(LayoutParameter* model);

protected:
    explicit LayoutParameter(Type type) : _layoutType(type) {}

    Margin _margin;
    Type _layoutType;
};

} // namespace ui
} // namespace engine
