/*
 * Declares an ease around an interval action; clone and reverse narrow their return type to this
 * class, so callers need no cast.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseCircleActionInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseCircleActionInOut* create(ActionInterval* action);

    EaseCircleActionInOut* clone() const override;
    EaseCircleActionInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseCircleActionInOut() = default;
};

} // namespace engine
