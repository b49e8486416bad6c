// The floor-info notice mode of the field information window.
#include "game/menu/rpg_info_window.h"

namespace vesk {
namespace rpg_info_window_detail {
uint8_t g_floorInfoMode = 1;
}  // namespace rpg_info_window_detail

void SetFloorInfoNotice(uint8_t mode) {
    rpg_info_window_detail::g_floorInfoMode = mode;
}

uint8_t GetFloorInfoNoticeMode() {
    return rpg_info_window_detail::g_floorInfoMode;
}

}  // namespace vesk
