#version 450
// Text glyph quads: positions already in clip space (screen text) or brought there on the
// processor (world text); the fill and edge colours; the glyph's texture coordinates with its
// page and a ruby flag; and the glyph's cell in the sheet, which the edge samples keep to.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 COLOR0;
layout(location = 2) in vec4 COLOR1;
layout(location = 3) in vec4 TEXCOORD0;
layout(location = 4) in vec4 TEXCOORD1;

layout(location = 0) out vec4 v_fill;
layout(location = 1) out vec4 v_edge;
layout(location = 2) out vec4 v_uv;
layout(location = 3) out vec4 v_cell;

void main() {
    v_fill = COLOR0;
    v_edge = COLOR1;
    v_uv = TEXCOORD0;
    v_cell = TEXCOORD1;
    gl_Position = POSITION;
}
