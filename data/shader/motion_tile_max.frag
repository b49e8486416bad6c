#version 450
#extension GL_GOOGLE_include_directive : require
// The motion blur's tile maximum: of the samples per tile (the block's counts, spread evenly over
// the tile), the longest velocity of the velocity image (slot 1) is the tile's.
#include "include/motion_blur.glsl"

layout(set = 0, binding = 17) uniform texture2D t_velocity;
layout(set = 0, binding = 145) uniform sampler s_velocity;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    const int nx = clamp(int(u_motion.tiles.x), 1, 16);
    const int ny = clamp(int(u_motion.tiles.y), 1, 16);
    vec2 tile = u_motion.texel.xy;
    vec2 longest = vec2(0.0);
    for (int y = 0; y < ny; ++y) {
        for (int x = 0; x < nx; ++x) {
            vec2 at = v_uv + tile * (vec2((float(x) + 0.5) / float(nx), (float(y) + 0.5) / float(ny)) - 0.5);
            longest = Longer(longest, texture(sampler2D(t_velocity, s_velocity), at).xy);
        }
    }
    o_colour = vec4(longest, 0.0, 1.0);
}
