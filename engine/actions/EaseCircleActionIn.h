#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseCircleActionIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseCircleActionIn* create(ActionInterval* action);

    EaseCircleActionIn* clone() const override;
    EaseCircleActionIn* reverse() const override;
    void update(float t) override;

protected:
    EaseCircleActionIn() = default;
};

} // namespace engine
