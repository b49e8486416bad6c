// A view-space position from a depth image value: the device stores the clip depth as the
// engine's projection gives it, and texture coordinates run downwards where clip y runs up. The
// projection is undone from its own terms (it mixes no x into y or the other way round, as every
// projection does), which costs far less per pixel than inverting the matrix.
vec3 ViewPosition(mat4 projection, vec2 uv, float depth) {
    // GLSL indexes [column][row]: these are the engine's rows 0 to 3.
    vec4 r0 = vec4(projection[0][0], projection[1][0], projection[2][0], projection[3][0]);
    vec4 r1 = vec4(projection[0][1], projection[1][1], projection[2][1], projection[3][1]);
    vec4 r2 = vec4(projection[0][2], projection[1][2], projection[2][2], projection[3][2]);
    vec4 r3 = vec4(projection[0][3], projection[1][3], projection[2][3], projection[3][3]);
    float denominator = depth * r3.z - r2.z;
    float z = (r2.w - depth * r3.w) / (abs(denominator) > 1e-12 ? denominator : 1e-12);
    float w = r3.z * z + r3.w;
    vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
    float x = (ndc.x * w - r0.z * z - r0.w) / (abs(r0.x) > 1e-12 ? r0.x : 1e-12);
    float y = (ndc.y * w - r1.z * z - r1.w) / (abs(r1.y) > 1e-12 ? r1.y : 1e-12);
    return vec3(x, y, z);
}

// Texture coordinates of a view-space position (and whether it lies in front of the eye).
vec2 ProjectToUv(mat4 projection, vec3 view, out bool inFront) {
    vec4 clip = projection * vec4(view, 1.0);
    inFront = clip.w > 1e-6;
    vec2 ndc = clip.xy / (inFront ? clip.w : 1.0);
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}
