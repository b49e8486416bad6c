#version 450
#extension GL_GOOGLE_include_directive : require
// The mirroring floor: the reflection (pixel slot 0, rendered from the mirrored camera) looked up
// where the floor point lands in the mirrored camera's view, faded out with the reflected
// surface's height above the floor (its depth, pixel slot 1, taken back to the world) and
// scaled by the floor's alpha rate. Where the mirrored camera drew nothing the reflection's alpha
// is 0 and the floor shows through.
#include "include/depth_fetch.glsl"

layout(set = 0, binding = 11, std140, row_major) uniform GroundBlock {
    mat4 mirroredClipFromWorld;  // projection x mirrored view
    mat4 worldFromMirroredClip;  // its inverse
    vec4 floorPlane;  // xyz normal, w distance
    vec4 tuning;  // alpha rate, 1 / fade length, uv offset rate, 1 / ground scale
    vec4 ground;  // ground power rate, ground shadow rate
} u_ground;

layout(set = 0, binding = 16) uniform texture2D t_reflection;
layout(set = 0, binding = 17) uniform texture2D t_depth;
layout(set = 0, binding = 144) uniform sampler s_reflection;

layout(location = 0) in vec3 v_world;
layout(location = 0) out vec4 o_colour;

void main() {
    vec4 mirrored = u_ground.mirroredClipFromWorld * vec4(v_world, 1.0);
    if (mirrored.w <= 0.0) discard;
    vec2 ndc = mirrored.xy / mirrored.w;
    vec2 uv = ndc * vec2(0.5, -0.5) + 0.5;
    vec4 reflection = texture(sampler2D(t_reflection, s_reflection), uv);
    float depth = FetchDepth(t_depth, uv);
    vec4 surface = u_ground.worldFromMirroredClip * vec4(ndc, depth, 1.0);
    float height = abs(dot(u_ground.floorPlane.xyz, surface.xyz / surface.w) + u_ground.floorPlane.w);
    float fade = clamp(1.0 - height * u_ground.tuning.y, 0.0, 1.0);
    o_colour = vec4(reflection.rgb, reflection.a * u_ground.tuning.x * fade);
}
