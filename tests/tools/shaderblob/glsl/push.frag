#version 450
// Push constants, which the device does not use.
layout(push_constant, std430) uniform Push { vec4 colour; } u_push;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = u_push.colour; }
