#version 450
#extension GL_GOOGLE_include_directive : require
// Skinned models in the shadow maps (the palette at slot 7): the position only.
#define BONE_BINDING 23
#include "include/skinned_model.glsl"

void main() {
    gl_Position = u_transforms.projectionViewWorld * vec4(SkinnedPosition(POSITION.xyz), 1.0);
}
