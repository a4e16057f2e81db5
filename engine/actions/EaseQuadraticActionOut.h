/*
 * Declares an ease over an interval action; its reverse is typed as this class because the ease
 * type does not change.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuadraticActionOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuadraticActionOut* create(ActionInterval* action);

    EaseQuadraticActionOut* clone() const override;
    EaseQuadraticActionOut* reverse() const override;
    void update(float t) override;

protected:
    EaseQuadraticActionOut() = default;
};

} // namespace engine
