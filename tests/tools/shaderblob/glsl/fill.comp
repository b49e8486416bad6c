#version 450
// A compute shader writing an unordered buffer from a uniform block.
layout(local_size_x = 64) in;
layout(set = 0, binding = 160, std430) buffer Out { uint values[]; } u_out;
layout(set = 0, binding = 1, std140) uniform Params { uvec4 count; } u_params;
void main() {
    if (gl_GlobalInvocationID.x < u_params.count.x) u_out.values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x;
}
