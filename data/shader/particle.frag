#version 450
// The plain particle effect's processor quads: the node's tint (the tint block at slot 3, its
// second row).
layout(set = 0, binding = 3, std140) uniform TintBlock {
    vec4 rows[2];
} u_tint;

layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = u_tint.rows[1];
}
