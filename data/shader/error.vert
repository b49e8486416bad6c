#version 450
// The fallback effect's vertex shader: any layout with a position draws through it. The
// position goes through the draw's world-view-projection (the draw context's second transform
// block, slot 2: projection, view-projection, world-view-projection...), which is the identity
// for 2D draws whose positions are already in clip space.
layout(location = 0) in vec4 POSITION;

layout(set = 0, binding = 2, std140) uniform TransformBlock2 {
    mat4 projection;
    mat4 viewProjection;
    mat4 worldViewProjection;
} u_transforms;

void main() {
    gl_Position = u_transforms.worldViewProjection * POSITION;
}
