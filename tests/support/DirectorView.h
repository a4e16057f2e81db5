#pragma once

namespace engine {
class ENEAGLView;
}

namespace support {

// Makes the director when there is none and gives it a real offscreen view of the size, with the
// 2-D projection. Returns the view retained for the caller (release it at tear-down), or null
// when no view can be made.
engine::ENEAGLView* openDirectorView(int widthPixels, int heightPixels);

} // namespace support
