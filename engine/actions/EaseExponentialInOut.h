/*
 * Declares an ease whose reverse can be typed as this class, because reversing does not switch to
 * another ease type.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseExponentialInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseExponentialInOut* create(ActionInterval* action);

    EaseExponentialInOut* clone() const override;
    EaseExponentialInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseExponentialInOut() = default;
};

} // namespace engine
