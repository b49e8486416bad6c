// Built sequence command handlers: items.
// The family's other commands answer "not handled" until they are built here.
#include "game/command/seq_command_handlers.h"

namespace vesk::seq_cmd {

int32_t ItemReservedCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (result != nullptr) result->SetInt(0);
    return 1;
}

}  // namespace vesk::seq_cmd
