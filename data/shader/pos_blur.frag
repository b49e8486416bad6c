#version 450
// The screen effect's radial blur of the captured screen (slot 0) around the centre: eight taps
// drawn towards the centre by the value (and turned by the block's small rotation, once per
// tap, when the effect rotates), averaged; the colour is brightened by the add colour and
// dimmed towards the corners to the brightness base rate; the alpha is the block's.
layout(set = 0, binding = 0, std140) uniform PosBlurBlock {
    vec4 centre;  // x, y centre, z value, w 1 / the largest centre-to-corner distance
    vec4 colour;  // x add colour, y alpha, z brightness base rate
    vec4 rotation;  // the 2x2 matrix, row by row
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_screen;
layout(set = 0, binding = 144) uniform sampler s_screen;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec2 centre = u_block.centre.xy;
    float value = clamp(u_block.centre.z, 0.0, 1.0);
    mat2 turn = mat2(u_block.rotation.x, u_block.rotation.z, u_block.rotation.y, u_block.rotation.w);
    vec2 offset = v_uv - centre;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        sum += texture(sampler2D(t_screen, s_screen), centre + offset * (1.0 - value * 0.05 * float(i))).rgb;
        offset = turn * offset;
    }
    // The quad's corners span -1..1 in clip space, twice the texture's 0..1.
    float r = clamp(length(v_uv - centre) * 2.0 * u_block.centre.w, 0.0, 1.0);
    float bright = mix(1.0, u_block.colour.z, r);
    o_colour = vec4(sum * 0.125 * bright + vec3(u_block.colour.x), clamp(u_block.colour.y, 0.0, 1.0));
}
