// Built sequence command handlers: story phase, field information window and queues, tutorials,
// trophies, saving. The family's other commands answer "not handled" until they are built here.
#include "game/command/sequence/seq_command_handlers.h"

#include "game/field/hud/field_hud.h"
#include "game/world/game_world.h"

namespace vesk::seq_cmd {

// The info window's quest captions, then the heads-up marks rebuilt for no shown area.
int32_t RefreshInfoWindowCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    ShowRpgInfoWindow();
    if (CScnGameWorld* world = GetScnGameWorld()) UpdateFieldHud(*world, 0, false);
    result->SetInt(1);
    return kSeqCommandDone;
}

}  // namespace vesk::seq_cmd
