// Built sequence command handlers of the NPC and map gimmick family (NPC control, talk lists,
// gimmicks, timers, guardian battles, doors). The family's other commands answer "not handled"
// until they are built here.
#include "engine/foundation/seq_context.h"
#include "game/save/game_data_container.h"
#include "game/command/seq_command_handlers.h"
#include "game/save/npc_state_lists.h"

namespace vesk::seq_cmd {

// 10192: what every villager says now, recomputed for the story as it stands.
int32_t UpdateNpcTalksCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result == nullptr) return kSeqCommandNotHandled;
    if (GameDataTableSet* data = GetGameDataContainer()) UpdateCurrentNpcTalks(data->npcLists);
    result->Clear();
    result->SetInt(1);
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
