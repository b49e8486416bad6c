#version 450
// The movie layer: a frame's luma, Cb, Cr and alpha planes (slots 0-3, one channel each) turned
// into colour with the full-range BT.601 matrix the movie frames are made with.
layout(set = 0, binding = 16) uniform texture2D t_luma;
layout(set = 0, binding = 17) uniform texture2D t_cb;
layout(set = 0, binding = 18) uniform texture2D t_cr;
layout(set = 0, binding = 19) uniform texture2D t_alpha;
layout(set = 0, binding = 144) uniform sampler s_luma;
layout(set = 0, binding = 145) uniform sampler s_cb;
layout(set = 0, binding = 146) uniform sampler s_cr;
layout(set = 0, binding = 147) uniform sampler s_alpha;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    float y = texture(sampler2D(t_luma, s_luma), v_uv).r;
    float cb = texture(sampler2D(t_cb, s_cb), v_uv).r - 0.5;
    float cr = texture(sampler2D(t_cr, s_cr), v_uv).r - 0.5;
    float a = texture(sampler2D(t_alpha, s_alpha), v_uv).r;
    vec3 rgb = vec3(y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb);
    o_colour = vec4(clamp(rgb, 0.0, 1.0), a);
}
