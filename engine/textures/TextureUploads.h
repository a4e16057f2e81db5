#pragma once

#include <cstdint>

namespace engine {

// Bytes handed to the GL as texture pixels since the start, on the thread that owns the GL
// context; for runs that follow how much one frame uploads.
std::int64_t textureBytesUploaded();

} // namespace engine
