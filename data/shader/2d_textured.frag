#version 450
// The menus' and sprites' 2D quads: the texture at pixel slot 0 tinted by the vertex colour.
layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = texture(sampler2D(t_image, s_image), v_uv) * v_colour;
}
