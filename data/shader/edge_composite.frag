#version 450
#extension GL_GOOGLE_include_directive : require
// The outlines' composite, multiplied into the scene colour: the toned outlines (slot 2) faded
// back to white with distance from the fade begin (the depth copy at slot 1 times the fade
// factor; a factor 0 never fades). The toned image is the target's size and is read texel by
// texel; the block's thickness step and tap count are not needed for that.
#include "include/depth_fetch.glsl"

layout(set = 0, binding = 0, std140) uniform CompositeBlock {
    vec4 fade;  // x fade begin, y fade factor, z, w thickness step
    vec4 texel;  // x, y 1 / image size, z taps, w 1 / taps
} u_block;

layout(set = 0, binding = 17) uniform texture2D t_depth;
layout(set = 0, binding = 18) uniform texture2D t_toned;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    ivec2 at = min(ivec2(gl_FragCoord.xy), textureSize(t_toned, 0) - 1);
    vec3 toned = texelFetch(t_toned, at, 0).rgb;
    if (all(greaterThanEqual(toned, vec3(1.0)))) {
        o_colour = vec4(1.0);
        return;
    }
    float fade = clamp((FetchDepth(t_depth, v_uv) - u_block.fade.x) * u_block.fade.y, 0.0, 1.0);
    o_colour = vec4(mix(toned, vec3(1.0), fade), 1.0);
}
