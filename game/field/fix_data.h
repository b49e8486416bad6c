// The field's resident data: what stays loaded for the whole game, independent of the map. The
// main scene requests it once at its start, waits while it loads and releases it at its end: the
// effect group "Fix", the resident menus ("MenuCreateConfig" rows with the ninth flag, the one
// its readers leave to the game) and the trophy table of the achievements. The wait holds while
// the world exists and the menu table has not loaded. With them go the command effect scripts,
// the common NPC file and, while the menu icon manager exists, its listed icon groups. Main
// thread only.
#pragma once

namespace vesk {

// Requests the resident data; true when the trophy table is set up (or was before).
bool LoadFixData();
bool IsFixDataLoading();
void ReleaseFixData();
// False while "MenuCreateConfig" is not loaded or a resident menu is still loading.
bool AreResidentMenusReady();
// False (nothing made) while "MenuCreateConfig" is not loaded.
bool OpenResidentMenus();
// The field's start: every menu the table creates at start that is not open (one the previous
// field closed comes back), then "cursor_menu" when it is not open.
void OpenFieldStartMenus();
// Whether the resident data is held (between LoadFixData and ReleaseFixData).
bool IsFixDataHeld();

}  // namespace vesk
