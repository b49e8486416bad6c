// The tag tables of the menu engine's files: menu data, text tables, the menu camera
// settings, font styles and fonts.
// Each table is constant data bound at compile time, listed once in the tag catalogue, counted
// and sorted in place by its first load and never changed otherwise.
#pragma once

#include "engine/config/cfg_types.h"

namespace varo {

// varo::CResMenuData
TagDispatchTable& GetMenuDataTagTable();
// varo::CResText
TagDispatchTable& GetResTextTagTable();
// common/menu/config/menu_camera_config.cfg.bin
TagDispatchTable& GetMenuCameraConfigTagTable();
// common/font/font_style/%s/font_style.cfg.bin
TagDispatchTable& GetFontStyleTagTable();
// common/font/font/%s/vsk_font.cfg.bin
TagDispatchTable& GetFontTagTable();

}  // namespace varo
