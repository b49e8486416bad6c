// Skinned models: each vertex placed by up to four bones of the draw's palette, a buffer of
// 3 x 4 matrices (three rows of four floats, the bone's pose times its bind matrix) that the
// model draw binds at a shader-resource slot of its pass (BONE_BINDING), then by the draw's
// world matrix and whole transform. Blend indices are palette positions (unsigned bytes);
// weights that add up to nothing, or a palette entry of zeros (no palette bound), leave the
// vertex where the mesh has it.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 BLENDWEIGHT;
layout(location = 2) in uvec4 BLENDINDICES;

layout(set = 0, binding = 2, std140, row_major) uniform TransformBlock2 {
    mat4 world;
    mat4 viewWorld;
    mat4 projectionViewWorld;
} u_transforms;

layout(std430, set = 0, binding = BONE_BINDING) readonly buffer BonePalette {
    vec4 rows[];
} u_bones;

vec3 SkinnedPosition(vec3 position) {
    float total = dot(BLENDWEIGHT, vec4(1.0));
    if (total <= 0.0) return position;
    vec4 p = vec4(position, 1.0);
    vec3 sum = vec3(0.0);
    uint count = uint(u_bones.rows.length()) / 3u;
    for (int k = 0; k < 4; ++k) {
        float weight = BLENDWEIGHT[k] / total;
        if (weight <= 0.0) continue;
        uint bone = BLENDINDICES[k];
        if (bone >= count) {
            sum += weight * position;
            continue;
        }
        vec4 r0 = u_bones.rows[bone * 3u];
        vec4 r1 = u_bones.rows[bone * 3u + 1u];
        vec4 r2 = u_bones.rows[bone * 3u + 2u];
        bool empty = all(equal(r0, vec4(0.0))) && all(equal(r1, vec4(0.0))) && all(equal(r2, vec4(0.0)));
        sum += weight * (empty ? position : vec3(dot(r0, p), dot(r1, p), dot(r2, p)));
    }
    return sum;
}
