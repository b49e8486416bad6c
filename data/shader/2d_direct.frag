#version 450
// The plain 2D quads: the texture at pixel slot 0 as it is.
layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = texture(sampler2D(t_image, s_image), v_uv);
}
