// The sequence command entry arrays, expanded from their command lists (id order, one handler per
// command) and sorted by signed id with the exchange sort at compile time; the table links and
// their set-up.
#include "game/command/sequence/seq_command_tables.h"

#include <array>

#include "engine/foundation/registration.h"
#include "engine/object/dispatch_sort.h"
#include "engine/script/res_script_kinds.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/command/sequence/seq_commands_trigger_sound.h"

namespace vesk {
namespace seq_command_tables_detail {

using varo::DispatchKeyOrder;
using varo::SequenceCommandEntry;

// A command that is not built yet answers "not handled".
static_assert(seq_cmd::kSeqCommandNotHandled == 0);

constexpr std::array<SequenceCommandEntry, kMainSeqCommandCount> kMainEntries =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
        std::array<SequenceCommandEntry, kMainSeqCommandCount>{{
#define SEQ_COMMAND(id, name, state) {id, seq_cmd::name},
#include "game/command/sequence/main_seq_commands.def"
#undef SEQ_COMMAND
        }});
constexpr std::array<SequenceCommandEntry, kBattleSeqCommandCount> kBattleEntries =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
        std::array<SequenceCommandEntry, kBattleSeqCommandCount>{{
#define SEQ_COMMAND(id, name, state) {id, seq_cmd::name},
#include "game/command/sequence/battle_seq_commands.def"
#undef SEQ_COMMAND
        }});
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kMainEntries.data(), kMainSeqCommandCount));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kBattleEntries.data(),
                                                                  kBattleSeqCommandCount));
static_assert(kMainEntries.front().number == 2000 && kMainEntries.back().number == 19900);
static_assert(kBattleEntries.front().number == 30000 && kBattleEntries.back().number == 30201);

constexpr varo::SequenceCommandTable kMainList{kMainEntries.data(), kMainSeqCommandCount, nullptr};
constexpr varo::SequenceCommandTable kBattleList{kBattleEntries.data(), kBattleSeqCommandCount, nullptr};

varo::SequenceCommandLink g_mainSeqCommands;
varo::SequenceCommandLink g_battleSeqCommands;

void ExitSeqCommandTables() {
    ResetSeqCommandTables();
}
// Nothing to build before main (the arrays are constant and sorted); the record resets the tables
// at exit.
void NoSeqCommandStartupWork() {}
VARO_STARTUP_RECORD(kSeqCommandTablesRecord, varo::StartupKind::kStaticObject, varo::kStartupRankGame,
                    &NoSeqCommandStartupWork, &ExitSeqCommandTables, nullptr);

}  // namespace seq_command_tables_detail

const varo::SequenceCommandEntry* GetMainSeqCommandEntries() {
    return seq_command_tables_detail::kMainEntries.data();
}
const varo::SequenceCommandEntry* GetBattleSeqCommandEntries() {
    return seq_command_tables_detail::kBattleEntries.data();
}
const varo::SequenceCommandTable& GetMainSeqCommandList() {
    return seq_command_tables_detail::kMainList;
}
const varo::SequenceCommandTable& GetBattleSeqCommandList() {
    return seq_command_tables_detail::kBattleList;
}

namespace {
void ForgetSeqKeptTexturesOfProgram(const varo::SequenceProgram* program) {
    ForgetSeqKeptTextures(program);
}
}  // namespace

void SetupMainSeqCommands() {
    seq_command_tables_detail::g_mainSeqCommands =
        varo::SequenceCommandLink::Make(&seq_command_tables_detail::kMainList, nullptr);
    // Sequence files bind their game commands through the engine's root link: the main table is
    // the chain the root hands them on to.
    varo::SequenceCommandLinkRoot.next = &seq_command_tables_detail::g_mainSeqCommands;
    // The texture references a program kept die with it.
    varo::SetSequenceReleaseHook(&ForgetSeqKeptTexturesOfProgram);
}
varo::SequenceCommandLink& GetMainSeqCommands() {
    return seq_command_tables_detail::g_mainSeqCommands;
}
void SetupBattleSeqCommands(varo::SequenceCommandLink* next) {
    seq_command_tables_detail::g_battleSeqCommands =
        varo::SequenceCommandLink::Make(&seq_command_tables_detail::kBattleList, next);
}
varo::SequenceCommandLink& GetBattleSeqCommands() {
    return seq_command_tables_detail::g_battleSeqCommands;
}
void ResetSeqCommandTables() {
    if (varo::SequenceCommandLinkRoot.next == &seq_command_tables_detail::g_mainSeqCommands)
        varo::SequenceCommandLinkRoot.next = nullptr;
    varo::SetSequenceReleaseHook(nullptr);
    seq_command_tables_detail::g_mainSeqCommands = varo::SequenceCommandLink{};
    seq_command_tables_detail::g_battleSeqCommands = varo::SequenceCommandLink{};
}

}  // namespace vesk
