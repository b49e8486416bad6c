#version 450
// A combined image sampler, which the device does not bind.
layout(set = 0, binding = 16) uniform sampler2D t_image;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(t_image, vec2(0.5)); }
