#version 450
// The reflections' composite: the trace (slot 0) with its holes filled from the 3x3 texels
// around, each weighted by its alpha; the alpha is the neighbourhood's mean, so a lone hit fades.
layout(set = 0, binding = 0, std140) uniform TexelBlock {
    vec4 texel;  // x, y 1 / trace size
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_trace;
layout(set = 0, binding = 144) uniform sampler s_trace;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec3 colour = vec3(0.0);
    float weight = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 t = texture(sampler2D(t_trace, s_trace), v_uv + vec2(x, y) * u_block.texel.xy);
            colour += t.rgb * t.a;
            weight += t.a;
        }
    }
    o_colour = weight > 0.0 ? vec4(colour / weight, weight / 9.0) : vec4(0.0);
}
