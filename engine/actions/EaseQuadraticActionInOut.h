/*
 * Declares an ease over an interval action, made through create; clone and reverse both stay
 * within this class and need no cast.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuadraticActionInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuadraticActionInOut* create(ActionInterval* action);

    EaseQuadraticActionInOut* clone() const override;
    EaseQuadraticActionInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseQuadraticActionInOut() = default;
};

} // namespace engine
