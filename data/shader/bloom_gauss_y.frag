#version 450
#extension GL_GOOGLE_include_directive : require
// A bloom level's vertical blur.
#define GAUSS_AXIS vec2(0.0, 1.0)
#include "include/bloom_gauss.glsl"
