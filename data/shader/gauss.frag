#version 450
// The separable Gaussian blur of the post chain: the source (slot 0) read at 0 to 7 steps on both
// sides of the pixel (the step, one texel or more along one axis, and the eight weights, which
// add up to one half, from the block at slot 6).
layout(set = 0, binding = 6, std140) uniform GaussBlock {
    vec4 step;  // xy
    vec4 ones;
    vec4 weights[2];
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_source;
layout(set = 0, binding = 144) uniform sampler s_source;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        vec2 offset = u_block.step.xy * float(i);
        float w = u_block.weights[i / 4][i % 4];
        sum += w * (texture(sampler2D(t_source, s_source), v_uv + offset) +
                    texture(sampler2D(t_source, s_source), v_uv - offset));
    }
    o_colour = sum;
}
