// The game's action resource kinds and their resource-list operations.
#include "game/data/chara/res_action_kinds.h"

#include "engine/app/resource_lists.h"

namespace vesk {

void InstallGameResourceLists() {
    // The sets hold their bases: they let go of them before the list is destroyed.
    static constexpr varo::ResourceListOps kActCfgListOps = {&varo::TResListRegistry<CActCfg>::CreateResourceList,
                                                             &varo::TResListRegistry<CActCfg>::SweepUnreferenced,
                                                             &ReleaseActCfgList};
    varo::InstallResourceListOps("CActCfg", &kActCfgListOps);
    varo::InstallResourceListOps("RES_EA_ACT_DATA", &varo::kResourceListOpsOf<RES_EA_ACT_DATA>);
    varo::InstallResourceListOps("RES_EASY_ROUTE_DATA", &varo::kResourceListOpsOf<RES_EASY_ROUTE_DATA>);
}

}  // namespace vesk
