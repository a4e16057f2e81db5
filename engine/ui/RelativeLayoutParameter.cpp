/*
 * Creates and copies the settings that tell a relative layout where a child goes.
 */
#include "ui/RelativeLayoutParameter.h"

#include <new>

namespace engine {
namespace ui {

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    auto* parameter = new (std::nothrow) RelativeLayoutParameter();
    if (parameter != nullptr)
        parameter->autorelease();
    return parameter;
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance()
{
    return create();
}

// The base copies its share first; a model of another parameter type leaves the alignment and both
// names as they were.
void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model))
    {
        _relativeAlign = relative->_relativeAlign;
        _relativeWidgetName = relative->_relativeWidgetName;
        _relativeLayoutName = relative->_relativeLayoutName;
    }
}

} // namespace ui
} // namespace engine
