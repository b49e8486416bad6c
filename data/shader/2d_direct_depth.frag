#version 450
#extension GL_GOOGLE_include_directive : require
// A copy of colour and depth together: the colour at slot 0 into the target, the depth at slot 1
// into the depth target (the pass sets the depth test to always, with writes on).
#include "include/depth_fetch.glsl"

layout(set = 0, binding = 16) uniform texture2D t_colour;
layout(set = 0, binding = 17) uniform texture2D t_depth;
layout(set = 0, binding = 144) uniform sampler s_colour;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = texture(sampler2D(t_colour, s_colour), v_uv);
    gl_FragDepth = FetchDepth(t_depth, v_uv);
}
