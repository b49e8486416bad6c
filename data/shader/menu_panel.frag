#version 450
// Menu layout panels: a translucent slate-blue plate, a little lighter toward the top of the
// screen, so that stacked panels stand apart from the scene behind them.
layout(location = 0) out vec4 o_colour;

const vec4 kPlateTop = vec4(0.20, 0.27, 0.42, 0.86);
const vec4 kPlateBottom = vec4(0.10, 0.14, 0.25, 0.86);

void main() {
    // The target's height is not bound here: the gradient follows 1080 rows and clamps beyond.
    float t = clamp(gl_FragCoord.y / 1080.0, 0.0, 1.0);
    o_colour = mix(kPlateTop, kPlateBottom, t);
}
