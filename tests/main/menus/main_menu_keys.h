// The main menu driven by keys as a player drives it, over a field resting in free movement: the
// menus take the test's keys while a MainMenuKeys lives (the fixture keeps them from the menus
// otherwise). A tap, a row of the top page opened (key I, down to the row, decide) and the way
// back to free movement (cancel on the row's screen, then on the main menu).
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/menu_access.h"
#include "game/scene/scene_manager.h"
#include "platform/input/input_devices.h"
#include "tests/support/program_fixture.h"

namespace varo::test {

class MainMenuKeys {
public:
    MainMenuKeys() { vesk::SetMenuInputLock(false); }
    ~MainMenuKeys() { vesk::SetMenuInputLock(true); }
    MainMenuKeys(const MainMenuKeys&) = delete;
    MainMenuKeys& operator=(const MainMenuKeys&) = delete;

    // A key held two frames and let go for two, as a player's tap (the menus' repeat of up and
    // down counts from a held key).
    static void Tap(uint32_t key) {
        plat::input::SetKeyDown(key, true);
        ProgramFrames::Frames(2);
        plat::input::SetKeyDown(key, false);
        ProgramFrames::Frames(2);
    }
    // The main menu opened and its top page's row `row` decided; true once the screen `screen`
    // the row opens is there (the test failing otherwise).
    static bool OpenRow(uint32_t row, uint32_t screen) {
        Tap(0x49);  // I
        const bool menu = ProgramFrames::RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the main menu's commands open");
        if (!menu) return false;
        ProgramFrames::Frames(100);  // the menu's opening, as the road waits for it
        for (uint32_t i = 0; i < row; ++i) Tap(0x28);  // down
        Tap(0x0D);  // decide
        return ProgramFrames::RunUntil([screen] { return vesk::IsMenuScreenOpen(screen); }, "the row's screen open");
    }
    // Cancel on the row's screen, then on the main menu: true back in free movement.
    static bool CloseRow(uint32_t screen) {
        Tap(0x1B);
        if (!ProgramFrames::RunUntil([screen] { return !vesk::IsMenuScreenOpen(screen); }, "the row's screen closed"))
            return false;
        ProgramFrames::Frames(10);
        Tap(0x1B);
        return ProgramFrames::RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; },
                                       "the main menu's scene ended");
    }
};

}  // namespace varo::test
