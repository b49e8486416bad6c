#version 450
// The icon composite: the icon image (pixel slot 0) cut by two masks (slots 1 and 2, their
// alpha).
layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 17) uniform texture2D t_maskA;
layout(set = 0, binding = 18) uniform texture2D t_maskB;
layout(set = 0, binding = 144) uniform sampler s_linear;

layout(location = 0) in vec2 v_image;
layout(location = 1) in vec2 v_maskA;
layout(location = 2) in vec2 v_maskB;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 image = texture(sampler2D(t_image, s_linear), v_image);
    float a = texture(sampler2D(t_maskA, s_linear), v_maskA).a;
    float b = texture(sampler2D(t_maskB, s_linear), v_maskB).a;
    o_colour = vec4(image.rgb, image.a * a * b);
}
