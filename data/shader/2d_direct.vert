#version 450
// The plain 2D quads: positions already in clip space, one texture coordinate.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;

layout(location = 0) out vec2 v_uv;

void main() {
    v_uv = TEXCOORD0;
    gl_Position = POSITION;
}
