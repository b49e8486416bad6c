#version 450
// A textured quad that keeps only what its texture covers: texels of zero alpha are dropped, so
// an image with holes (a softened occlusion term, a composited reflection) leaves the target
// untouched there whatever the blend does.
layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 texel = texture(sampler2D(t_image, s_image), v_uv);
    if (texel.a <= 0.0) discard;
    o_colour = texel;
}
