#version 450
// One texture read with a depth reference through a separate comparison sampler, one read plainly.
layout(set = 0, binding = 16) uniform texture2DArray t_shadow;
layout(set = 0, binding = 17) uniform texture2D t_plain;
layout(set = 0, binding = 144) uniform sampler s_compare;
layout(set = 0, binding = 145) uniform sampler s_plain;
layout(location = 0) out vec4 o_colour;

void main() {
    float lit = texture(sampler2DArrayShadow(t_shadow, s_compare), vec4(0.5, 0.5, 0.0, 0.5));
    o_colour = texture(sampler2D(t_plain, s_plain), vec2(0.5)) * lit;
}
