#version 450
// The vignette: the map's darkening texture (slot 0) blended over the scene by its alpha times
// the vignette rate (the blend is source alpha over inverse source alpha).
layout(set = 0, binding = 0, std140) uniform VignetteBlock {
    vec4 values;  // x rate, y the map's bright-part share (unused here)
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_vignette;
layout(set = 0, binding = 144) uniform sampler s_vignette;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 texel = texture(sampler2D(t_vignette, s_vignette), v_uv);
    o_colour = vec4(texel.rgb, clamp(texel.a * u_block.values.x, 0.0, 1.0));
}
