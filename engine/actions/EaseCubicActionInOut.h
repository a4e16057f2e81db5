/*
 * Declares an ease over an interval action, made through create; its clone and reverse are typed
 * as this class as well.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseCubicActionInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseCubicActionInOut* create(ActionInterval* action);

    EaseCubicActionInOut* clone() const override;
    EaseCubicActionInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseCubicActionInOut() = default;
};

} // namespace engine
