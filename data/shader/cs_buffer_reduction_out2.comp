#version 450
#extension GL_GOOGLE_include_directive : require
// The regions' log averages reduced to one luminance written as both the measured (unordered
// slot 0) and the adapted value (slot 1): after a reset the exposure starts where it belongs.
#include "include/luminance_reduction.glsl"

layout(std430, set = 0, binding = 160) buffer Measured {
    float value[];
} u_measured;
layout(std430, set = 0, binding = 161) buffer Adapted {
    float value[];
} u_adapted;

void main() {
    float luminance = MeasuredLuminance();
    if (gl_LocalInvocationIndex == 0u) {
        u_measured.value[0] = luminance;
        u_adapted.value[0] = luminance;
    }
}
