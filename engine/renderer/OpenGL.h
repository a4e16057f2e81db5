#pragma once

// The engine's one way in to GL: OpenGL ES 2.0 plus the vertex-array-object and buffer-mapping
// extensions. The extension entry points are resolved at their first call (OpenGLExtensions.cpp);
// call them only when the configuration reports the extension.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
