#version 450
// Rigid models (and models skinned on the processor): the position placed by the draw's world
// matrix and projected by its whole transform; the world and view positions go on for the
// lighting (the sun in world space, the point lights in view space), the texture coordinate for
// the material's texture.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

layout(location = 0) out vec3 v_world;
layout(location = 1) out vec3 v_view;
layout(location = 2) out vec2 v_uv;

void main() {
    vec4 position = vec4(POSITION.xyz, 1.0);
    v_world = (u_transforms.world * position).xyz;
    v_view = (u_transforms.viewWorld * position).xyz;
    v_uv = TEXCOORD0;
    gl_Position = u_transforms.projectionViewWorld * position;
}
