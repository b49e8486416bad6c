#version 450
#extension GL_GOOGLE_include_directive : require
// The tone map: the scene (slot 0) exposed so that the adapted luminance (the buffer at slot 1)
// lands on the middle grey, or the fixed screen luminance where the block asks for it, then
// compressed so that the maximum luminance maps to white. The result is mixed with the scene by
// the enable share, which the character mask (red of slot 2) turns into the characters' share.
#include "include/luminance.glsl"

layout(set = 0, binding = 0, std140) uniform ToneMapBlock {
    vec4 curve;  // maximum luminance, middle grey, enable share, characters' share
    vec4 screen;  // fixed screen luminance: its share, its value
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_scene;
layout(set = 0, binding = 144) uniform sampler s_scene;
layout(std430, set = 0, binding = 17) readonly buffer Adapted {
    float value[];
} u_adapted;
layout(set = 0, binding = 18) uniform texture2D t_charaMask;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 scene = texture(sampler2D(t_scene, s_scene), v_uv);
    float middle = u_block.curve.y > 0.0 ? u_block.curve.y : 0.5;
    float adapted = u_adapted.value[0];
    adapted = mix(adapted, u_block.screen.y, clamp(u_block.screen.x, 0.0, 1.0));
    // Nothing measured yet: the scene as it is.
    float exposure = adapted > kLuminanceFloor ? middle / adapted : 1.0;
    float white = max(u_block.curve.x, kLuminanceFloor);
    float luminance = Luminance(scene.rgb);
    float exposed = luminance * exposure;
    float mapped = exposed * (1.0 + exposed / (white * white)) / (1.0 + exposed);
    vec3 toned = luminance > 0.0 ? scene.rgb * (mapped / luminance) : scene.rgb;
    float chara = clamp(texture(sampler2D(t_charaMask, s_scene), v_uv).r, 0.0, 1.0);
    float share = clamp(mix(u_block.curve.z, u_block.curve.w, chara), 0.0, 1.0);
    o_colour = vec4(mix(scene.rgb, toned, share), scene.a);
}
