#version 450
// The eye's adaptation: the adapted luminance (unordered slot 0) moves towards the measured one
// (shader-resource slot 0) by the block's factor (1 takes it at once).
layout(local_size_x = 1) in;

layout(set = 0, binding = 0, std140) uniform LerpBlock {
    vec4 factor;  // x
} u_block;

layout(std430, set = 0, binding = 16) readonly buffer Measured {
    float value[];
} u_measured;
layout(std430, set = 0, binding = 160) buffer Adapted {
    float value[];
} u_adapted;

void main() {
    float measured = u_measured.value[0];
    float adapted = u_adapted.value[0];
    float t = clamp(u_block.factor.x, 0.0, 1.0);
    u_adapted.value[0] = adapted > 0.0 ? mix(adapted, measured, t) : measured;
}
