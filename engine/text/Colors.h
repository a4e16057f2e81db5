#pragma once

#include "text/Color3B.h"
#include "text/Color4B.h"
#include "text/Color4F.h"

#include <string>

namespace engine {

// Returned by reference where an operation has no text of its own.
extern const std::string emptyString;

} // namespace engine
