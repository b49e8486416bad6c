#version 450
// A copy read from a shifted place, with the alpha the block gives: the offset moves the taps
// between texel centres for a half-size copy, and the alpha is the share the blend state gives
// the copy over what the target holds (the temporal history's blend rate).
layout(set = 0, binding = 0, std140) uniform OffsetBlock {
    vec4 values;  // x, y offset in texture coordinates; z the alpha written
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    o_colour = vec4(texture(sampler2D(t_image, s_image), v_uv + u_block.values.xy).rgb, u_block.values.z);
}
