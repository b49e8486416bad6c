#version 450
// The sun shafts' mask quad: positions already in clip space; the sun's screen position and the
// attenuation (vertex constants, register 0) handed on to the pixel shader.
layout(set = 0, binding = 0, std140) uniform SunBlock {
    vec4 sun;  // x, y screen position in texture coordinates, z attenuation
} u_block;

layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;

layout(location = 0) out vec2 v_uv;
layout(location = 1) flat out vec3 v_sun;

void main() {
    v_uv = TEXCOORD0;
    v_sun = u_block.sun.xyz;
    gl_Position = POSITION;
}
