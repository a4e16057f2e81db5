#pragma once

#include "actions/EaseBounce.h"

namespace engine {

class EaseBounceInOut : public EaseBounce
{
public:
    // Null when `action` is null.
    static EaseBounceInOut* create(ActionInterval* action);

    EaseBounceInOut* clone() const override;
    EaseBounceInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceInOut() = default;
};

} // namespace engine
