#version 450
// The circular wipe: the captured screen (slot 0) drawn with an alpha that is 0 inside a circle
// around the centre and rises to 1 outside it over 1 / edge power of the corner distance; the
// circle's radius (the block's threshold) grows from nothing to past the farthest corner as the
// transition runs, so the frozen picture opens from the centre.
layout(set = 0, binding = 0, std140) uniform PosAlphaBlock {
    vec4 circle;  // x, y centre, z 1 / corner distance, w threshold
    vec4 edge;  // x power
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_screen;
layout(set = 0, binding = 144) uniform sampler s_screen;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    float r = distance(v_uv, u_block.circle.xy);
    float alpha = clamp((r - u_block.circle.w) * u_block.circle.z * max(u_block.edge.x, 1.0), 0.0, 1.0);
    o_colour = vec4(texture(sampler2D(t_screen, s_screen), v_uv).rgb, alpha);
}
