#version 450
// The outlines toned through the ramp texture (slot 1, read along its width by the outline's
// strength from slot 0): white where there is no outline, the ramp's shade as it strengthens.
// The composite multiplies the scene by it.
layout(set = 0, binding = 16) uniform texture2D t_edges;
layout(set = 0, binding = 17) uniform texture2D t_ramp;
layout(set = 0, binding = 144) uniform sampler s_edges;
layout(set = 0, binding = 145) uniform sampler s_ramp;

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

void main() {
    float edge = clamp(texture(sampler2D(t_edges, s_edges), v_uv).r, 0.0, 1.0);
    vec3 ramp = texture(sampler2D(t_ramp, s_ramp), vec2(edge, 0.5)).rgb;
    o_colour = vec4(mix(vec3(1.0), ramp, edge), edge);
}
