// The game's names for the preload records. The records live with the engine's PreLoadManager,
// which keeps them in its lists; the game fills the manager's data and model-controller
// interfaces at start-up.
#pragma once

#include "engine/file/preload_manager.h"

namespace vesk {

using PRE_LOAD_MNG_DATA = varo::PRE_LOAD_MNG_DATA;
using PRE_LOAD_DATA = varo::PRE_LOAD_DATA;

}  // namespace vesk
