// Lit mine pieces on devices that afford one light: the normal map of the picture lit by
// u_lightInfo (rgb colour, intensity; all 0 for no light) from u_lightPosInLocalSpace, given in
// the piece's 100 x 100 space with y down and the light's height in z.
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

uniform sampler2D u_normalMap;
// rgb: the overlay colour; a: how far the lit picture is pulled toward it.
uniform vec4 u_overlayColor;
uniform vec3 u_lightPosInLocalSpace;
uniform vec4 u_lightInfo;

// What the dark mine leaves of a picture that no light reaches.
const vec3 kAmbient = vec3(0.3);

vec3 lightFrom(vec3 position, vec4 info, vec3 normal)
{
    // In hundreds of points, so that squared distances stay small in medium precision; the
    // normal map's y points up.
    vec3 toLight = (position - vec3(v_localPos, 0.0)) * 0.01;
    toLight.y = -toLight.y;
    float reach = max(length(toLight), 0.01);
    float diffuse = max(dot(normal, toLight / reach), 0.0);
    float falloff = 1.0 / (1.0 + 0.25 * reach * reach);
    return info.rgb * (info.a * diffuse * falloff);
}

void main()
{
    vec4 texel = texture2D(EN_Texture0, v_texCoord);
    vec3 normal = normalize(texture2D(u_normalMap, v_framePos).rgb * 2.0 - 1.0);
    vec3 light = kAmbient + lightFrom(u_lightPosInLocalSpace, u_lightInfo, normal);
    vec3 lit = texel.rgb * light;
    gl_FragColor = vec4(mix(lit, u_overlayColor.rgb, u_overlayColor.a), texel.a) * v_fragmentColor;
}
