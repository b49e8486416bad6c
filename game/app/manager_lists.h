// The manager lists' capacities from the system configuration (by key hash, with the defaults
// below), and the teardown of the lists the start-up's rows create (the custom-parameter row, the
// held-function and movie-object steps, the cloth row, the save-resource row; each creates and
// publishes its own list once). A list that could not be created refuses every append.
#pragma once

#include <cstdint>

namespace vesk {

struct ManagerListCapacities {
    uint32_t matrixCache = 4096;  // "MATRIX_CACHE_NUM"
    uint32_t customParamParameter = 2048;  // "CUSTOM_PARAM_PARAMETER_NUM" (read first)
    uint32_t customParam = 2048;  // "CUSTOM_PARAM_NUM"
    uint32_t drawingPredication = 4096;  // "DRAWING_PREDICATION_NUM"
    uint32_t holdFunc = 64;  // "HOLD_FUNC_NUM", raw: only its low 16 bits count
    uint32_t movieObj = 2;  // a constant
    uint32_t effectCulling = 512;  // "EFFECT_CULLING_MGR_NUM"
    uint32_t effectResGrouping = 1024;  // "EFFECT_RES_GROUPING_NUM"
    uint32_t effectObj = 512;  // "EFFECT_OBJ_NUM"
    uint32_t effectLoadRes = 1024;  // the effect resource list's capacity ("RES_EFFECT_NUM")
    uint32_t effectWaitPlay = 128;  // a constant
    uint32_t cloth = 128;  // "CLOTH_NUM"
    uint32_t saveRes = 1024;  // "SAVE_RES_NUM"
};

// Reads every key (negative values give 0).
ManagerListCapacities ReadManagerListCapacities();

// Teardown: the save-resource list is cleared (dropping its references) and released; the movie, held-function, cloth and custom-parameter lists are released.
void ReleaseManagerLists();

}  // namespace vesk
