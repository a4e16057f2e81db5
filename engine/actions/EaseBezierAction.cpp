#include "actions/EaseBezierAction.h"

#include "actions/TweenFunction.h"

namespace engine {

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    return finish(new EaseBezierAction(), action);
}

EaseBezierAction* EaseBezierAction::clone() const
{
    EaseBezierAction* ease = create(_innerAction->clone());
    ease->setControlValues(_p0, _p1, _p2, _p3);
    return ease;
}

EaseBezierAction* EaseBezierAction::reverse() const
{
    EaseBezierAction* ease = create(_innerAction->reverse());
    if (ease != nullptr)
        ease->setControlValues(_p3, _p2, _p1, _p0);
    return ease;
}

void EaseBezierAction::update(float t)
{
    _innerAction->update(easeBezier(_p0, _p1, _p2, _p3, t));
}

void EaseBezierAction::setControlValues(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

} // namespace engine
