// The motion blur's block (pixel slot 12) and velocity reads. Velocities are texture-coordinate
// steps per frame in the first two channels of the velocity image and of the tile images.
layout(set = 0, binding = 12, std140) uniform MotionBlock {
    vec4 blur;  // x scale, y alpha, z loop count L, w 1 / (L + 1)
    vec4 clip;  // x clip scale squared (below it a pixel is still), y noise weight
    vec4 tiles;  // x, y samples per tile in each direction, z, w their reciprocals
    vec4 texel;  // x, y 1 / tile image size, z, w 1 / velocity image size
} u_motion;

float SquaredLength(vec2 v) {
    return dot(v, v);
}

// The longer of two velocities.
vec2 Longer(vec2 a, vec2 b) {
    return SquaredLength(b) > SquaredLength(a) ? b : a;
}
