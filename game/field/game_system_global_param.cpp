// The one record, with the defaults.
#include "game/field/game_system_global_param.h"

namespace vesk {

GameSystemGlobalParam& GetGameSystemGlobalParam() {
    static GameSystemGlobalParam param;
    return param;
}

}  // namespace vesk
