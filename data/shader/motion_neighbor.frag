#version 450
#extension GL_GOOGLE_include_directive : require
// The motion blur's neighbourhood: each tile takes the longest velocity of itself and its eight
// neighbours (slot 2), so a fast object blurs into the tiles beside it too.
#include "include/motion_blur.glsl"

layout(set = 0, binding = 18) uniform texture2D t_tiles;
layout(set = 0, binding = 146) uniform sampler s_tiles;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec2 longest = vec2(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            longest = Longer(longest, texture(sampler2D(t_tiles, s_tiles), v_uv + vec2(x, y) * u_motion.texel.xy).xy);
    o_colour = vec4(longest, 0.0, 1.0);
}
