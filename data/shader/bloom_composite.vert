#version 450
// The bloom composite over the whole target: each of the three levels is read over its part of
// its texture (1 / S_k, S_k the level's downsampling, from the block at slot 6).
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;

layout(set = 0, binding = 6, std140) uniform ScaleBlock {
    vec4 scale;  // S_0, S_1, S_2
} u_scales;

layout(location = 0) out vec2 v_uv0;
layout(location = 1) out vec2 v_uv1;
layout(location = 2) out vec2 v_uv2;

void main() {
    v_uv0 = TEXCOORD0 / max(u_scales.scale.x, 1.0);
    v_uv1 = TEXCOORD0 / max(u_scales.scale.y, 1.0);
    v_uv2 = TEXCOORD0 / max(u_scales.scale.z, 1.0);
    gl_Position = POSITION;
}
