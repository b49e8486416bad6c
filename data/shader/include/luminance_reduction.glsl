// The second step of the exposure measurement: the regions' log averages (shader-resource slot
// 0, as many as the block says and the buffer holds) reduced to one luminance.
layout(local_size_x = 64) in;

layout(set = 0, binding = 0, std140) uniform ReductionBlock {
    uvec2 groups;
    uvec2 elementCount;  // a 64-bit count: low word, high word
} u_block;

layout(std430, set = 0, binding = 16) readonly buffer Regions {
    float values[];
} u_regions;

shared float s_sum[64];

// The luminance the regions measure (every invocation of the group gets it).
float MeasuredLuminance() {
    uint count = u_block.elementCount.y != 0u ? uint(u_regions.values.length())
                                              : min(u_block.elementCount.x, uint(u_regions.values.length()));
    uint i = gl_LocalInvocationIndex;
    float sum = 0.0;
    for (uint k = i; k < count; k += 64u) sum += u_regions.values[k];
    s_sum[i] = sum;
    barrier();
    for (uint step = 32u; step > 0u; step >>= 1u) {
        if (i < step) s_sum[i] += s_sum[i + step];
        barrier();
    }
    return count > 0u ? exp(s_sum[0] / float(count)) : 0.0;
}
