#version 450
#extension GL_GOOGLE_include_directive : require
// The fast anti-aliasing of the post chain: where the four diagonal neighbours (the block's uv
// step away; the block at slot 0) show an edge, the scene (slot 0) is blurred along the edge, at
// most the blend length in steps, the blur's direction reduced by the quarter factor; a blur that
// leaves the neighbourhood's luminance range falls back to the shorter one.
#include "include/luminance.glsl"

layout(set = 0, binding = 0, std140) uniform FxaaBlock {
    vec4 values;  // uv step x, y, reduction factor, blend length
    vec4 more;  // x 1 / blend length
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_scene;
layout(set = 0, binding = 144) uniform sampler s_scene;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec4 At(vec2 uv) {
    return texture(sampler2D(t_scene, s_scene), uv);
}

void main() {
    vec2 step = u_block.values.xy;
    vec4 centre = At(v_uv);
    float nw = Luminance(At(v_uv + vec2(-1.0, -1.0) * step).rgb);
    float ne = Luminance(At(v_uv + vec2(1.0, -1.0) * step).rgb);
    float sw = Luminance(At(v_uv + vec2(-1.0, 1.0) * step).rgb);
    float se = Luminance(At(v_uv + vec2(1.0, 1.0) * step).rgb);
    float m = Luminance(centre.rgb);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(1.0 / 32.0, hi / 8.0) || u_block.values.w <= 0.0) {
        o_colour = centre;
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * u_block.values.z, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-u_block.values.w), vec2(u_block.values.w)) * step;
    vec4 near = 0.5 * (At(v_uv + dir * (1.0 / 3.0 - 0.5)) + At(v_uv + dir * (2.0 / 3.0 - 0.5)));
    vec4 far = 0.5 * near + 0.25 * (At(v_uv - dir * 0.5) + At(v_uv + dir * 0.5));
    float l = Luminance(far.rgb);
    o_colour = vec4((l < lo || l > hi ? near : far).rgb, centre.a);
}
