// The bullet callback list: bullet and command effect definitions name the callbacks to call by
// hash ("CB_EffectCreate", ...). The fifteen built-in nodes are registered by a start-up record in
// their fixed order; lookups walk the list. Each built-in node calls the operation installed for
// its name (cmd_callbacks.cpp, the funya and the army modules install them at start-up); one
// without an operation answers false.
#pragma once

#include <cstdint>

#include "engine/object/named_callback_list.h"

namespace varo {
class CObject;
struct ParamValue;
}  // namespace varo

namespace vesk {

// A bullet callback: the bullet's object, the argument lists a bullet passes and their count.
using CommandHookFn = bool (*)(varo::CObject* bullet, varo::ParamValue** args, uint32_t count);
using CmdCallbackEntry = varo::TNamedCallbackNode<CommandHookFn>;

inline constexpr uint32_t kBuiltinCommandHookCount = 15;

varo::TNamedCallbackList<CommandHookFn>& GetCommandHookList();
// The hook registered under nameHash, or null (hash 0, or not registered).
CommandHookFn FindCmdCallback(uint32_t nameHash);
bool RegisterCmdCallback(CmdCallbackEntry* node, const char* name, CommandHookFn hook);

// Installs the operation behind one of the built-in names (the node keeps its place), giving the
// one it replaces to `previous`; false when the name is not built in or is "FireBallEnd".
bool SetCommandHookOperation(uint32_t nameHash, CommandHookFn operation, CommandHookFn* previous = nullptr);

// Registers the fifteen built-in nodes once (the start-up record calls it; tests may call it).
void RegisterBuiltinCommandHooks();

}  // namespace vesk
