#version 450
#extension GL_EXT_samplerless_texture_functions : require
// A uniform block ending in a row-major matrix that is not square: laid out by rows, it spans more
// than its columns would. Two named inputs and a texture.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in ivec2 COLOR1;

layout(set = 0, binding = 2, std140) uniform Transform {
    vec4 offset;
    layout(row_major) mat3x4 world;  // 3 columns of 4: 4 rows of 16 bytes
} u_transform;

layout(set = 0, binding = 16) uniform texture2D t_color;

void main() {
    gl_Position = u_transform.world * POSITION.xyz + u_transform.offset + vec4(COLOR1.x) +
                  texelFetch(t_color, ivec2(0), 0);
}
