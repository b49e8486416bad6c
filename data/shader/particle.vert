#version 450
// The plain particle effect's quads expanded on the processor (and the trail ribbons): world
// positions, projected by the draw's whole transform. Only the position is read, so every
// particle node's vertex layout makes a program with it.
layout(location = 0) in vec4 POSITION;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

void main() {
    gl_Position = u_transforms.projectionViewWorld * vec4(POSITION.xyz, 1.0);
}
