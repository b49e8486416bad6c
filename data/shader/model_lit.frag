#version 450
// Rigid models lit by the map's light data (slot 6): its ambient plus its directional light's
// colour by the facing of the surface. The sample meshes carry positions only, so the surface
// normal is the face's own, from the world position's screen derivatives, and both faces are lit.
layout(set = 0, binding = 6, std140) uniform MapLightBlock {
    vec4 ambient;  // rgb
    vec4 shadowColour;
    vec4 lightDirection;  // xyz
    vec4 lightHalfDirection;
    vec4 lightColour;  // rgb
} u_light;

layout(location = 0) in vec3 v_world;
layout(location = 0) out vec4 o_colour;

const vec3 kAlbedo = vec3(0.72, 0.70, 0.66);

void main() {
    vec3 normal = normalize(cross(dFdx(v_world), dFdy(v_world)));
    vec3 toLight = normalize(u_light.lightDirection.xyz);
    float facing = abs(dot(normal, toLight));
    vec3 light = u_light.ambient.rgb + u_light.lightColour.rgb * facing;
    o_colour = vec4(kAlbedo * light, 1.0);
}
