#version 450
// A block outside descriptor set 0.
layout(set = 1, binding = 0, std140) uniform Values { vec4 colour; } u_values;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = u_values.colour; }
