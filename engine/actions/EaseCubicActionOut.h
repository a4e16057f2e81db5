/*
 * Declares an ease over an interval action; both copying and reversing it give back this same
 * type, not a sibling.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseCubicActionOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseCubicActionOut* create(ActionInterval* action);

    EaseCubicActionOut* clone() const override;
    EaseCubicActionOut* reverse() const override;
    void update(float t) override;

protected:
    EaseCubicActionOut() = default;
};

} // namespace engine
