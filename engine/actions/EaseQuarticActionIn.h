/*
 * Declares an ease over an interval action; create is the public way to make one, as the
 * constructor is protected.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuarticActionIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuarticActionIn* create(ActionInterval* action);

    EaseQuarticActionIn* clone() const override;
    EaseQuarticActionIn* reverse() const override;
    void update(float t) override;

protected:
    EaseQuarticActionIn() = default;
};

} // namespace engine
