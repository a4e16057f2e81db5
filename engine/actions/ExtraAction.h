#pragma once

#include "actions/FiniteTimeAction.h"

namespace engine {

// An empty action of no duration: it fills the second place of a one-action list.
class ExtraAction : public FiniteTimeAction
{
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;

protected:
    ExtraAction() = default;
};

} // namespace engine
