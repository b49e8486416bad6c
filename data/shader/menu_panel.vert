#version 450
// Menu layout panels: the layout mesh's positions through the draw's whole transform (the menu
// camera's 2D or 3D set-up); the panels carry no texture coordinates.
layout(location = 0) in vec4 POSITION;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

void main() {
    gl_Position = u_transforms.projectionViewWorld * vec4(POSITION.xyz, 1.0);
}
