#version 450
#extension GL_GOOGLE_include_directive : require
// The sun shafts' mask: the sky (where the depth at slot 0 is at the far end) near the sun's
// screen position, fading out linearly over a distance of 1 / attenuation; what stands before
// the sky masks it, and the radial blur draws the streaks from there.
#include "include/depth_fetch.glsl"

layout(set = 0, binding = 16) uniform texture2D t_depth;

layout(location = 0) in vec2 v_uv;
layout(location = 1) flat in vec3 v_sun;
layout(location = 0) out vec4 o_colour;

void main() {
    float sky = FetchDepth(t_depth, v_uv) >= 0.9999 ? 1.0 : 0.0;
    float near = clamp(1.0 - distance(v_uv, v_sun.xy) * max(v_sun.z, 0.0), 0.0, 1.0);
    o_colour = vec4(vec3(sky * near), 1.0);
}
