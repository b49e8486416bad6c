#version 450
#extension GL_GOOGLE_include_directive : require
// Models lit by the map light (its ambient, the sun by the facing of the surface and its shadow
// maps), the character light where one is bound, and the point lights of the pixel's screen
// tile. The albedo is the material's texture (pixel slot 0) times the material colour: a model
// draw gives that colour at slot 3 (its first float is 1: the model lists' material colours, or
// the model's own colour); other draws read zeros there and take the plain albedo. An empty texture slot reads zeros, which counts as white.
#include "include/scene_blocks.glsl"
#include "include/point_lights.glsl"
#include "include/model_lighting.glsl"

layout(set = 0, binding = 3, std140) uniform DrawBlock {
    vec4 flags;  // x 1 for a draw of the model lists
    vec4 colours[3];
    vec4 alphaRef;
} u_draw;

layout(set = 0, binding = 16) uniform texture2D t_albedo;
layout(set = 0, binding = 144) uniform sampler s_albedo;

layout(location = 0) in vec3 v_world;
layout(location = 1) in vec3 v_view;
layout(location = 2) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;

const vec4 kAlbedo = vec4(0.72, 0.70, 0.66, 1.0);

void main() {
    vec3 worldNormal;
    vec3 viewNormal;
    FaceNormals(v_world, v_view, worldNormal, viewNormal);
    vec4 texel = texture(sampler2D(t_albedo, s_albedo), v_uv);
    if (texel == vec4(0.0)) texel = vec4(1.0);
    vec4 albedo = (u_draw.flags.x == 1.0 ? u_draw.colours[0] : kAlbedo) * texel;
    float sunlit = SunVisibility(v_world);
    vec3 light = MapLight(worldNormal, sunlit) + CharaLight(worldNormal, sunlit) + PointLights(v_view, viewNormal);
    o_colour = vec4(albedo.rgb * light, albedo.a);
}
