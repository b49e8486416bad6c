#version 450
#extension GL_GOOGLE_include_directive : require
// A depth-only copy: the depth at slot 0 into the bound depth target; no colour target is bound.
#include "include/depth_fetch.glsl"

layout(set = 0, binding = 16) uniform texture2D t_depth;

layout(location = 0) in vec2 v_uv;

void main() {
    gl_FragDepth = FetchDepth(t_depth, v_uv);
}
