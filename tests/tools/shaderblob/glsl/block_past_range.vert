#version 450
// A uniform block above the last constant-buffer slot.
layout(location = 0) in vec4 POSITION;
layout(set = 0, binding = 14, std140) uniform Late { mat4 m; } u_late;
void main() { gl_Position = u_late.m * POSITION; }
