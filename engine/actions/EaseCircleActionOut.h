/*
 * Declares an ease around an interval action whose clone and reverse both come back as this same
 * type, without a cast.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseCircleActionOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseCircleActionOut* create(ActionInterval* action);

    EaseCircleActionOut* clone() const override;
    EaseCircleActionOut* reverse() const override;
    void update(float t) override;

protected:
    EaseCircleActionOut() = default;
};

} // namespace engine
