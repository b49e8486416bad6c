#version 450
// Every kind of resource at the first and last binding of its range.
layout(set = 0, binding = 16) uniform texture2D t_first;
layout(set = 0, binding = 143) uniform textureCube t_last;
layout(set = 0, binding = 144) uniform sampler s_first;
layout(set = 0, binding = 159) uniform sampler s_last;
layout(set = 0, binding = 160, rgba8) uniform writeonly image2D u_image;
layout(set = 0, binding = 13, std140) uniform Last { vec4 value; } u_last;
layout(location = 0) out vec4 o_colour;

void main() {
    imageStore(u_image, ivec2(0), u_last.value);
    o_colour = texture(sampler2D(t_first, s_first), vec2(0.5)) + texture(samplerCube(t_last, s_last), vec3(1.0));
}
