#version 450
// The fallback effect's vertex shader: any layout with a position draws through it. The
// position goes through the draw's whole transform, projection x view x world (the draw
// context's second transform block, slot 2: world, view x world, projection x view x world...),
// which is the identity for 2D draws whose positions are already in clip space.
layout(location = 0) in vec4 POSITION;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

void main() {
    gl_Position = u_transforms.projectionViewWorld * POSITION;
}
