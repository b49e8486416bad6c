// The named menu access operations, answered by the published menu controller's screen table
// (see menu_access.h).
#include "game/menu/menu_access.h"

#include "engine/foundation/hash.h"
#include "game/menu/menu_controller.h"

namespace vesk {

bool OpenMenuScreen(uint32_t nameHash, uint8_t value) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->OpenScreen(nameHash, value);
}

bool OpenEndWindow(uint8_t noSave) {
    constexpr uint32_t kEndWindowHash = varo::ConstCrc32(kEndWindowName);
    return OpenMenuScreen(kEndWindowHash, noSave);
}

bool IsMenuScreenOpen(uint32_t nameHash) {
    const CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->IsScreenOpen(nameHash);
}

bool CloseMenuScreen(uint32_t nameHash) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->CloseScreen(nameHash);
}

uint32_t GetMenuOpenRequestCount() {
    const CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->GetOpenScreenCount() : 0;
}

const MENU_OPEN_REQUEST* GetMenuOpenRequests() {
    static const MENU_OPEN_REQUEST kNoScreens[1] = {};
    const CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->GetOpenScreens() : kNoScreens;
}

void ResetMenuOpenRequests() {
    if (CMenuController* controller = GetMenuController()) controller->CloseAllScreens();
}

}  // namespace vesk
