// Built sequence command handlers: army battle.
// The family's other commands answer "not handled" until they are built here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

int32_t AlwaysTrueCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result != nullptr) result->SetInt(1);
    return 1;
}

}  // namespace vesk::seq_cmd
