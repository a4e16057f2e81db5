#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseSineIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseSineIn* create(ActionInterval* action);

    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseSineIn() = default;
};

} // namespace engine
