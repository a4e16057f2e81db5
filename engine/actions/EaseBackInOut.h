#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseBackInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseBackInOut* create(ActionInterval* action);

    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseBackInOut() = default;
};

} // namespace engine
