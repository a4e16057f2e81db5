#pragma once

#include "base/Configuration.h"

namespace engine {

// The strings and limits of the GL context current on this thread.
GPUInfo readGPUInfo();

} // namespace engine
