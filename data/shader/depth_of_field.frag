#version 450
#extension GL_GOOGLE_include_directive : require
// The depth of field: the blurred scene (slot 0) with the share of blur each pixel's depth asks
// for as its alpha, which the blend lays over the scene. The block at slot 6 gives n x f and
// n - f of the projection (from which the view distance of a stored depth comes), n minus the
// focus's near distance and 1 over the focus range, and the two ends' widths within it: in
// focus between the near width and 1 minus the far width, blurring fully at the range's ends.
#include "include/depth_fetch.glsl"

layout(set = 0, binding = 6, std140) uniform FocusBlock {
    vec4 range;  // n f, n - f, n - focus near, 1 / (focus far - focus near)
    vec4 ends;  // near width, 1 - far width, 1 / near width, 1 / far width
} u_focus;

layout(set = 0, binding = 16) uniform texture2D t_blurred;
layout(set = 0, binding = 17) uniform texture2D t_depth;
layout(set = 0, binding = 144) uniform sampler s_blurred;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    float nf = u_focus.range.x;
    float nMinusF = u_focus.range.y;
    // n f and n - f give f (the positive root of f^2 + (n - f) f - n f = 0) and so n.
    float f = 0.5 * (-nMinusF + sqrt(max(nMinusF * nMinusF + 4.0 * nf, 0.0)));
    float n = f + nMinusF;
    float d = FetchDepth(t_depth, v_uv);
    float denominator = d * nMinusF + f;
    float distance = denominator > 0.0 ? nf / denominator : f;
    float t = (distance - n + u_focus.range.z) * u_focus.range.w;
    float nearBlur = u_focus.ends.z > 0.0 ? clamp(1.0 - t * u_focus.ends.z, 0.0, 1.0) : 0.0;
    float farBlur = u_focus.ends.w > 0.0 ? clamp((t - u_focus.ends.y) * u_focus.ends.w, 0.0, 1.0) : 0.0;
    vec3 blurred = texture(sampler2D(t_blurred, s_blurred), v_uv).rgb;
    o_colour = vec4(blurred, max(nearBlur, farBlur));
}
