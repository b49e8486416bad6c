#version 450
// The fallback effect: a loud magenta, so a draw whose shader is missing shows on screen.
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = vec4(1.0, 0.0, 1.0, 1.0);
}
