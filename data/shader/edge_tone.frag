#version 450
// The outlines toned through the ramp texture (slot 1, read along its width by the outline's
// strength from slot 0, an image of the target's size read texel by texel): white where there is
// no outline, the ramp's shade as it strengthens. The composite multiplies the scene by it.
#extension GL_EXT_samplerless_texture_functions : require

layout(set = 0, binding = 16) uniform texture2D t_edges;
layout(set = 0, binding = 17) uniform texture2D t_ramp;
layout(set = 0, binding = 145) uniform sampler s_ramp;

layout(location = 0) in vec2 v_uv;  // the quad's, unused: the images are read by pixel
layout(location = 0) out vec4 o_colour;

void main() {
    ivec2 at = min(ivec2(gl_FragCoord.xy), textureSize(t_edges, 0) - 1);
    float edge = clamp(texelFetch(t_edges, at, 0).r, 0.0, 1.0);
    if (edge <= 0.0) {
        o_colour = vec4(1.0, 1.0, 1.0, 0.0);
        return;
    }
    vec3 ramp = texture(sampler2D(t_ramp, s_ramp), vec2(edge, 0.5)).rgb;
    o_colour = vec4(mix(vec3(1.0), ramp, edge), edge);
}
