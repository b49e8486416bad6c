#version 450
// An input whose name is no semantic.
layout(location = 0) in vec4 in_position;
void main() { gl_Position = in_position; }
