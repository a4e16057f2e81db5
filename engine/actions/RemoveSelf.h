#pragma once

#include "actions/ActionInstant.h"

namespace engine {

// Takes the target off its parent. The action manager holds the action through its own step,
// so a clean-up that stops it there is safe.
class RemoveSelf : public ActionInstant
{
public:
    // `cleanup` also drops the node's actions and timers when it leaves its parent.
    static RemoveSelf* create(bool cleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;

    bool _cleanupOnRemove = true;
};

} // namespace engine
