// The stand-in vertex shader of a draw whose vertex shader carries no program yet: the first
// input is taken as the clip-space position.
#version 450
layout(location = 0) in vec4 position;
void main() {
    gl_Position = vec4(position.xyz, 1.0);
}
