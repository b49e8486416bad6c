#version 450
// The plain particle effect's instanced quads: the node's texture (pixel slot 0) by the
// particle's colour and the node's tint (the tint block at slot 3, its second row).
layout(set = 0, binding = 3, std140) uniform TintBlock {
    vec4 rows[2];
} u_tint;

layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = texture(sampler2D(t_image, s_image), v_uv) * v_colour * u_tint.rows[1];
}
