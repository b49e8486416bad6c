// Writes i * i + base into element i of unordered-access slot 0.
#version 450
layout(local_size_x = 8) in;
layout(binding = 160, std430) buffer Values {
    uint values[];
};
layout(binding = 0) uniform Base {
    uvec4 base;
};
void main() {
    uint i = gl_GlobalInvocationID.x;
    values[i] = i * i + base.x;
}
