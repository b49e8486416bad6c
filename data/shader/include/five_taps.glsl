// Five taps: the centre and the four diagonal neighbours one offset away, summed with the
// weights of the second register (0.2 each is their mean; a tint times 0.2 tints it too). Used
// to soften and to downscale.
layout(set = 0, binding = 0, std140) uniform TapBlock {
    vec4 offset;  // x, y the step to the diagonal neighbours
    vec4 weight;  // per channel
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_image;
layout(set = 0, binding = 144) uniform sampler s_image;

vec4 FiveTapAt(vec2 uv) {
    return texture(sampler2D(t_image, s_image), uv);
}

vec4 FiveTaps(vec2 uv) {
    vec2 d = u_block.offset.xy;
    vec4 sum = FiveTapAt(uv) + FiveTapAt(uv + vec2(d.x, d.y)) + FiveTapAt(uv + vec2(-d.x, d.y)) +
               FiveTapAt(uv + vec2(d.x, -d.y)) + FiveTapAt(uv + vec2(-d.x, -d.y));
    return sum * u_block.weight;
}
