#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseBackIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseBackIn* create(ActionInterval* action);

    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBackIn() = default;
};

} // namespace engine
