#version 450
// The sun shafts' radial blur: eight taps of slot 0 from the pixel towards the sun's screen
// position (the first register's x, y), spread over the blur scale's share of the way (z for x,
// w for y), averaged and weighted by the second register. Each repetition lengthens the streaks.
layout(set = 0, binding = 0, std140) uniform RadialBlock {
    vec4 sun;  // x, y screen position, z, w blur scale
    vec4 weight;
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec2 towards = (u_block.sun.xy - v_uv) * u_block.sun.zw;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) sum += texture(sampler2D(t_image, s_image), v_uv + towards * (float(i) / 8.0));
    o_colour = sum * 0.125 * u_block.weight;
}
