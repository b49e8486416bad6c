#version 450
#extension GL_GOOGLE_include_directive : require
// A bloom level's horizontal blur.
#define GAUSS_AXIS vec2(1.0, 0.0)
#include "include/bloom_gauss.glsl"
