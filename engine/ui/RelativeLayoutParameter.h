#pragma once

#include "ui/LayoutParameter.h"

#include <string>

namespace engine {
namespace ui {

// Placement inside a relative layout: against the layout itself or beside a named sibling.
class RelativeLayoutParameter : public LayoutParameter
{
public:
    enum class RelativeAlign : std::int32_t
    {
        NONE = 0,
        PARENT_TOP_LEFT = 1,
        PARENT_TOP_CENTER = 2,
        PARENT_TOP_RIGHT = 3,
        PARENT_CENTER_LEFT = 4,
        PARENT_CENTER = 5,
        PARENT_CENTER_RIGHT = 6,
        PARENT_BOTTOM_LEFT = 7,
        PARENT_BOTTOM_CENTER = 8,
        PARENT_BOTTOM_RIGHT = 9,
        ABOVE_LEFT = 10,
        ABOVE_CENTER = 11,
        ABOVE_RIGHT = 12,
        LEFT_OF_TOP = 13,
        LEFT_OF_CENTER = 14,
        LEFT_OF_BOTTOM = 15,
        RIGHT_OF_TOP = 16,
        RIGHT_OF_CENTER = 17,
        RIGHT_OF_BOTTOM = 18,
        BELOW_LEFT = 19,
        BELOW_CENTER = 20,
        BELOW_RIGHT = 21,
    };

    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }

    LayoutParameter* createCloneInstance() override;
    // The placed flag belongs to one layout pass and is never copied.
    void copyProperties(LayoutParameter* model) override;

    // Written by the relative layout while it places its children.
    bool _placed = false;

protected:
    RelativeLayoutParameter() : LayoutParameter(Type::RELATIVE) {}

    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
};

} // namespace ui
} // namespace engine
