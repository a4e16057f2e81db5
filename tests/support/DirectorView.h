#pragma once

#include "support/GLContext.h"

namespace engine {
class ENEAGLView;
class Node;
}

namespace support {

// Makes the director when there is none and gives it a real offscreen view of the size, with the
// 2-D projection. Returns the view retained for the caller (release it at tear-down), or null
// when no view can be made.
engine::ENEAGLView* openDirectorView(int widthPixels, int heightPixels);

// Ends what openDirectorView began: the GL caches named in the view's context, the director and
// the view go, in that order; `view` is left null.
void closeDirectorView(engine::ENEAGLView*& view);

// Clears the view to opaque black and draws `node`'s tree through the director's renderer.
void drawIntoView(engine::ENEAGLView* view, engine::Node* node);

// Pixel (x, y) of the view's last frame, y from the bottom; transparent black outside it.
testsupport::Pixel viewPixel(const engine::ENEAGLView* view, int x, int y);

} // namespace support
