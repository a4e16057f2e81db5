/*
 * Declares an ease over an interval action, made through create; clone and reverse both return
 * this type, so no cast is needed.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuadraticActionIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuadraticActionIn* create(ActionInterval* action);

    EaseQuadraticActionIn* clone() const override;
    EaseQuadraticActionIn* reverse() const override;
    void update(float t) override;

protected:
    EaseQuadraticActionIn() = default;
};

} // namespace engine
