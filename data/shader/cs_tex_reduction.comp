#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// The first step of the exposure measurement: the scene (shader-resource slot 0) cut into
// 8 x 8 regions, one group each, every region reduced to the average of its log luminance in
// the 64-value buffer at unordered slot 0 (row by row).
#include "include/luminance.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0, std140) uniform ReductionBlock {
    uvec2 groups;  // the regions across and down
    uint width;
    uint height;
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_scene;

layout(std430, set = 0, binding = 160) buffer Regions {
    float values[];
} u_regions;

shared float s_sum[64];
shared uint s_count[64];

void main() {
    uvec2 groups = max(u_block.groups, uvec2(1u));
    uvec2 size = uvec2(textureSize(t_scene, 0));
    if (u_block.width > 0u && u_block.height > 0u) size = min(size, uvec2(u_block.width, u_block.height));
    uvec2 lo = gl_WorkGroupID.xy * size / groups;
    uvec2 hi = (gl_WorkGroupID.xy + 1u) * size / groups;
    float sum = 0.0;
    uint count = 0u;
    for (uint y = lo.y + gl_LocalInvocationID.y; y < hi.y; y += 8u) {
        for (uint x = lo.x + gl_LocalInvocationID.x; x < hi.x; x += 8u) {
            sum += log(kLuminanceFloor + Luminance(texelFetch(t_scene, ivec2(x, y), 0).rgb));
            ++count;
        }
    }
    uint i = gl_LocalInvocationIndex;
    s_sum[i] = sum;
    s_count[i] = count;
    barrier();
    for (uint step = 32u; step > 0u; step >>= 1u) {
        if (i < step) {
            s_sum[i] += s_sum[i + step];
            s_count[i] += s_count[i + step];
        }
        barrier();
    }
    uint region = gl_WorkGroupID.y * groups.x + gl_WorkGroupID.x;
    if (i == 0u && region < uint(u_regions.values.length()))
        u_regions.values[region] = s_count[0] > 0u ? s_sum[0] / float(s_count[0]) : log(kLuminanceFloor);
}
