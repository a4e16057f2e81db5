/*
 * Declares an ease whose reverse returns the base type, since the object handed back is of the
 * matching In class.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseExponentialOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseExponentialOut* create(ActionInterval* action);

    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseExponentialOut() = default;
};

} // namespace engine
