#version 450
// Untextured 2D quads (colour overlays, plain sprites): positions already in clip space and a
// vertex colour.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 COLOR0;

layout(location = 0) out vec4 v_colour;

void main() {
    v_colour = COLOR0;
    gl_Position = POSITION;
}
