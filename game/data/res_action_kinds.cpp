// The game's action resource kinds and their resource-list operations.
#include "game/data/res_action_kinds.h"

#include "engine/app/resource_lists.h"

namespace vesk {

void InstallGameResourceLists() {
    varo::InstallResourceListOps("CActCfg", &varo::kResourceListOpsOf<CActCfg>);
    varo::InstallResourceListOps("RES_EA_ACT_DATA", &varo::kResourceListOpsOf<RES_EA_ACT_DATA>);
    varo::InstallResourceListOps("RES_EASY_ROUTE_DATA", &varo::kResourceListOpsOf<RES_EASY_ROUTE_DATA>);
}

}  // namespace vesk
