#version 450
// The screen effect's symmetric-nearest-neighbour filter of the captured screen (slot 0): of
// each pair of texels mirrored about the pixel within the half counts (at most four each way) of
// steps, the one nearer the pixel's own colour is kept, and the kept ones are averaged: areas
// flatten like paint while edges stay.
layout(set = 0, binding = 0, std140) uniform SnnBlock {
    vec4 values;  // x, y step, z, w half counts
} u_block;

layout(set = 0, binding = 16) uniform texture2D t_screen;
layout(set = 0, binding = 144) uniform sampler s_screen;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

vec3 At(vec2 uv) {
    return texture(sampler2D(t_screen, s_screen), uv).rgb;
}

void main() {
    vec3 centre = At(v_uv);
    int nx = clamp(int(u_block.values.z), 0, 4);
    int ny = clamp(int(u_block.values.w), 0, 4);
    vec3 sum = centre;
    float count = 1.0;
    for (int y = -ny; y <= ny; ++y) {
        for (int x = -nx; x <= nx; ++x) {
            // Each mirrored pair once: the half of the window after the pixel.
            if (y < 0 || (y == 0 && x <= 0)) continue;
            vec2 d = vec2(x, y) * u_block.values.xy;
            vec3 a = At(v_uv + d);
            vec3 b = At(v_uv - d);
            vec3 da = a - centre;
            vec3 db = b - centre;
            sum += dot(da, da) <= dot(db, db) ? a : b;
            count += 1.0;
        }
    }
    o_colour = vec4(sum / count, 1.0);
}
