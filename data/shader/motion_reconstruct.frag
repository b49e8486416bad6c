#version 450
#extension GL_GOOGLE_include_directive : require
// The motion blur's reconstruction: where the neighbourhood's velocity (slot 3, times the scale)
// is above the clip length, the half-size scene (slot 0) is averaged over L + 1 taps along it,
// the taps shifted by a screen noise (times the noise weight) so the steps do not band; the
// result is blended over the scene with the block's alpha. A still pixel writes alpha 0.
#include "include/motion_blur.glsl"

layout(set = 0, binding = 16) uniform texture2D t_scene;
layout(set = 0, binding = 19) uniform texture2D t_neighbours;
layout(set = 0, binding = 144) uniform sampler s_scene;
layout(set = 0, binding = 147) uniform sampler s_neighbours;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec2 v = texture(sampler2D(t_neighbours, s_neighbours), v_uv).xy * u_motion.blur.x;
    if (SquaredLength(v) <= u_motion.clip.x) {
        o_colour = vec4(0.0);
        return;
    }
    const int taps = clamp(int(u_motion.blur.z), 1, 15) + 1;
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < taps; ++i) {
        float t = (float(i) + 0.5 + noise * u_motion.clip.y) / float(taps) - 0.5;
        sum += texture(sampler2D(t_scene, s_scene), v_uv + v * t).rgb;
    }
    o_colour = vec4(sum * u_motion.blur.w, u_motion.blur.y);
}
