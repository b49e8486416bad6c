// The menu 3D model keeper's record (see menu_model_keeper.h).
#include "game/menu/menu_model_keeper.h"

namespace vesk {

namespace {
MENU_MODEL_KEEPER g_menuModelKeeper;
}  // namespace

MENU_MODEL_KEEPER& GetMenuModelKeeper() {
    return g_menuModelKeeper;
}

}  // namespace vesk
