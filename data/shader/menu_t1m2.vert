#version 450
// The icon composite: the icon image's and the two masks' texture coordinates.
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec2 TEXCOORD0;
layout(location = 2) in vec2 TEXCOORD1;
layout(location = 3) in vec2 TEXCOORD2;

layout(location = 0) out vec2 v_image;
layout(location = 1) out vec2 v_maskA;
layout(location = 2) out vec2 v_maskB;

void main() {
    v_image = TEXCOORD0;
    v_maskA = TEXCOORD1;
    v_maskB = TEXCOORD2;
    gl_Position = POSITION;
}
