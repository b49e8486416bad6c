#version 450
// The outline detection: how much the normal (slot 1) and the depth values (slot 2) the
// characters wrote change between a pixel and its four neighbours, weighted by the first
// register (x normal, y depth) and, squared, by the second (the same order), clamped to 0..1.
// Where the characters wrote nothing both images are flat and no outline is found. Slot 0 is
// left unread: its image is the one the toning writes, and reading it would feed each frame's
// outlines into the next.
layout(set = 0, binding = 0, std140) uniform EdgeBlock {
    vec4 weight0;
    vec4 weight1;
} u_block;

layout(set = 0, binding = 17) uniform texture2D t_normal;
layout(set = 0, binding = 18) uniform texture2D t_depth;
layout(set = 0, binding = 145) uniform sampler s_normal;
layout(set = 0, binding = 146) uniform sampler s_depth;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec2 Differences(vec2 a, vec2 b) {
    vec3 na = texture(sampler2D(t_normal, s_normal), a).xyz;
    vec3 nb = texture(sampler2D(t_normal, s_normal), b).xyz;
    float da = texture(sampler2D(t_depth, s_depth), a).x;
    float db = texture(sampler2D(t_depth, s_depth), b).x;
    return vec2(length(na - nb), abs(da - db));
}

void main() {
    vec2 texel = 1.0 / vec2(textureSize(sampler2D(t_normal, s_normal), 0));
    vec2 d = max(max(Differences(v_uv - vec2(texel.x, 0.0), v_uv + vec2(texel.x, 0.0)),
                     Differences(v_uv - vec2(0.0, texel.y), v_uv + vec2(0.0, texel.y))),
                 vec2(0.0));
    float edge = clamp(dot(u_block.weight0.xy, d) + dot(u_block.weight1.xy, d * d), 0.0, 1.0);
    o_colour = vec4(edge, edge, edge, 1.0);
}
