#version 450
// The plain copy for images whose alpha means nothing to the reader (the screen capture): the
// colour as it is, fully opaque.
layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = vec4(texture(sampler2D(t_image, s_image), v_uv).rgb, 1.0);
}
