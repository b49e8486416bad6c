#version 450
// The mirroring floor's quad: the floor's own plane (y = 0) placed by the draw's world matrix,
// which the floor pass sets to the floor's; its world position goes on to the pixel shader.
layout(location = 0) in vec4 POSITION;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

layout(location = 0) out vec3 v_world;

void main() {
    v_world = (u_transforms.world * POSITION).xyz;
    gl_Position = u_transforms.projectionViewWorld * POSITION;
}
