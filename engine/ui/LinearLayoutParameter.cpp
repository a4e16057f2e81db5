/*
 * Supplies the linear versions of the two steps that the base clone() runs, adding gravity to the
 * copied margin.
 */
#include "ui/LinearLayoutParameter.h"

#include <new>

namespace engine {
namespace ui {

LinearLayoutParameter* LinearLayoutParameter::create()
{
    auto* parameter = new (std::nothrow) LinearLayoutParameter();
    if (parameter != nullptr)
        parameter->autorelease();
    return parameter;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A null model or one of another class fails the cast and leaves the gravity unchanged.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        _linearGravity = linear->_linearGravity;
}

} // namespace ui
} // namespace engine
