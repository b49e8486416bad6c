// The field's preloaded models (see field_model_preloads.h).
#include "game/scene/field/field_model_preloads.h"

#include <iterator>

#include "engine/file/preload_manager.h"
#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {
using varo::operator""_h;

namespace field_model_preloads_detail {

constexpr uint32_t kLeadingModels[] = {
    "mdl_f30098000"_h, "mdl_f30099000"_h, "mdl_i00210000"_h, "mdl_i00220000"_h, "mdl_i00230000"_h,
    "mdl_i00240000"_h, "mdl_i00240010"_h, "mdl_i00240020"_h, "mdl_i00240030"_h, "mdl_i00240040"_h,
    "mdl_i00210010"_h, "mdl_i00220010"_h, "mdl_i00230010"_h, "mdl_i00250000"_h, "mdl_i00250010"_h,
    "mdl_i00250020"_h, "mdl_i00250030"_h, "mdl_i00250040"_h, "mdl_i00200000"_h, "mdl_i00200010"_h};
// The two entries beyond the table are the ship's model and the fixed last one, so 20 + 2 must
// equal 22. Adding or removing a leading model without changing the header's count stops the build
// here, before the fill below could overrun or leave a slot unset.
static_assert(std::size(kLeadingModels) + 2 == kFieldModelPreloadCount);

}  // namespace field_model_preloads_detail

void GetFieldModelPreloads(uint32_t (&out)[kFieldModelPreloadCount]) {
    using namespace field_model_preloads_detail;
    uint32_t n = 0;
    for (const uint32_t model : kLeadingModels) out[n++] = model;
    const uint32_t jumpRelease = "ship_jump_release"_h;
    // The flag is read on each call, so a list already requested keeps the earlier ship model
    // until PreloadFieldModels runs again.
    out[n++] = GetGlobalBitFlag(&jumpRelease) ? "mdl_v00001030"_h : "mdl_v00001020"_h;
    // After 20 leading models and the ship, n is 21, the last valid index.
    out[n] = "mdl_v00002000"_h;
}

void PreloadFieldModels() {
    uint32_t models[kFieldModelPreloadCount];
    GetFieldModelPreloads(models);
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    for (const uint32_t model : models) preloads.AddObject(model);
}

}  // namespace vesk
