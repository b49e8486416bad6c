#version 450
// The dying effect over the scene: the fringed image (slot 0) waved radially around the lens
// centre (amplitude and rings per radius from the block) and tinted towards the effect colour,
// the more the further from the centre over the lens radius and the more the noise (slot 1,
// moved by the noise speed times E1) says; the blend alpha is the fade rate times that share.
layout(set = 0, binding = 0, std140) uniform DyingBlock {
    vec4 colour;
    vec4 lens;  // x, y centre, z 1 / radius
    vec4 wave;  // x amplitude, y rings per unit, z E1 (the effect's time)
    vec4 fade;  // x fade rate, y chroma rate
    vec4 more;  // w noise speed
    vec4 extra;
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 17) uniform texture2D t_noise;
layout(set = 0, binding = 144) uniform sampler s_image;
layout(set = 0, binding = 145) uniform sampler s_noise;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec2 d = (v_uv - u_block.lens.xy) * u_block.lens.z;
    float r = length(d);
    vec2 along = r > 1e-5 ? d / r : vec2(0.0);
    float ripple = sin(r * u_block.wave.y * 6.2831853 - u_block.wave.z * 6.2831853) * u_block.wave.x;
    vec3 image = texture(sampler2D(t_image, s_image), v_uv + along * ripple / max(u_block.lens.z, 1e-5)).rgb;
    float noise = texture(sampler2D(t_noise, s_noise), v_uv + vec2(u_block.wave.z * u_block.more.w)).r;
    float edge = clamp(r * r * (0.75 + 0.5 * noise), 0.0, 1.0);
    vec3 grey = vec3(dot(image, vec3(0.299, 0.587, 0.114)));
    vec3 tinted = mix(mix(image, grey, clamp(u_block.fade.y * edge, 0.0, 1.0)), u_block.colour.rgb,
                      clamp(u_block.colour.a * edge, 0.0, 1.0));
    o_colour = vec4(tinted, clamp(u_block.fade.x * (0.25 + 0.75 * edge), 0.0, 1.0));
}
