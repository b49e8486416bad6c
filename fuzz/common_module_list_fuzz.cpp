// The common script module list (either form), as its completion reads it when the list file
// arrives (`CCommonModuleLua::OnListLoaded`): the list head sizes the module array and each entry
// adds a chunk to the script chunk list (no loads start: no load manager is installed). The owner
// must never hold more modules than its array, and releasing it gives every chunk back.
#include "engine/file/res_list.h"
#include "engine/script/common_module_lua.h"
#include "engine/script/res_script_kinds.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_common_module_list {

VARO_FUZZ_TARGET(common_module_list) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        TResList<CResLua> chunks;
        if (!chunks.CreateResourceList(kResListAreaId, 64)) __builtin_trap();
        TResList<CResLua>* previousChunks = TResListRegistry<CResLua>::SetCurrentList(&chunks);
        CCommonModuleLua owner;
        CCommonModuleLua* previousOwner = SetCommonModuleLua(&owner);
        (void)CCommonModuleLua::OnListLoaded(owner.GetAreaId(), &owner.GetListFile(), const_cast<uint8_t*>(data),
                                             static_cast<uint32_t>(size));
        if (owner.GetModuleCount() > owner.GetModuleCapacity()) __builtin_trap();
        for (uint32_t i = 0; i < owner.GetModuleCount(); ++i) {
            const CResLua* chunk = owner.GetModule(i);
            if (chunk == nullptr || !owner.IsModule(chunk) || chunk->GetRefCount() == 0) __builtin_trap();
        }
        (void)CCommonModuleLua::IsLoading();
        CCommonModuleLua::Release();
        if (owner.GetModuleCount() != 0) __builtin_trap();
        chunks.SweepUnreferenced();
        if (chunks.GetCount() != 0) __builtin_trap();  // nothing holds a chunk after the release
        SetCommonModuleLua(previousOwner);
        TResListRegistry<CResLua>::SetCurrentList(previousChunks);
        chunks.Release();
    }
    fuzz::ExpectLiveBlocks(before, "common module list");
    return 0;
}

}  // namespace fuzz_common_module_list
