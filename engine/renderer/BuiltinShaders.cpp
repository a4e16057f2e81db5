/*
 * Holds the GLSL text of the vertex and fragment stages as constant strings, with repeated
 * declarations pasted in by macros. A vertex source works with a fragment source when the varyings
 * they share agree in name and type, so renaming one means changing its partners too. The EN_
 * names are used without being declared here, except EN_alpha_value, because GLProgram puts their
 * declarations in front at compile time. The texts therefore do not compile on their own.
 */
#include "renderer/BuiltinShaders.h"

namespace engine {
namespace shaders {

// A macro, since only string literals can be joined to their neighbours by the compiler; a const
// char* in the same place would not compile. The precision words are kept to the GL_ES branch.
#define VARYINGS_COLOR_TEXTURE                                                                     \
    "#ifdef GL_ES\n"                                                                               \
    "varying lowp vec4 v_fragmentColor;\n"                                                         \
    "varying mediump vec2 v_texCoord;\n"                                                           \
    "#else\n"                                                                                      \
    "varying vec4 v_fragmentColor;\n"                                                              \
    "varying vec2 v_texCoord;\n"                                                                   \
    "#endif\n"

// On GL_ES this comes after the mediump line GLProgram puts in front of fragment sources and
// replaces it as the default, so floats without a qualifier of their own become lowp from here on.
#define LOWP_PRECISION                                                                             \
    "#ifdef GL_ES\n"                                                                               \
    "precision lowp float;\n"                                                                      \
    "#endif\n"

// Shared by both stages of the 3D programs, which keeps the two declarations identical.
#define VARYINGS_3D                                                                                \
    "#ifdef GL_ES\n"                                                                               \
    "varying mediump vec2 TextureCoordOut;\n"                                                      \
    "#else\n"                                                                                      \
    "varying vec2 TextureCoordOut;\n"                                                              \
    "#endif\n"

const char* const positionTextureColorVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    VARYINGS_COLOR_TEXTURE
    "void main()\n"
    "{\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Leaving EN_MVPMatrix unread makes it inactive in the linked program, so GLProgram does not
// compute the product, and the model-view handed to setUniformsForBuiltins has no effect on these
// vertices.
const char* const positionTextureColorNoMVPVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    VARYINGS_COLOR_TEXTURE
    "void main()\n"
    "{\n"
    "    gl_Position = EN_PMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

const char* const positionColorVert =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "}\n";

const char* const positionTextureVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "#ifdef GL_ES\n"
    "varying mediump vec2 v_texCoord;\n"
    "#else\n"
    "varying vec2 v_texCoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// The colour is one uniform for the whole draw instead of a vertex attribute. Uniforms start at
// zero after linking, so u_color and u_pointSize have to be set before anything shows.
const char* const positionUColorVert =
    "attribute vec4 a_position;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_pointSize;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "    gl_PointSize = u_pointSize;\n"
    "    v_fragmentColor = u_color;\n"
    "}\n";

// Multiplies the colour by its alpha here, once per vertex: (1, 0.5, 0, 0.5) becomes (0.5, 0.25,
// 0, 0.5). The result suits a blend whose source factor is GL_ONE.
const char* const positionLengthTextureColorVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texcoord;\n"
    "attribute vec4 a_color;\n"
    "#ifdef GL_ES\n"
    "varying mediump vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "#else\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    v_color = vec4(a_color.rgb * a_color.a, a_color.a);\n"
    "    v_texcoord = a_texcoord;\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "}\n";

// Texture rows run the other way in this vertex data, so a v of 0.25 samples at 0.75.
const char* const position3DVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    VARYINGS_3D
    "void main()\n"
    "{\n"
    "    gl_Position = EN_MVPMatrix * a_position;\n"
    "    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);\n"
    "}\n";

const char* const positionTextureColorFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = v_fragmentColor * texture2D(EN_Texture0, v_texCoord);\n"
    "}\n";

// The test reads the texture's alpha before the vertex colour is applied, so fading a node does
// not change which pixels survive. The limit itself is dropped: with 0.5, a texel of alpha 0.5 is
// discarded. Discarded pixels write neither depth nor stencil.
const char* const positionTextureColorAlphaTestFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform float EN_alpha_value;\n"
    "void main()\n"
    "{\n"
    "    vec4 texColor = texture2D(EN_Texture0, v_texCoord);\n"
    "    if (texColor.a <= EN_alpha_value)\n"
    "        discard;\n"
    "    gl_FragColor = texColor * v_fragmentColor;\n"
    "}\n";

const char* const positionColorFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = v_fragmentColor;\n"
    "}\n";

const char* const positionTextureFrag =
    LOWP_PRECISION
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(EN_Texture0, v_texCoord);\n"
    "}\n";

const char* const positionTextureUColorFrag =
    LOWP_PRECISION
    "uniform vec4 u_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(EN_Texture0, v_texCoord) * u_color;\n"
    "}\n";

const char* const positionTextureA8ColorFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = vec4(v_fragmentColor.rgb,\n"
    "                        v_fragmentColor.a * texture2D(EN_Texture0, v_texCoord).a);\n"
    "}\n";

// Cuts a disc out of the shape: (0.3, 0.4) has length 0.5 and keeps its colour, while (1, 1) has
// length 1.41 and is multiplied by 0. Colour and alpha both vanish, as premultiplied colour needs.
const char* const positionLengthTextureColorFrag =
    "#ifdef GL_ES\n"
    "varying mediump vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "#else\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));\n"
    "}\n";

// The glyph edge lies at a stored distance of 0.5, softened over 0.46 to 0.54: 0.46 and below is
// clear, 0.5 gives half coverage, 0.54 and above is solid.
const char* const labelDistanceFieldNormalFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform vec4 u_textColor;\n"
    "void main()\n"
    "{\n"
    "    float dist = texture2D(EN_Texture0, v_texCoord).a;\n"
    "    float width = 0.04;\n"
    "    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;\n"
    "    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);\n"
    "}\n";

// alpha is the glyph's coverage and mu the wider glow around it, which starts where the distance
// passes 0.25, as sqrt(0.25) is 0.5. At 0.36 alpha is 0 and mu about 0.1, so the pixel shows the
// effect colour faintly; at 0.54 and above the text colour has replaced it.
const char* const labelDistanceFieldGlowFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform vec4 u_effectColor;\n"
    "uniform vec4 u_textColor;\n"
    "void main()\n"
    "{\n"
    "    float dist = texture2D(EN_Texture0, v_texCoord).a;\n"
    "    float width = 0.04;\n"
    "    float alpha = smoothstep(0.5 - width, 0.5 + width, dist);\n"
    "    float mu = smoothstep(0.5, 1.0, sqrt(dist));\n"
    "    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;\n"
    "    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);\n"
    "}\n";

const char* const labelNormalFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform vec4 u_textColor;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = v_fragmentColor *\n"
    "        vec4(u_textColor.rgb, u_textColor.a * texture2D(EN_Texture0, v_texCoord).a);\n"
    "}\n";

// The texture carries two masks: alpha for the glyph and red for the glyph with its outline. Alpha
// 0 with red 1 gives the pure effect colour, alpha 1 the pure text colour, and values between mix
// the two. Where red is 0 the pixel is dropped even if alpha is not.
const char* const labelOutlineFrag =
    LOWP_PRECISION
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform vec4 u_effectColor;\n"
    "uniform vec4 u_textColor;\n"
    "void main()\n"
    "{\n"
    "    vec4 texel = texture2D(EN_Texture0, v_texCoord);\n"
    "    float fontAlpha = texel.a;\n"
    "    float outlineAlpha = texel.r;\n"
    "    if (outlineAlpha <= 0.0)\n"
    "        discard;\n"
    "    vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);\n"
    "    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);\n"
    "}\n";

// Takes no LOWP_PRECISION, so on GL_ES it keeps the mediump default set in front of it.
const char* const position3DFrag =
    VARYINGS_3D
    "uniform vec4 u_color;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = u_color;\n"
    "}\n";

const char* const position3DTextureFrag =
    VARYINGS_3D
    "uniform vec4 u_color;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(EN_Texture0, TextureCoordOut) * u_color;\n"
    "}\n";

} // namespace shaders
} // namespace engine
