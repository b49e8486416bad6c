// The sequence command that makes generated enemies defeat themselves.
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"

namespace vesk::seq_cmd {

// 4007 (id, [whole placement = false]) -> int 1; int 0 without an argument. The id names a
// generated enemy, or with argument 1 true an enemy placement whose every enemy is meant.
int32_t KillGenerateCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t argc) {
    if (argc == 0) return ResultInt(result, 0);
    const bool whole = argc > 1 && ArgBool(args, argc, 1, frame);
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) enemies->SuicidePlacement(ArgUInt(args, argc, 0, frame), whole);
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
