// The named hooks that the parameter rows of added statuses run: start hooks (the status is put
// on or re-applied), end hooks (it ends; timedOut is true only from its timer's end) and deal
// hooks (every interval while it lasts). Three constant tables, sorted by unsigned name hash at
// compile time and bisected; a name outside a table resolves to null and the hook is skipped.
// Every handler first checks the owner's record handle and does nothing for a stale one.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/object/property/param_value.h"

namespace vesk {

struct BTL_ADD_STATUS_ENTRY;

using AddStatusHookArgs = varo::ParamValue[4];
// (owner's record handle, entry, arguments of the row's hook call)
using AddStatusStartHook = bool (*)(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args);
using AddStatusEndHook = bool (*)(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, bool timedOut,
                                  const AddStatusHookArgs& args);
using AddStatusDealHook = bool (*)(uint32_t owner, BTL_ADD_STATUS_ENTRY& entry, const AddStatusHookArgs& args);

inline constexpr uint32_t kAddStatusStartHookCount = 12;
inline constexpr uint32_t kAddStatusEndHookCount = 8;
inline constexpr uint32_t kAddStatusDealHookCount = 12;

AddStatusStartHook FindStatusStartHook(uint32_t nameHash);
AddStatusEndHook FindStatusEndHook(uint32_t nameHash);
AddStatusDealHook FindStatusDealHook(uint32_t nameHash);

namespace add_status_hook {
#define START_HOOK(name, state) VARO_DECLARE_HANDLER(AddStatusStartHook, name, state)
#define END_HOOK(name, state) VARO_DECLARE_HANDLER(AddStatusEndHook, name, state)
#define DEAL_HOOK(name, state) VARO_DECLARE_HANDLER(AddStatusDealHook, name, state)
#include "game/battle/fighters/btl_add_status_hooks.def"
#undef START_HOOK
#undef END_HOOK
#undef DEAL_HOOK
}  // namespace add_status_hook

}  // namespace vesk
