// The battle command hook list and its built-in nodes.
#include "game/battle/command_hooks.h"

#include <array>
#include <utility>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"

namespace vesk {
namespace command_hooks_detail {

varo::TNamedCallbackList<CommandHookFn> g_commandHookList;

// The position in this table ties a name to its node, its operation and its generated function.
// "FireBallEnd" must stay first, because registration and BuiltinOperationIndex both treat index 0
// as the entry without an operation.
const char* const kBuiltinHookNames[kBuiltinCommandHookCount] = {
    "FireBallEnd",
    "CB_EffectCreate",
    "CB_CommandCreate",
    "CB_ChangeOutMotHit",
    "CB_ArmyBtlCommandCreate",
    "CB_FunyaBallCreate",
    "CB_ChangeOutMotoinOrCreate",
    "CB_CommandCreateMovePointSet",
    "CB_CommandCreateAndDropFunyaBall",
    "CB_StealEnd",
    "CB_ReflectCommand",
    "CB_CommandAndEffectCreate",
    "CB_CreateFieldsFunya",
    "CB_CommandCreateTrgOwn",
    "CB_CommandCreate_AddScale",
};
CmdCallbackEntry g_builtinHookNodes[kBuiltinCommandHookCount];
// A null entry means that nothing is installed for that position.
CommandHookFn g_builtinOperations[kBuiltinCommandHookCount] = {};

// Ignores its arguments and reports success, so this name answers true with nothing installed.
bool FireBallEnd(varo::CObject*, varo::ParamValue**, uint32_t) {
    return true;
}

// Each built-in node calls the operation installed for its position.
template <uint32_t Index>
bool BuiltinHook(varo::CObject* bullet, varo::ParamValue** args, uint32_t count) {
    // Read at each call, so an operation exchanged later takes effect without registering the node
    // again.
    const CommandHookFn operation = g_builtinOperations[Index];
    return operation != nullptr && operation(bullet, args, count);
}

// A plain function pointer can't carry an index, so each position gets its own instantiation: for
// 15 nodes, BuiltinHook<0> to BuiltinHook<14>.
template <uint32_t... I>
constexpr std::array<CommandHookFn, sizeof...(I)> MakeBuiltinHooks(std::integer_sequence<uint32_t, I...>) {
    return {&BuiltinHook<I>...};
}
// Element 0 is generated too but not registered; FireBallEnd takes its place.
constexpr auto kBuiltinHooks =
    MakeBuiltinHooks(std::make_integer_sequence<uint32_t, kBuiltinCommandHookCount>{});

VARO_STARTUP_RECORD(kCommandHookRecord, varo::StartupKind::kNameTable, varo::kStartupRankGame,
                    &RegisterBuiltinCommandHooks, nullptr, nullptr);
}  // namespace command_hooks_detail

varo::TNamedCallbackList<CommandHookFn>& GetCommandHookList() {
    return command_hooks_detail::g_commandHookList;
}

// For a built-in name this gives the node's forwarding function, so a result that isn't null
// doesn't tell whether an operation is installed.
CommandHookFn FindCmdCallback(uint32_t nameHash) {
    return command_hooks_detail::g_commandHookList.Find(nameHash);
}

bool RegisterCmdCallback(CmdCallbackEntry* node, const char* name, CommandHookFn hook) {
    // Refused before the node is touched.
    if (node == nullptr || name == nullptr) return false;
    node->name = name;
    return command_hooks_detail::g_commandHookList.Register(node, varo::CalcNameHash(name), hook);
}

namespace command_hooks_detail {
// The index of a built-in name that takes an operation, or 0 (none; "FireBallEnd" has its own).
uint32_t BuiltinOperationIndex(uint32_t nameHash) {
    // Starts at 1 so that 0 is free to mean "none": "CB_EffectCreate" gives 1, "FireBallEnd" gives
    // 0.
    for (uint32_t i = 1; i < kBuiltinCommandHookCount; ++i) {
        if (varo::CalcNameHash(kBuiltinHookNames[i]) == nameHash) return i;
    }
    return 0;
}
}  // namespace command_hooks_detail

// The old operation is handed out before it is overwritten, so a caller can chain to it or put it
// back. A null operation uninstalls, and on false `previous` is left as it was.
bool SetCommandHookOperation(uint32_t nameHash, CommandHookFn operation, CommandHookFn* previous) {
    const uint32_t index = command_hooks_detail::BuiltinOperationIndex(nameHash);
    if (index == 0) return false;
    if (previous != nullptr) *previous = command_hooks_detail::g_builtinOperations[index];
    command_hooks_detail::g_builtinOperations[index] = operation;
    return true;
}

void RegisterBuiltinCommandHooks() {
    using namespace command_hooks_detail;
    for (uint32_t i = 0; i < kBuiltinCommandHookCount; ++i) {
        RegisterCmdCallback(&g_builtinHookNodes[i], kBuiltinHookNames[i],
                            i == 0 ? &FireBallEnd : kBuiltinHooks[i]);
    }
}

}  // namespace vesk
