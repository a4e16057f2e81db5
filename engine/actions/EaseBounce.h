#pragma once

#include "actions/ActionEase.h"

namespace engine {

// The base of the bouncing eases.
class EaseBounce : public ActionEase
{
protected:
    EaseBounce() = default;
};

} // namespace engine
