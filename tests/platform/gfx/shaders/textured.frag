// Samples shader-resource slot 0 with sampler slot 0 at the level constant buffer 1 names
// (a negative level: the sampler's own choice).
#version 450
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 outColor;
layout(binding = 16) uniform texture2D image;
layout(binding = 144) uniform sampler imageSampler;
layout(binding = 1) uniform Level {
    vec4 level;
};
void main() {
    if (level.x < 0.0) {
        outColor = texture(sampler2D(image, imageSampler), vUv);
    } else {
        outColor = textureLod(sampler2D(image, imageSampler), vUv, level.x);
    }
}
