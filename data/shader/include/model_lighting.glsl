// The lighting of the scene's models, shared by the rigid and the skinned shaders.
// Needs scene_blocks.glsl and point_lights.glsl before it.

layout(std430, set = 0, binding = 33) readonly buffer LightTileBlock {
    vec4 entries[];
} u_tiles;

// The surface normal of the face (the sample meshes carry none), turned towards the eye: both
// normals come from the same derivatives, so the view-space test turns the world normal too.
void FaceNormals(vec3 world, vec3 view, out vec3 worldNormal, out vec3 viewNormal) {
    vec3 nw = cross(dFdx(world), dFdy(world));
    vec3 nv = cross(dFdx(view), dFdy(view));
    float side = dot(nv, -view) < 0.0 ? -1.0 : 1.0;
    worldNormal = normalize(nw) * side;
    viewNormal = normalize(nv) * side;
}

// The point lights of this pixel's tile on a surface at view-space `view` facing `normal`:
// each light falls off to nothing at its radius, scaled by the map's point-light power.
vec3 PointLights(vec3 view, vec3 normal) {
    uint base = TileOfPixel(gl_FragCoord.xy, u_frame.renderSize.xy) * kTileEntries;
    if (base + kTileEntries > uint(u_tiles.entries.length())) return vec3(0.0);
    uint count = min(floatBitsToUint(u_tiles.entries[base].x), kTileMaxLights);
    vec3 sum = vec3(0.0);
    for (uint i = 0u; i < count; ++i) {
        vec4 place = u_tiles.entries[base + 1u + 2u * i];
        vec4 colour = u_tiles.entries[base + 2u + 2u * i];
        vec3 toLight = place.xyz - view;
        float distance = length(toLight);
        if (place.w <= 0.0 || distance >= place.w) continue;
        float falloff = 1.0 - distance / place.w;
        float facing = distance > 0.0 ? max(dot(normal, toLight / distance), 0.0) : 1.0;
        sum += colour.rgb * falloff * falloff * facing;
    }
    float power = u_map.mapTimes.y > 0.0 ? u_map.mapTimes.y : 1.0;
    return sum * power;
}

// The sun's shadow map (shader-resource slot 15, a two-layer depth array: cascade 0, then the
// farther cascade 1) through the pipeline's comparison sampler (slot 15), which answers 1 where
// the stored depth is nearer the sun than the reference.
layout(set = 0, binding = 31) uniform texture2DArray u_shadowMap;
layout(set = 0, binding = 159) uniform sampler u_shadowSampler;

// How much of the sun reaches world position `world`: the first cascade whose map covers it
// answers, with its depth bias taken off the reference; outside both, or with no map size in the
// frame uniform (no pipeline drew a map), the sun reaches it.
float SunVisibility(vec3 world) {
    if (u_frame.shadowMapSize.x <= 0.0) return 1.0;
    for (int c = 0; c < 2; ++c) {
        vec4 clip = u_map.shadowMatrices[c] * vec4(world, 1.0);
        if (clip.w <= 0.0) continue;
        vec3 p = clip.xyz / clip.w;
        vec2 uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || p.z < 0.0 || p.z > 1.0) continue;
        float reference = p.z - u_map.mapShadowBias[c];
        return 1.0 - texture(sampler2DArrayShadow(u_shadowMap, u_shadowSampler), vec4(uv, float(c), reference));
    }
    return 1.0;
}

// The map light on a surface: its ambient (turned towards the shadow colour where the sun does
// not reach), the sun by the facing of the surface and `sunlit` (the shadow lookup's share),
// and the light ambient.
vec3 MapLight(vec3 worldNormal, float sunlit) {
    float facing = max(dot(worldNormal, normalize(u_map.lightDir.xyz + vec3(0.0, 1e-6, 0.0))), 0.0);
    float lit = facing * sunlit;
    vec3 ambient = u_map.mapAmbient.rgb * mix(u_map.shadowColor.rgb, vec3(1.0), lit);
    return ambient + u_map.lightColor.rgb * lit + u_map.lightAmbient.rgb;
}

// The character light where the pipeline binds one (its block reads zeros otherwise): the
// character ambient, the sky's constant term and its light by the facing of the surface, added
// to the map light.
bool HasCharaLight() {
    return dot(u_chara.charaLightDir.xyz, u_chara.charaLightDir.xyz) > 0.0;
}
vec3 CharaLight(vec3 worldNormal, float sunlit) {
    if (!HasCharaLight()) return vec3(0.0);
    float facing = max(dot(worldNormal, normalize(u_chara.charaLightDir.xyz)), 0.0) * sunlit;
    return u_chara.charaAmbient.rgb + u_chara.ambientProbe[0].rgb + u_chara.charaHighLightColor.rgb * facing;
}
