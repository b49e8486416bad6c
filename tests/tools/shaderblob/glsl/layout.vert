#version 450
// Inputs of three component types and a uniform block whose last member ends off a 16-byte row,
// with an array and a row-major matrix among its members.
layout(location = 0) in vec4 POSITION;
layout(location = 2) in uvec4 BLENDINDICES;
layout(location = 1) in vec2 TEXCOORD1;
layout(location = 3) in ivec2 COLOR1;

layout(set = 0, binding = 3, std140) uniform Shape {
    layout(row_major) mat4 world;
    vec4 rows[3];
    vec3 tint;
} u_shape;

layout(set = 0, binding = 0, std140) uniform Registers {
    vec4 values[2];
} u_registers;

void main() {
    gl_Position = u_shape.world * POSITION + u_shape.rows[BLENDINDICES.x] + vec4(u_shape.tint, TEXCOORD1.x) +
                  u_registers.values[COLOR1.y];
}
