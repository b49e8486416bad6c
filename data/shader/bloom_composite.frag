#version 450
#extension GL_GOOGLE_include_directive : require
// The three bloom levels (slots 0-2) added by their intensities (the block at slot 6); the alpha,
// which the blend takes off the scene, is each level's brightness by its blend rate.
#include "include/luminance.glsl"

layout(set = 0, binding = 6, std140) uniform CompositeBlock {
    vec4 level01;  // intensity 0, rate 0, intensity 1, rate 1
    vec4 level2;  // intensity 2, rate 2
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_level0;
layout(set = 0, binding = 17) uniform texture2D t_level1;
layout(set = 0, binding = 18) uniform texture2D t_level2;
layout(set = 0, binding = 144) uniform sampler s_level0;
layout(set = 0, binding = 145) uniform sampler s_level1;
layout(set = 0, binding = 146) uniform sampler s_level2;

layout(location = 0) in vec2 v_uv0;
layout(location = 1) in vec2 v_uv1;
layout(location = 2) in vec2 v_uv2;
layout(location = 0) out vec4 o_colour;

void main() {
    vec3 l0 = texture(sampler2D(t_level0, s_level0), v_uv0).rgb * u_block.level01.x;
    vec3 l1 = texture(sampler2D(t_level1, s_level1), v_uv1).rgb * u_block.level01.z;
    vec3 l2 = texture(sampler2D(t_level2, s_level2), v_uv2).rgb * u_block.level2.x;
    float alpha = Luminance(l0) * u_block.level01.y + Luminance(l1) * u_block.level01.w +
                  Luminance(l2) * u_block.level2.y;
    o_colour = vec4(l0 + l1 + l2, clamp(alpha, 0.0, 1.0));
}
