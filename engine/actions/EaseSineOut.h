#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseSineOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseSineOut* create(ActionInterval* action);

    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    EaseSineOut() = default;
};

} // namespace engine
