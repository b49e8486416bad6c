// The named menu access operations over the table of open screens (see menu_access.h).
#include "game/menu/menu_access.h"

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

namespace menu_access_detail {
MENU_OPEN_REQUEST g_openMenus[kMenuOpenCapacity] = {};
uint32_t g_openMenuCount = 0;

int32_t FindOpenMenu(uint32_t nameHash) {
    for (uint32_t i = 0; i < g_openMenuCount; ++i) {
        if (g_openMenus[i].nameHash == nameHash) return static_cast<int32_t>(i);
    }
    return -1;
}
}  // namespace menu_access_detail

bool OpenMenuScreen(uint32_t nameHash, uint8_t value) {
    using namespace menu_access_detail;
    if (nameHash == 0) return false;
    if (FindOpenMenu(nameHash) >= 0) return true;
    if (g_openMenuCount >= kMenuOpenCapacity) return false;
    g_openMenus[g_openMenuCount++] = {nameHash, value};
    return true;
}

bool OpenEndWindow(uint8_t noSave) {
    return OpenMenuScreen("end_window"_h, noSave);
}

bool IsMenuScreenOpen(uint32_t nameHash) {
    return nameHash != 0 && menu_access_detail::FindOpenMenu(nameHash) >= 0;
}

bool CloseMenuScreen(uint32_t nameHash) {
    using namespace menu_access_detail;
    const int32_t index = nameHash != 0 ? FindOpenMenu(nameHash) : -1;
    if (index < 0) return false;
    for (uint32_t i = static_cast<uint32_t>(index) + 1; i < g_openMenuCount; ++i)
        g_openMenus[i - 1] = g_openMenus[i];
    --g_openMenuCount;
    return true;
}

uint32_t GetMenuOpenRequestCount() {
    return menu_access_detail::g_openMenuCount;
}

const MENU_OPEN_REQUEST* GetMenuOpenRequests() {
    return menu_access_detail::g_openMenus;
}

void ResetMenuOpenRequests() {
    menu_access_detail::g_openMenuCount = 0;
}

}  // namespace vesk
