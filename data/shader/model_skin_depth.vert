#version 450
#extension GL_GOOGLE_include_directive : require
// Skinned models in the depth pre-pass (the palette at slot 16): the position only.
#define BONE_BINDING 32
#include "include/skinned_model.glsl"

void main() {
    gl_Position = u_transforms.projectionViewWorld * vec4(SkinnedPosition(POSITION.xyz), 1.0);
}
