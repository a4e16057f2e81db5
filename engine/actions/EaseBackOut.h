#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseBackOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseBackOut* create(ActionInterval* action);

    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBackOut() = default;
};

} // namespace engine
