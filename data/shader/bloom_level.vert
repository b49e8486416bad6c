#version 450
// A bloom level's blur: the quad drawn into the top-left 1 / S of the target (S the level's
// whole downsampling, first value of the block at slot 6), its source read over the part of its
// texture the previous step filled (the second value over S of it), stepped by the source's
// texel size times the level's step size.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;

layout(set = 0, binding = 6, std140) uniform LevelBlock {
    vec4 scale;  // x the level's downsampling S, y the source's share of it
    vec4 texel;  // xy the source's texel size, z the step size
} u_level;

layout(location = 0) out vec2 v_uv;
layout(location = 1) flat out vec2 v_uvMax;
layout(location = 2) flat out vec2 v_step;

void main() {
    float s = max(u_level.scale.x, 1.0);
    float share = max(u_level.scale.y, 1.0) / s;
    v_uv = TEXCOORD0 * share;
    v_uvMax = vec2(share) - 0.5 * u_level.texel.xy;
    v_step = u_level.texel.xy * (u_level.texel.z > 0.0 ? u_level.texel.z : 1.0);
    gl_Position = vec4((POSITION.x + 1.0) / s - 1.0, 1.0 - (1.0 - POSITION.y) / s, POSITION.zw);
}
