#version 450
#extension GL_GOOGLE_include_directive : require
// The five-tap downscale (include/five_taps.glsl) with an opaque alpha: the screen capture's form.
#include "include/five_taps.glsl"

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = vec4(FiveTaps(v_uv).rgb, 1.0);
}
