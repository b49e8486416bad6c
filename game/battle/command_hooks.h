// The battle command hook list: battle command effect definitions name the hooks to call by hash
// ("CB_EffectCreate", ...). The fifteen built-in nodes are registered by a start-up record in
// their fixed order; lookups walk the list. The hooks other than "FireBallEnd" are battle command
// operations that the battle command code installs as it is written; until then they answer false.
#pragma once

#include <cstdint>

#include "engine/object/named_callback_list.h"

namespace vesk {

// Three arguments from the battle command code; returns a flag.
using CommandHookFn = bool (*)(void* command, void* effect, uintptr_t value);
using CommandHookNode = varo::TNamedCallbackNode<CommandHookFn>;

inline constexpr uint32_t kBuiltinCommandHookCount = 15;

varo::TNamedCallbackList<CommandHookFn>& GetCommandHookList();
// The hook registered under nameHash, or null (hash 0, or not registered).
CommandHookFn FindCommandHook(uint32_t nameHash);
bool RegisterCommandHook(CommandHookNode* node, const char* name, CommandHookFn hook);

// Installs the operation behind one of the built-in names (the node keeps its place); false when
// the name is not built in or is "FireBallEnd".
bool SetCommandHookOperation(uint32_t nameHash, CommandHookFn operation);

// Registers the fifteen built-in nodes once (the start-up record calls it; tests may call it).
void RegisterBuiltinCommandHooks();

}  // namespace vesk
