#version 450
#extension GL_GOOGLE_include_directive : require
// The outlines' composite, multiplied into the scene colour: the darkest of the toned outlines
// (slot 2) at the pixel and at its four diagonal neighbours the thickness step away (the colour
// grade's width share over the image size), faded back to white with distance from the fade
// begin (the depth copy at slot 1 times the fade factor; a factor 0 never fades).
layout(set = 0, binding = 0, std140) uniform CompositeBlock {
    vec4 fade;  // x fade begin, y fade factor, z, w thickness step
    vec4 texel;  // x, y 1 / image size, z taps, w 1 / taps
} u_block;

#include "include/depth_fetch.glsl"

layout(set = 0, binding = 17) uniform texture2D t_depth;
layout(set = 0, binding = 18) uniform texture2D t_toned;
layout(set = 0, binding = 146) uniform sampler s_toned;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec3 Toned(vec2 uv) {
    return texture(sampler2D(t_toned, s_toned), uv).rgb;
}

void main() {
    vec2 d = u_block.fade.zw;
    vec3 toned = min(min(Toned(v_uv), min(Toned(v_uv + d), Toned(v_uv - d))),
                     min(Toned(v_uv + vec2(d.x, -d.y)), Toned(v_uv + vec2(-d.x, d.y))));
    float depth = FetchDepth(t_depth, v_uv);
    float fade = clamp((depth - u_block.fade.x) * u_block.fade.y, 0.0, 1.0);
    o_colour = vec4(mix(toned, vec3(1.0), fade), 1.0);
}
