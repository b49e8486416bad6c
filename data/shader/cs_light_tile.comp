#version 450
#extension GL_GOOGLE_include_directive : require
// The light-tile pass: one group a screen tile. Each light's sphere (view space) is bounded by
// the projected corners of its box; a light whose bound touches the tile is listed in the tile
// (up to the tile's room), for the scene shaders to add. A sphere reaching the near plane
// covers every tile; one wholly behind it none. Empty records (intensity 0) are skipped.
#include "include/point_lights.glsl"

layout(local_size_x = 64) in;

layout(set = 0, binding = 0, std140, row_major) uniform TileBlock {
    mat4 view;
    mat4 projection;
    float nearZ;
    float farZ;
    float large;
    uint zero;
    uint width;
    uint height;
    uint unused0;
    uint unused1;
} u_block;

// Shader-resource slot 3: 32-byte records {view position, radius; colour x intensity, intensity}.
layout(std430, set = 0, binding = 19) readonly buffer LightRecords {
    vec4 records[];
} u_lights;

// Unordered slot 0: the tile buffer.
layout(std430, set = 0, binding = 160) buffer LightTiles {
    vec4 entries[];
} u_tiles;

shared uint s_count;

bool TouchesTile(vec4 place, vec2 tileMin, vec2 tileMax) {
    float nearPlane = -max(u_block.nearZ, 1e-4);
    if (place.z - place.w >= nearPlane) return false;  // wholly behind the near plane
    if (place.z + place.w > nearPlane) return true;  // reaches it: everywhere
    vec2 lo = vec2(1e30);
    vec2 hi = vec2(-1e30);
    for (int k = 0; k < 8; ++k) {
        vec3 corner = place.xyz + place.w * vec3((k & 1) != 0 ? 1.0 : -1.0, (k & 2) != 0 ? 1.0 : -1.0,
                                                 (k & 4) != 0 ? 1.0 : -1.0);
        vec4 clip = u_block.projection * vec4(corner, 1.0);
        if (clip.w <= 0.0) return true;
        vec2 ndc = clip.xy / clip.w;
        // The grid's rows run downwards from the screen's top.
        vec2 grid = vec2((ndc.x * 0.5 + 0.5) * 1920.0, (0.5 - ndc.y * 0.5) * 1080.0);
        lo = min(lo, grid);
        hi = max(hi, grid);
    }
    return all(lessThan(lo, tileMax)) && all(greaterThanEqual(hi, tileMin));
}

void main() {
    uvec2 tile = gl_WorkGroupID.xy;
    uint base = (tile.y * kTilesPerRow + tile.x) * kTileEntries;
    bool fits = base + kTileEntries <= uint(u_tiles.entries.length());
    if (gl_LocalInvocationIndex == 0u) s_count = 0u;
    barrier();
    vec2 tileMin = vec2(tile) * 16.0;
    vec2 tileMax = tileMin + 16.0;
    uint lights = uint(u_lights.records.length()) / 2u;
    for (uint i = gl_LocalInvocationIndex; fits && i < lights; i += 64u) {
        vec4 place = u_lights.records[2u * i];
        vec4 colour = u_lights.records[2u * i + 1u];
        if (colour.w <= 0.0 || place.w <= 0.0 || !TouchesTile(place, tileMin, tileMax)) continue;
        uint slot = atomicAdd(s_count, 1u);
        if (slot < kTileMaxLights) {
            u_tiles.entries[base + 1u + 2u * slot] = place;
            u_tiles.entries[base + 2u + 2u * slot] = colour;
        }
    }
    barrier();
    if (gl_LocalInvocationIndex == 0u && fits)
        u_tiles.entries[base] = vec4(uintBitsToFloat(min(s_count, kTileMaxLights)), 0.0, 0.0, 0.0);
}
