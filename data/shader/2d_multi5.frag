#version 450
#extension GL_GOOGLE_include_directive : require
// The five-tap softening and downscale (include/five_taps.glsl), alpha weighted like the colour.
#include "include/five_taps.glsl"

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = FiveTaps(v_uv);
}
