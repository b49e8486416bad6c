#version 450
// The menus' and sprites' 2D quads: positions already in clip space, a texture coordinate and a
// vertex colour.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;
layout(location = 2) in vec4 COLOR0;

layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;

void main() {
    v_uv = TEXCOORD0;
    v_colour = COLOR0;
    gl_Position = POSITION;
}
