#version 450
// Untextured 2D quads: the vertex colour as it is.
layout(location = 0) in vec4 v_colour;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = v_colour;
}
