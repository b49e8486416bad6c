#version 450
#extension GL_GOOGLE_include_directive : require
// The screen-space occlusion term at half size: around each pixel's view position (from the half
// depth at slot 3 through the projection), the sampling count of points in a disc of the
// radius, turned by a screen noise (the noise scale its hash's multiplier), are looked up in the
// depth; a point that lies nearer than the surface within the shielding length and above it (inside
// the shielding angle of the normal, slot 2, kept as n x 0.5 + 0.5, or of the depth's own slope
// where none was written) shields it, weighted by the height weight and by the angle weight times
// its cosine. The result is white where nothing shields and the blend colour where everything does;
// nothing beyond the enable depth is shaded.
#include "include/depth_fetch.glsl"
#include "include/pixel_loop_bound.glsl"
#include "include/view_position.glsl"

layout(set = 0, binding = 0, std140) uniform OcclusionBlock {
    vec4 blendColor;
    vec4 lens;  // near, far, tan(half fov) x aspect, tan(half fov)
    layout(row_major) mat4 projection;
    layout(row_major) mat4 inverseView;
    vec4 shield;  // x length, y cos(angle), z height weight, w angle weight
    vec4 noise;  // x noise scale, y its reciprocal
    vec4 sampling;  // x radius, y enable depth, z sample count
    vec4 size;  // width, height and their reciprocals
} u_block;

layout(set = 0, binding = 18) uniform texture2D t_normal;
layout(set = 0, binding = 19) uniform texture2D t_depth;
layout(set = 0, binding = 146) uniform sampler s_normal;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    float depth = FetchDepth(t_depth, v_uv);
    vec3 position = ViewPosition(u_block.projection, v_uv, depth);
    // Derivatives are taken before any pixel leaves, so the quad's neighbours stay in step.
    vec3 slope = cross(dFdx(position), dFdy(position));
    vec3 written = texture(sampler2D(t_normal, s_normal), v_uv).xyz;
    const int count = PixelLoopBound(clamp(int(u_block.sampling.z), 0, 32));
    if (depth >= 1.0 || -position.z > u_block.sampling.y || count == 0 || u_block.sampling.x <= 0.0) {
        o_colour = vec4(1.0);
        return;
    }
    // A texel that does not decode to a unit normal (a cleared image) holds none.
    vec3 decoded = written * 2.0 - 1.0;
    float written2 = dot(decoded, decoded);
    vec3 normal = written2 > 0.81 && written2 < 1.21
                      ? normalize(decoded)
                      : (dot(slope, slope) > 0.0 ? normalize(slope) : vec3(0.0, 0.0, 1.0));
    if (dot(normal, position) > 0.0) normal = -normal;  // facing the eye
    // The noise scale is the hash's multiplier: a larger accuracy scatters the turns finer.
    float turn = fract(sin(dot(floor(gl_FragCoord.xy), vec2(12.9898, 78.233))) * max(u_block.noise.x, 1.0)) * 6.2831853;
    float shielded = 0.0;
    // The sample directions turn by an even step from the noise's angle: one rotation per sample
    // instead of a sine and a cosine.
    float stepAngle = 6.2831853 / float(count);
    mat2 stepTurn = mat2(cos(stepAngle), sin(stepAngle), -sin(stepAngle), cos(stepAngle));
    vec2 direction = vec2(cos(turn + 0.5 * stepAngle), sin(turn + 0.5 * stepAngle));
    for (int i = 0; i < count; ++i) {
        float r = u_block.sampling.x * sqrt((float(i) + 0.5) / float(count));
        vec2 offset = direction * r;
        direction = stepTurn * direction;
        bool inFront;
        vec2 uv = ProjectToUv(u_block.projection, position + vec3(offset, 0.0), inFront);
        if (!inFront || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) continue;
        vec3 other = ViewPosition(u_block.projection, uv, FetchDepth(t_depth, uv));
        vec3 towards = other - position;
        float len = length(towards);
        if (len < 1e-4 || len > u_block.shield.x) continue;
        float c = dot(normal, towards / len);
        if (c < u_block.shield.y) continue;
        shielded += clamp(u_block.shield.z * (1.0 - len / u_block.shield.x) + u_block.shield.w * c, 0.0, 1.0);
    }
    float open = 1.0 - clamp(shielded / float(count), 0.0, 1.0);
    o_colour = vec4(mix(u_block.blendColor.rgb, vec3(1.0), open), 1.0);
}
