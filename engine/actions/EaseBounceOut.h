#pragma once

#include "actions/EaseBounce.h"

namespace engine {

class EaseBounceOut : public EaseBounce
{
public:
    // Null when `action` is null.
    static EaseBounceOut* create(ActionInterval* action);

    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceOut() = default;
};

} // namespace engine
