// Manager lists: their teardown.
#include "game/app/manager_lists.h"

#include "engine/file/res_data_registry.h"
#include "engine/object/property/custom_param.h"
#include "engine/physbody/physics_cloth.h"
#include "game/movie/movie_controller.h"
#include "game/system/hold_func.h"

namespace vesk {

void ReleaseManagerLists() {
    varo::CSaveRes::Release();  // cleared first: every kept reference is dropped
    StopMovieController();
    ReleaseHoldFuncList();
    varo::GetClothList()->Release();
    varo::TermCustomParamCtrl();
}

}  // namespace vesk
