#pragma once

#include "actions/EaseBounce.h"

namespace engine {

class EaseBounceIn : public EaseBounce
{
public:
    // Null when `action` is null.
    static EaseBounceIn* create(ActionInterval* action);

    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseBounceIn() = default;
};

} // namespace engine
