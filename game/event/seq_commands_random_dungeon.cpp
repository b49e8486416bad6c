// Built sequence command handlers: the running random dungeon's happenings. The family's other
// commands answer "not handled" until they are built here. Without a running dungeon a command
// does nothing and still gives its result.
#include "engine/foundation/seq_context.h"
#include "game/event/seq_command_handlers.h"
#include "game/map/random_dungeon_floor.h"

namespace vesk::seq_cmd {

// 10480: the happening of the next floor (the low 8 bits of the type); the full recovery and the
// instant happenings act at once.
int32_t SetHappeningFloorCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (count == 0 || result == nullptr) return kSeqCommandNotHandled;
    SetPendingHappening(args[0].ToUnsigned(&frame) & 0xFFu);
    result->Clear();
    result->SetInt(1);
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
