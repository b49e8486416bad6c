#version 450
#extension GL_GOOGLE_include_directive : require
// The outline detection: how much the normal (slot 1) and the depth values (slot 2) the
// characters wrote change from a pixel to its right and lower neighbours, weighted by the first
// register (x normal, y depth) and, squared, by the second (the same order), clamped to 0..1.
// Where the characters wrote nothing both images are flat and no outline is found. Slot 0 is
// left unread: its image is the one the toning writes, and reading it would feed each frame's
// outlines into the next. The images are the target's size and are read texel by texel.
#extension GL_EXT_samplerless_texture_functions : require

layout(set = 0, binding = 0, std140) uniform EdgeBlock {
    vec4 weight0;
    vec4 weight1;
} u_block;

layout(set = 0, binding = 17) uniform texture2D t_normal;
layout(set = 0, binding = 18) uniform texture2D t_depth;

layout(location = 0) in vec2 v_uv;  // the quad's, unused: the images are read by pixel
layout(location = 0) out vec4 o_colour;

void main() {
    ivec2 last = textureSize(t_normal, 0) - 1;
    ivec2 at = min(ivec2(gl_FragCoord.xy), last);
    ivec2 right = min(at + ivec2(1, 0), last);
    ivec2 down = min(at + ivec2(0, 1), last);
    vec3 n = texelFetch(t_normal, at, 0).xyz;
    float z = texelFetch(t_depth, at, 0).x;
    vec2 d = max(vec2(length(texelFetch(t_normal, right, 0).xyz - n), abs(texelFetch(t_depth, right, 0).x - z)),
                 vec2(length(texelFetch(t_normal, down, 0).xyz - n), abs(texelFetch(t_depth, down, 0).x - z)));
    float edge = clamp(dot(u_block.weight0.xy, d) + dot(u_block.weight1.xy, d * d), 0.0, 1.0);
    o_colour = vec4(edge, edge, edge, 1.0);
}
