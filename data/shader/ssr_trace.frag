#version 450
#extension GL_GOOGLE_include_directive : require
// The reflections' trace at half size: from each pixel's view position (the depth at slot 1) the
// eye ray is mirrored about the written normal (slot 0, kept as n x 0.5 + 0.5; a texel that is no
// unit normal, as a cleared image, is a surface that reflects nothing) and marched in steps of the
// sample length up to the trace distance; the first step that passes behind the depth takes the
// scene colour there (slot 2). Alpha is the blend rate, faded towards the screen's borders and over
// the distance travelled; nothing is traced nearer than the enable distance.
#include "include/depth_fetch.glsl"
#include "include/view_position.glsl"

layout(set = 0, binding = 0, std140) uniform TraceBlock {
    layout(row_major) mat4 view;
    layout(row_major) mat4 projection;
    vec4 lens;  // near, far
    vec4 trace;  // x distance, y sample length, z enable distance, w blend rate
    vec4 rates;  // x blend multiplier, y temporal rate, z, w softening
    vec4 more;
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_normal;
layout(set = 0, binding = 17) uniform texture2D t_depth;
layout(set = 0, binding = 18) uniform texture2D t_scene;
layout(set = 0, binding = 144) uniform sampler s_normal;
layout(set = 0, binding = 146) uniform sampler s_scene;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

const int kSteps = 16;

void main() {
    o_colour = vec4(0.0);
    vec3 written = texture(sampler2D(t_normal, s_normal), v_uv).xyz;
    float depth = FetchDepth(t_depth, v_uv);
    vec3 decoded = written * 2.0 - 1.0;
    float written2 = dot(decoded, decoded);
    if (written2 < 0.81 || written2 > 1.21 || depth >= 1.0) return;
    vec3 position = ViewPosition(u_block.projection, v_uv, depth);
    if (length(position) < u_block.trace.z) return;
    vec3 normal = normalize(decoded);
    vec3 ray = reflect(normalize(position), normal);
    float stepLength = max(u_block.trace.y, 1e-3);
    float distance = max(u_block.trace.x, stepLength);
    for (int i = 1; i <= kSteps; ++i) {
        float travelled = min(float(i) * stepLength, distance);
        bool inFront;
        vec2 uv = ProjectToUv(u_block.projection, position + ray * travelled, inFront);
        if (!inFront || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return;
        vec3 there = ViewPosition(u_block.projection, uv, FetchDepth(t_depth, uv));
        if (there.z > (position + ray * travelled).z) {
            vec2 border = min(uv, 1.0 - uv) * 10.0;
            float fade = clamp(min(border.x, border.y), 0.0, 1.0) * (1.0 - travelled / distance);
            o_colour = vec4(texture(sampler2D(t_scene, s_scene), uv).rgb, clamp(u_block.trace.w * fade, 0.0, 1.0));
            return;
        }
        if (travelled >= distance) return;
    }
}
