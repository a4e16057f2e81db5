/*
 * Declares an ease whose reverse is typed as the base ActionEase, because it returns a different
 * class from this one.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseExponentialIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseExponentialIn* create(ActionInterval* action);

    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseExponentialIn() = default;
};

} // namespace engine
