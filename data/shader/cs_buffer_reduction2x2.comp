#version 450
#extension GL_GOOGLE_include_directive : require
// The regions' log averages reduced to the measured luminance (unordered slot 0).
#include "include/luminance_reduction.glsl"

layout(std430, set = 0, binding = 160) buffer Measured {
    float value[];
} u_measured;

void main() {
    float luminance = MeasuredLuminance();
    if (gl_LocalInvocationIndex == 0u) u_measured.value[0] = luminance;
}
