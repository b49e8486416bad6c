#version 450
// The vector wipe: the captured screen (slot 0) drawn with an alpha that falls from 1 to 0 along
// the wipe's direction (x, sheared by A per unit of y and moved by B) as the value runs down to
// 0, its edge ragged in bands of the roughness's height (the block's bands per texture height),
// each band pushed by up to the width, and sharpened by the power.
layout(set = 0, binding = 0, std140) uniform VecAlphaBlock {
    vec4 wipe;  // x A, y B, z value, w power
    vec4 bands;  // x bands per unit of height, y half width
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_screen;
layout(set = 0, binding = 144) uniform sampler s_screen;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    float band = floor(v_uv.y * max(u_block.bands.x, 1.0));
    float ragged = (fract(sin(band * 12.9898) * 43758.5453) * 2.0 - 1.0) * u_block.bands.y;
    float along = v_uv.x + u_block.wipe.x * v_uv.y + u_block.wipe.y + ragged;
    float front = 1.0 - u_block.wipe.z * (1.0 + 2.0 * u_block.bands.y) + u_block.bands.y;
    float alpha = clamp((along - front) * max(u_block.wipe.w, 1.0) + 0.5, 0.0, 1.0);
    o_colour = vec4(texture(sampler2D(t_screen, s_screen), v_uv).rgb, alpha);
}
