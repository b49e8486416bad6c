#version 450
// The dying effect's colour fringe: each channel of the scene (slot 0) read from a place pushed
// away from the lens centre by its fringe rate (x red, z green, y blue) times the strength (w),
// the push growing with the distance from the centre over the lens radius.
layout(set = 0, binding = 0, std140) uniform FringeBlock {
    vec4 rate;
    vec4 lens;  // x, y centre, z 1 / radius
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_scene;
layout(set = 0, binding = 144) uniform sampler s_scene;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec4 At(vec2 uv) {
    return texture(sampler2D(t_scene, s_scene), uv);
}

void main() {
    vec2 d = (v_uv - u_block.lens.xy) * u_block.lens.z;
    vec2 push = d * dot(d, d) * u_block.rate.w;
    vec4 centre = At(v_uv);
    o_colour = vec4(At(v_uv + push * u_block.rate.x).r, At(v_uv + push * u_block.rate.z).g,
                    At(v_uv + push * u_block.rate.y).b, centre.a);
}
