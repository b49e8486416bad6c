// The effect tuning record, its property table and its registry binding.
#include "game/effect/effect_global_param.h"

#include <cstddef>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace effect_global_param_detail {

// Holds the single tuning record, which code reads directly through GetEffectGlobalParam and the
// registry reaches by name through the two functions bound at start-up. Because the record is
// initialised at compile time, its defaults are in place before any start-up code runs, and direct
// readers do not depend on the binding having happened.
constinit CEffectGlobalParam g_effectGlobalParam;

}  // namespace effect_global_param_detail

// clang-format off
VARO_PROPERTY_TABLE(CEffectGlobalParam, nullptr){
    // The 42 entries match kPropertyCount, so a new property needs both changed. Six members are
    // left out on purpose: the last-used range and times, and the cosine and factors derived from
    // them. They are caches, and a named write to a source value shows up as a difference from the
    // remembered one. The order here is not the member order of the struct.
    VARO_PROP(proj_def_cam_zn),
    VARO_PROP(proj_def_cam_zf),
    VARO_PROP(proj_def_cam_ref_zf),
    VARO_PROP(proj_def_y_min),
    VARO_PROP(proj_def_y_max),
    VARO_PROP(proj_def_lgt_pos),
    VARO_PROP(proj_def_res_scl),
    VARO_PROP(proj_world_cam_zn),
    VARO_PROP(proj_world_cam_zf),
    VARO_PROP(proj_world_cam_ref_zf),
    VARO_PROP(proj_world_y_min),
    VARO_PROP(proj_world_y_max),
    VARO_PROP(proj_world_lgt_pos),
    VARO_PROP(proj_world_res_scl),
    VARO_PROP(proj_airship_cam_zn),
    VARO_PROP(proj_airship_cam_zf),
    VARO_PROP(proj_airship_cam_ref_zf),
    VARO_PROP(proj_airship_y_min),
    VARO_PROP(proj_airship_y_max),
    VARO_PROP(proj_airship_lgt_pos),
    VARO_PROP(proj_airship_res_scl),
    VARO_PROP(wind_move_lowest_spd),
    VARO_PROP(wind_move_spd_revise),
    VARO_PROP(wind_move_accle_revise),
    VARO_PROP(wind_move_horizon_revise),
    VARO_PROP(wind_move_virtical_revise),
    VARO_PROP(wind_move_accel),
    VARO_PROP(wind_move_spd_visble),
    VARO_PROP(wind_move_particle_influence_range),
    VARO_PROP(wind_move_particle_intensity),
    VARO_PROP(wind_move_particle_accel_revise_time),
    VARO_PROP(wind_move_particle_reduce_revise_time),
    VARO_PROP(particle_instance_draw),
    VARO_PROP(hit_effect_sword_pos),
    VARO_PROP(beam_reduce_time),
    VARO_PROP(hit_effect_reverce_range),
    VARO_PROP(hit_effect_ofs_revice),
    VARO_PROP(hit_effect_rand_width_rev),
    VARO_PROP(hit_effect_rand_height_rev),
    VARO_PROP(enemy_hit_kuragen_width),
    VARO_PROP(enemy_hit_booman_width_ofs),
    VARO_PROP(enemy_hit_gasadake_width_ofs),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CEffectGlobalParam& GetEffectGlobalParam() {
    return effect_global_param_detail::g_effectGlobalParam;
}

// Tries the three id lists in turn and returns at the first match. No id appears in two lists, so
// the order of the tests does not affect the result.
float GetHitEffectWidth(uint32_t charaId, float bodyWidth) {
    static constexpr uint32_t kFixedWidth[] = {0x8df568fbu, 0x61a6ea96u, 0x2ee77c51u};
    static constexpr uint32_t kBoomanWidth[] = {0x7a089959u, 0x8f402a75u, 0x965b1b34u, 0xd91a8df3u, 0xeb2cef71u,
                                                0xf237de30u, 0x34a542e8u, 0x35490f9eu, 0x077f6d1cu, 0x1e645c5du};
    static constexpr uint32_t kGasadakeWidth[] = {0xe4fdd4feu, 0x08ae5693u, 0x11b567d2u, 0xfde6e5bfu};
    // A generic lambda, because the three arrays have different lengths and therefore different
    // types.
    const auto holds = [charaId](const auto& ids) {
        for (uint32_t id : ids) {
            if (id == charaId) return true;
        }
        return false;
    };
    // Read on each call, so a tuning value changed by name takes effect from the next call on.
    const CEffectGlobalParam& tuning = GetEffectGlobalParam();
    // The body width is ignored for this family: with the default, the answer is 1.0 for a body of
    // 0.5 and of 3 alike.
    if (holds(kFixedWidth)) return tuning.enemy_hit_kuragen_width;
    // With the default offset of 0.4, a body width of 1.0 gives 1.4; the next family's 0.7 gives
    // 1.7.
    if (holds(kBoomanWidth)) return bodyWidth + tuning.enemy_hit_booman_width_ofs;
    if (holds(kGasadakeWidth)) return bodyWidth + tuning.enemy_hit_gasadake_width_ofs;
    return bodyWidth;
}

namespace effect_global_param_detail {

// The registry receives an untyped pointer, so this must return the same type that
// EffectGlobalParamTable describes.
void* EffectGlobalParamInstance() {
    return &g_effectGlobalParam;
}
// The instance argument is unused because the table belongs to the type and not to one record.
const varo::PropertyDescTable* EffectGlobalParamTable(void*) {
    return CEffectGlobalParam::PropertyTable();
}

void BindEffectGlobalParam() {
    using varo::operator""_h;
    // Functions are bound here, not values, so the registry works on the live record and not on a
    // copy of its defaults.
    varo::BindGlobalParam("CEffectGlobalParam"_h, &EffectGlobalParamInstance, &EffectGlobalParamTable);
}

VARO_STARTUP_RECORD(kEffectGlobalParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindEffectGlobalParam, nullptr, nullptr);

}  // namespace effect_global_param_detail
}  // namespace vesk
