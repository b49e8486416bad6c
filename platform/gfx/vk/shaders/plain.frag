// The stand-in pixel shader of a draw whose pixel shader carries no program yet: flat grey.
#version 450
layout(location = 0) out vec4 color;
void main() {
    color = vec4(0.5, 0.5, 0.5, 1.0);
}
