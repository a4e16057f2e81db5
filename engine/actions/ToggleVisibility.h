#pragma once

#include "actions/ActionInstant.h"

namespace engine {

// Shows a hidden target and hides a visible one.
class ToggleVisibility : public ActionInstant
{
public:
    static ToggleVisibility* create();

    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

protected:
    ToggleVisibility() = default;
};

} // namespace engine
