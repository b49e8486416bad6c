// The game's menu screens by class: the menu controller makes each screen it opens as the class
// its layout name asks for (a name without a class of its own gets a plain CLuaMenuObject), in
// the memory area it is given, and gives it back through the same table. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CLuaMenuObject;

// Null when the area has no room.
CLuaMenuObject* CreateMenuScreenObject(uint32_t menuId, uint8_t areaId);
void DestroyMenuScreenObject(CLuaMenuObject* screen, uint8_t areaId);
// The layout name of a screen the table lists ("main_menu"); null for any other id.
const char* FindMenuScreenClassName(uint32_t menuId);
// A screen class whose code sits above the menus (the army's heads-up screen reads the army's
// records), made by name like those of the table. Registered at start-up; an id already known is
// kept as it is, and false when the few places for such classes are taken.
bool RegisterMenuScreenClass(uint32_t menuId, const char* name, CLuaMenuObject* (*make)(uint8_t areaId));

}  // namespace vesk
