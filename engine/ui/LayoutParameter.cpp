/*
 * Clones a parameter in two steps: the subclass supplies a fresh instance, then the virtual
 * copyProperties() fills it from this one.
 */
#include "ui/LayoutParameter.h"

namespace engine {
namespace ui {

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    if (copy != nullptr)
        copy->copyProperties(this);
    return copy;
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    if (model != nullptr)
        _margin = model->_margin;
}

} // namespace ui
} // namespace engine
