#version 450
// Text glyphs: the sheet's coverage in the fill colour over an edge (outline) of the edge width
// in the edge colour. The sheet holds coverage in every channel. Constants: for the main glyphs
// their two parameters and one over the sheet's size, then both edge widths (texels), then the
// same for ruby glyphs.
layout(set = 0, binding = 16) uniform texture2D t_glyphs;
layout(set = 0, binding = 144) uniform sampler s_glyphs;
layout(set = 0, binding = 0, std140) uniform FontConstants {
    vec4 mainParams;  // parameter 0, parameter 1, 1 / width, 1 / height
    vec4 edgeWidths;  // main edge, ruby edge
    vec4 rubyParams;  // parameter 0, parameter 1, 1 / width, 1 / height
} u_font;

layout(location = 0) in vec4 v_fill;
layout(location = 1) in vec4 v_edge;
layout(location = 2) in vec4 v_uv;
layout(location = 3) in vec4 v_cell;
layout(location = 0) out vec4 o_colour;

float Coverage(vec2 uv) {
    // Outside the glyph's own cell is the neighbour's glyph: it counts as empty.
    if (uv.x < v_cell.x || uv.y < v_cell.y || uv.x > v_cell.z || uv.y > v_cell.w) return 0.0;
    return texture(sampler2D(t_glyphs, s_glyphs), uv).a;
}

void main() {
    const bool ruby = v_uv.w > 0.5;
    const vec4 params = ruby ? u_font.rubyParams : u_font.mainParams;
    const float width = ruby ? u_font.edgeWidths.y : u_font.edgeWidths.x;
    const float fill = Coverage(v_uv.xy);
    float edge = 0.0;
    if (width > 0.0) {
        const vec2 step = params.zw * width;
        for (int i = 0; i < 8; ++i) {
            const float angle = float(i) * 0.78539816;
            edge = max(edge, Coverage(v_uv.xy + step * vec2(cos(angle), sin(angle))));
        }
        edge = max(edge, Coverage(v_uv.xy + step * 0.5 * vec2(1.0, 0.0)));
        edge = max(edge, Coverage(v_uv.xy - step * 0.5 * vec2(1.0, 0.0)));
    }
    const float edgeAlpha = max(edge, fill) * v_edge.a;
    const float fillAlpha = fill * v_fill.a;
    const float alpha = fillAlpha + edgeAlpha * (1.0 - fillAlpha);
    const vec3 colour = alpha > 0.0 ? (v_fill.rgb * fillAlpha + v_edge.rgb * edgeAlpha * (1.0 - fillAlpha)) / alpha : v_fill.rgb;
    o_colour = vec4(colour, alpha);
}
