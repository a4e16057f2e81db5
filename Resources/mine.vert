// Lit mine pieces. Sprites reach the renderer already transformed, so only the projection is
// applied. A corner of the quad is told apart by its texture coordinates against the frame's
// edges (u_sOffset is the bottom-left corner's s, u_tOffset the top-left corner's t), which places
// every fragment in the frame, for the normal map, and in the piece's 100 x 100 space, for the light.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform vec2 u_contentSize;
uniform float u_sOffset;
uniform float u_tOffset;
uniform int u_Rotated;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_framePos;
varying mediump vec2 v_localPos;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_framePos;
varying vec2 v_localPos;
#endif

void main()
{
    gl_Position = EN_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;

    // 0 on the edge the offsets name, 1 on the other one.
    float awayS = step(0.000001, abs(a_texCoord.x - u_sOffset));
    float awayT = step(0.000001, abs(a_texCoord.y - u_tOffset));
    // x to the right and y down over the frame, 0 to 1. A rotated frame runs s up the picture and
    // t to its right.
    vec2 frame = u_Rotated == 1 ? vec2(awayT, 1.0 - awayS) : vec2(awayS, awayT);
    v_framePos = frame;
    // The picture stands centred on the bottom edge of the piece's square.
    v_localPos = vec2(50.0 - 0.5 * u_contentSize.x, 100.0 - u_contentSize.y) + frame * u_contentSize;
}
