// Position (clip space, xyz) and a colour per vertex; constant buffer 0 moves the position.
#version 450
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(binding = 0) uniform Move {
    vec4 offset;
};
layout(location = 0) out vec4 vColor;
void main() {
    gl_Position = vec4(position + offset.xyz, 1.0);
    vColor = color;
}
