// Depth images are read texel by texel without a sampler: depth formats need not support
// filtering, and a depth value blended between two surfaces would mean neither.
#extension GL_EXT_samplerless_texture_functions : require

float FetchDepth(texture2D image, vec2 uv) {
    ivec2 size = textureSize(image, 0);
    ivec2 at = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
    return texelFetch(image, at, 0).r;
}
