/*
 * Declares an ease over an interval action; reversing keeps the ease type, so the return type is
 * this class.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuinticActionOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuinticActionOut* create(ActionInterval* action);

    EaseQuinticActionOut* clone() const override;
    EaseQuinticActionOut* reverse() const override;
    void update(float t) override;

protected:
    EaseQuinticActionOut() = default;
};

} // namespace engine
