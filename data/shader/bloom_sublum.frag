#version 450
#extension GL_GOOGLE_include_directive : require
// What blooms: of the scene (slot 0) and of the map's own bright parts (slot 1), each the colour
// above its threshold (the fourth value of its row of the block at slot 6) tinted by its row,
// the threshold softened over the allowance.
#include "include/luminance.glsl"

layout(set = 0, binding = 6, std140) uniform SubLumBlock {
    vec4 post;  // rgb tint, w threshold
    vec4 map;
    vec4 allow;  // x
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_scene;
layout(set = 0, binding = 17) uniform texture2D t_map;
layout(set = 0, binding = 144) uniform sampler s_scene;
layout(set = 0, binding = 145) uniform sampler s_map;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec3 Bright(vec3 colour, vec4 row) {
    float luminance = Luminance(colour);
    float knee = max(u_block.allow.x, 1e-4);
    float over = clamp((luminance - row.w + knee) / (2.0 * knee), 0.0, 1.0);
    float above = max(luminance - row.w, 0.0) + over * over * knee * 0.5;
    return luminance > 0.0 ? colour * row.rgb * (above / luminance) : vec3(0.0);
}

void main() {
    vec3 scene = texture(sampler2D(t_scene, s_scene), v_uv).rgb;
    vec3 map = texture(sampler2D(t_map, s_map), v_uv).rgb;
    o_colour = vec4(Bright(scene, u_block.post) + Bright(map, u_block.map), 1.0);
}
