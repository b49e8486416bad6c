#version 450
// The mirroring floor's blur, one direction at a time: fifteen taps of the reflection (pixel slot
// 0) along the step, weighted by the eight kernel weights (the centre one counted from both
// sides: the weights are made to sum to one that way), then tinted.
layout(set = 0, binding = 11, std140) uniform GaussBlock {
    vec4 step;  // xy: one tap's offset in texture coordinates
    vec4 tint;
    vec4 weights[2];  // eight weights, centre first
} u_gauss;

layout(set = 0, binding = 16) uniform texture2D t_reflection;
layout(set = 0, binding = 144) uniform sampler s_reflection;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float w = u_gauss.weights[i / 4][i % 4];
        vec2 offset = u_gauss.step.xy * float(i);
        sum += w * (texture(sampler2D(t_reflection, s_reflection), v_uv + offset) +
                    texture(sampler2D(t_reflection, s_reflection), v_uv - offset));
    }
    o_colour = sum * u_gauss.tint;
}
