// The effect layer's tuning values: projected-effect cameras for three kinds of map, the wind
// that moves objects and particles, hit effect placement, beam fading, instanced particle drawing
// and the hit widths of three enemy families. One record with fixed defaults, reached by name
// through the global parameter registry and read directly by the code that uses it.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace vesk {

struct CEffectGlobalParam {
    float proj_def_cam_zn = 2.0f;
    float proj_def_cam_zf = 30.0f;
    float proj_def_cam_ref_zf = 5.0f;
    float proj_def_y_min = -1.0f;
    float proj_def_y_max = 10.0f;
    float proj_def_lgt_pos = 15.0f;
    float proj_def_res_scl = 8.0f;
    float proj_world_cam_zn = 2.0f;
    float proj_world_cam_zf = 30.0f;
    float proj_world_cam_ref_zf = 5.0f;
    float proj_world_y_min = -1.0f;
    float proj_world_y_max = 10.0f;
    float proj_world_lgt_pos = 15.0f;
    float proj_world_res_scl = 8.0f;
    float proj_airship_cam_zn = 10.0f;
    float proj_airship_cam_zf = 100.0f;
    float proj_airship_cam_ref_zf = 5.0f;
    float proj_airship_y_min = -50.0f;
    float proj_airship_y_max = 50.0f;
    float proj_airship_lgt_pos = 15.0f;
    float proj_airship_res_scl = 8.0f;
    float wind_move_lowest_spd = 10.0f;
    float wind_move_spd_revise = 2.1f;
    float wind_move_accle_revise = 0.2f;
    float wind_move_horizon_revise = 1.0f;
    float wind_move_virtical_revise = 1.4f;
    bool wind_move_accel = false;
    bool wind_move_spd_visble = false;
    bool particle_instance_draw = true;
    bool hit_effect_sword_pos = true;
    float hit_effect_reverce_range = 95.0f;
    // The hit placement's cache: the range its cosine was computed for (no property; the user
    // recomputes when the named value differs).
    float lastReverseRange = 95.0f;
    float reverseRangeCos = -0.0871558f;
    float hit_effect_ofs_revice = 2.0f;
    float hit_effect_rand_width_rev = 10.0f;
    float hit_effect_rand_height_rev = 2.0f;
    float beam_reduce_time = 0.8f;
    float wind_move_particle_influence_range = 5.0f;
    float wind_move_particle_intensity = 1.5f;
    float wind_move_particle_accel_revise_time = 10.0f;
    // Per-frame factors 0.01 ^ (1 / (time x 60)) and the times they were computed for.
    float lastAccelReviseTime = 10.0f;
    float accelReviseFactor = 0.9923541f;
    float wind_move_particle_reduce_revise_time = 2.5f;
    float lastReduceReviseTime = 2.5f;
    float reduceReviseFactor = 0.9697653f;
    float enemy_hit_kuragen_width = 1.0f;
    float enemy_hit_booman_width_ofs = 0.4f;
    float enemy_hit_gasadake_width_ofs = 0.7f;

    static constexpr uint32_t kPropertyCount = 42;
    static const varo::PropertyDescTable* PropertyTable();
};

// The process's record (the registry's "CEffectGlobalParam").
CEffectGlobalParam& GetEffectGlobalParam();

// The width hit effects use around a character of id hash `charaId` whose body width is
// `bodyWidth`: three enemy families have their own (a fixed width for the first, the body width
// plus an offset for the other two); anyone else the body width.
float GetHitEffectWidth(uint32_t charaId, float bodyWidth);

}  // namespace vesk
