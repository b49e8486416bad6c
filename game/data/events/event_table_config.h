// The event, footing, collision-mesh flag and tunnel tables: installs of their lists and lookups
// by id or key. Lists whose records only carry their key keep the pending record until their
// readers define them. The event tables have their own headers (event_data_config.h,
// event_camera_preset_config.h, event_resource_config.h, included here).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/chara/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/events/event_camera_preset_config.h"
#include "game/data/events/event_data_config.h"
#include "game/data/events/event_resource_config.h"
#include "game/data/chara/funya_tunnel_config.h"

namespace vesk {


}  // namespace vesk
