#pragma once

// Sources of the built-in programs, without the precision line and the built-in uniform header
// that every program puts in front.
namespace engine {
namespace shaders {

extern const char* const positionTextureColorVert;         // EN_MVPMatrix
extern const char* const positionTextureColorNoMVPVert;    // EN_PMatrix: quads already in world space
extern const char* const positionColorVert;
extern const char* const positionTextureVert;
extern const char* const positionUColorVert;
extern const char* const positionLengthTextureColorVert;
extern const char* const position3DVert;                   // v flipped

extern const char* const positionTextureColorFrag;
extern const char* const positionTextureColorAlphaTestFrag;
extern const char* const positionColorFrag;
extern const char* const positionTextureFrag;
extern const char* const positionTextureUColorFrag;
extern const char* const positionTextureA8ColorFrag;
extern const char* const positionLengthTextureColorFrag;
extern const char* const labelDistanceFieldNormalFrag;
extern const char* const labelDistanceFieldGlowFrag;
extern const char* const labelNormalFrag;
extern const char* const labelOutlineFrag;
extern const char* const position3DFrag;
extern const char* const position3DTextureFrag;

} // namespace shaders
} // namespace engine
