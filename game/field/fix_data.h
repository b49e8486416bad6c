// The field's resident data: what stays loaded for the whole game, independent of the map. The
// main scene requests it once at its start, waits while it loads and releases it at its end.
// Resident menus are the ones "MenuCreateConfig" lists; the wait holds while the world exists
// and that table has not loaded. Main thread only.
#pragma once

namespace vesk {

// Requests the resident data; true when the trophy table is set up (or was before).
bool LoadFixData();
bool IsFixDataLoading();
void ReleaseFixData();
// False while "MenuCreateConfig" is not loaded.
bool AreResidentMenusReady();
// False (nothing made) while "MenuCreateConfig" is not loaded.
bool OpenResidentMenus();
// Whether the resident data is held (between LoadFixData and ReleaseFixData).
bool IsFixDataHeld();

}  // namespace vesk
