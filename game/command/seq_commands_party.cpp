// Built sequence command handlers: characters and the party. The family's other commands answer
// "not handled" until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/battle/party_hp_recovery.h"
#include "game/command/seq_command_handlers.h"
#include "game/save/access/party_phase_operations.h"

namespace vesk::seq_cmd {

// 10670: the character of a parameter id joins the party (at the level given, as a regular member
// or, with the join flag, of party type 1); the new character's handle, 0 when it was refused.
int32_t JoinPartyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                     uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    CHARA_ADD_OPTIONS options;
    options.level = count > 1 ? static_cast<uint8_t>(args[1].ToUnsigned(&frame)) : 1;
    options.partyType = count > 2 && args[2].IsTrue(&frame) ? 1 : 0;
    CharaHandle handle{};
    JoinPartyCharacter(&handle, args[0].ToHash(&frame), &options);
    result->Clear();
    result->SetUnsigned(handle.value);
    return kSeqCommandDone;
}

// 10702: every party member with battle data back to full HP (the running battle's gauges are
// told); the result is 1.
int32_t RecoverPartyHpCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    RecoverAllPartyHp();
    if (result != nullptr) {
        result->Clear();
        result->SetInt(1);
    }
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
