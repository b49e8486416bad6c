#version 450
// The temporal anti-aliasing: the current image (slot 0) blended with the history (slot 1, read
// where the velocity at slot 2 says the pixel was a frame ago) by the blend rate; the history is
// pulled into the range of the current pixel and its four neighbours (the uv step apart) by the
// neighbour rate, so what moved or changed leaves no ghost. The "one_frame" form (after a scene
// reset) has no history to use and writes the current image.
layout(set = 0, binding = 0, std140) uniform TemporalBlock {
    vec4 steps;  // x, y neighbourhood step, z, w jitter
    vec4 rates;  // x blend rate, y neighbour rate
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_current;
layout(set = 0, binding = 17) uniform texture2D t_history;
layout(set = 0, binding = 18) uniform texture2D t_velocity;
layout(set = 0, binding = 144) uniform sampler s_current;
layout(set = 0, binding = 145) uniform sampler s_history;
layout(set = 0, binding = 146) uniform sampler s_velocity;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 current = texture(sampler2D(t_current, s_current), v_uv);
    vec3 lo = current.rgb;
    vec3 hi = current.rgb;
    const vec2 around[4] = vec2[4](vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(0.0, -1.0), vec2(0.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec3 c = texture(sampler2D(t_current, s_current), v_uv + around[i] * u_block.steps.xy).rgb;
        lo = min(lo, c);
        hi = max(hi, c);
    }
    vec2 velocity = texture(sampler2D(t_velocity, s_velocity), v_uv).xy;
    vec3 history = texture(sampler2D(t_history, s_history), v_uv - velocity).rgb;
    history = mix(history, clamp(history, lo, hi), clamp(u_block.rates.y, 0.0, 1.0));
    o_colour = vec4(mix(current.rgb, history, clamp(u_block.rates.x, 0.0, 1.0)), current.a);
}
