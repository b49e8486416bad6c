#version 450
// The second input leaves location 1 empty.
layout(location = 0) in vec4 POSITION;
layout(location = 2) in vec2 TEXCOORD0;
void main() { gl_Position = POSITION + vec4(TEXCOORD0, 0.0, 0.0); }
