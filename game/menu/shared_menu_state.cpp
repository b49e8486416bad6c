// The menu state the game's screens share.
#include "game/menu/shared_menu_state.h"

namespace vesk {

SharedMenuState& GetSharedMenuState() {
    static SharedMenuState state;
    return state;
}

}  // namespace vesk
