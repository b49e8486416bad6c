// The bloom levels' separable blur along GAUSS_AXIS: eight weights (the block at slot 6) for the
// taps at 1, 3, 5 ... 15 steps on each side (each weight twice), read within the source's part.
layout(set = 0, binding = 6, std140) uniform WeightBlock {
    vec4 weights[2];
} u_weights;

layout(set = 0, binding = 16) uniform texture2D t_source;
layout(set = 0, binding = 144) uniform sampler s_source;

layout(location = 0) in vec2 v_uv;
layout(location = 1) flat in vec2 v_uvMax;
layout(location = 2) flat in vec2 v_step;
layout(location = 0) out vec4 o_colour;

vec4 Tap(vec2 uv) {
    return texture(sampler2D(t_source, s_source), clamp(uv, vec2(0.0), v_uvMax));
}

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        vec2 offset = GAUSS_AXIS * v_step * float(2 * i + 1);
        float w = u_weights.weights[i / 4][i % 4];
        sum += w * (Tap(v_uv + offset) + Tap(v_uv - offset));
    }
    o_colour = sum;
}
