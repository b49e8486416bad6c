// The menu controller at start-up (made in its memory area with the counts of the system
// configuration, published, its phase work installed, the menu icon manager made with it) and
// the menu releases of the teardown: the controller with the icon manager, and the published
// keyboard glyph configuration, which the start-up loads from its file. Each release is safe on
// what was never made and safe twice.
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/manager_types.h"
#include "engine/runtime/system_config.h"
#include "game/app/startup_wiring.h"
#include "game/data/menus/menu_kb_gaiji_config.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_manager.h"
#include "game/menu/menu_input_glyphs.h"

namespace vesk {
using varo::operator""_h;

bool MenuControllerStartStep() {
    const uint32_t controllers = varo::GetSystemConfigCount(
        "MENU_CTRL_NUM"_h, static_cast<int32_t>(CMenuController::kDefaultControllerCount));
    const uint32_t events = varo::GetSystemConfigCount(
        "MENU_CTRL_EVENT_NUM"_h, static_cast<int32_t>(CMenuController::kDefaultEventCount));
    const bool made = CreateMenuController(varo::kAreaMenuObj, varo::kAreaMenuResGpu, controllers, events);
    varo::SetManagerWork(varo::ManagerType::kMenuController, made ? &UpdateMenuController : nullptr);
    if (made) CreateMenuIconManager();
    const bool typed = varo::GetManagerComponentType(varo::ManagerType::kMenuController,
                                                     CMenuController::kPhaseMask) != nullptr;
    return made && typed;
}

void MenuControllerTermStep() {
    varo::SetManagerWork(varo::ManagerType::kMenuController, nullptr);
    DestroyMenuController();
    DestroyMenuIconManager();
}

void KbGlyphConfigTermStep() {
    DetachKeyboardGlyphTable();
    GetMenuKbGaijiConfig().Clear();
}

void FillMenuStartup(varo::AppGameHooks* hooks) {
    hooks->menuController = &MenuControllerStartStep;
    hooks->menuControllerTerm = &MenuControllerTermStep;
    hooks->glyphsTerm = &KbGlyphConfigTermStep;
    hooks->keyboardGlyphs = &LoadAndAttachKeyboardGlyphs;
}

}  // namespace vesk
