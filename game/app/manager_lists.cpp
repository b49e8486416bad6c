// Manager lists: capacities from the system configuration and the teardown of the lists.
#include "game/app/manager_lists.h"

#include "engine/file/res_data_registry.h"
#include "engine/foundation/hash.h"
#include "engine/object/custom_param.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/runtime/system_config.h"
#include "game/app/hold_func.h"
#include "game/movie/movie_controller.h"

namespace vesk {
using varo::operator""_h;

namespace manager_lists_detail {

uint32_t ReadCapacity(uint32_t keyHash, uint32_t fallback) {
    return varo::GetSystemConfigCount(keyHash, static_cast<int32_t>(fallback));
}

}  // namespace manager_lists_detail

ManagerListCapacities ReadManagerListCapacities() {
    using manager_lists_detail::ReadCapacity;
    ManagerListCapacities c;
    c.matrixCache = ReadCapacity("MATRIX_CACHE_NUM"_h, c.matrixCache);
    c.customParamParameter = ReadCapacity("CUSTOM_PARAM_PARAMETER_NUM"_h, c.customParamParameter);
    c.customParam = ReadCapacity("CUSTOM_PARAM_NUM"_h, c.customParam);
    c.drawingPredication = ReadCapacity("DRAWING_PREDICATION_NUM"_h, c.drawingPredication);
    c.holdFunc = ReadCapacity("HOLD_FUNC_NUM"_h, c.holdFunc);
    c.effectCulling = ReadCapacity("EFFECT_CULLING_MGR_NUM"_h, c.effectCulling);
    c.effectResGrouping = ReadCapacity("EFFECT_RES_GROUPING_NUM"_h, c.effectResGrouping);
    c.effectObj = ReadCapacity("EFFECT_OBJ_NUM"_h, c.effectObj);
    c.effectLoadRes = ReadCapacity("RES_EFFECT_NUM"_h, c.effectLoadRes);
    c.cloth = ReadCapacity("CLOTH_NUM"_h, c.cloth);
    c.saveRes = ReadCapacity("SAVE_RES_NUM"_h, c.saveRes);
    return c;
}

void ReleaseManagerLists() {
    varo::CSaveRes::Release();  // cleared first: every kept reference is dropped
    GetMovieController().Release();
    ReleaseHoldFuncList();
    varo::GetClothList()->Release();
    varo::TermCustomParamCtrl();
}

}  // namespace vesk
