#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

// rgb: the overlay colour; a: how far the texture is pulled toward it (0 leaves it unchanged).
uniform vec4 u_overlayColor;

void main()
{
    // Board pieces keep their tint over the overlay: a darkened piece stays dark while it flashes.
    vec4 texel = texture2D(EN_Texture0, v_texCoord);
    gl_FragColor = vec4(mix(texel.rgb, u_overlayColor.rgb, u_overlayColor.a), texel.a) * v_fragmentColor;
}
