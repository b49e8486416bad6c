#version 450
// A texture at a binding that belongs to the uniform blocks.
layout(set = 0, binding = 3) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(sampler2D(t_image, s_image), vec2(0.5)); }
