// A view-space position from a depth image value: the device stores the clip depth as the
// engine's projection gives it, and texture coordinates run downwards where clip y runs up.
vec3 ViewPosition(mat4 inverseProjection, vec2 uv, float depth) {
    vec4 clip = vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, depth, 1.0);
    vec4 view = inverseProjection * clip;
    return view.xyz / (abs(view.w) > 1e-8 ? view.w : 1e-8);
}

// Texture coordinates of a view-space position (and whether it lies in front of the eye).
vec2 ProjectToUv(mat4 projection, vec3 view, out bool inFront) {
    vec4 clip = projection * vec4(view, 1.0);
    inFront = clip.w > 1e-6;
    vec2 ndc = clip.xy / (inFront ? clip.w : 1.0);
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}
