#version 450
#extension GL_GOOGLE_include_directive : require
// Skinned models in the colour pass (the palette at slot 4); the world and view positions go on
// for the lighting, as the rigid models' do, and the texture coordinate for the material's
// texture.
#define BONE_BINDING 20
#include "include/skinned_model.glsl"
layout(location = 3) in vec2 TEXCOORD0;

layout(location = 0) out vec3 v_world;
layout(location = 1) out vec3 v_view;
layout(location = 2) out vec2 v_uv;

void main() {
    vec4 position = vec4(SkinnedPosition(POSITION.xyz), 1.0);
    v_world = (u_transforms.world * position).xyz;
    v_view = (u_transforms.viewWorld * position).xyz;
    v_uv = TEXCOORD0;
    gl_Position = u_transforms.projectionViewWorld * position;
}
