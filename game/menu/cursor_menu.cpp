// The cursor menu's flag (see cursor_menu.h) and its seam to the player input state's sample.
#include "game/menu/cursor_menu.h"

#include "engine/foundation/hash.h"
#include "game/menu/menu_access.h"
#include "game/save/control_input_state.h"
#include "game/system/seam.h"

namespace vesk {
namespace cursor_menu_detail {

using varo::operator""_h;

constexpr uint32_t kCursorMenuName = "cursor_menu"_h;
constexpr uint32_t kEndWindowMenuName = "end_window"_h;
uint8_t g_cursorMenuFlag = 0;

class CCursorMenuFlag final : public ICursorMenuFlag {
public:
    void SetCursorMenuFlag(uint8_t flag) const override { vesk::SetCursorMenuFlag(flag); }
};

const CCursorMenuFlag g_cursorMenuFlagSetter;
const SeamLink<ICursorMenuFlag> g_cursorMenuFlagLink(g_cursorMenuFlagSetter);

}  // namespace cursor_menu_detail

bool SetCursorMenuFlag(uint8_t flag) {
    using namespace cursor_menu_detail;
    if (!IsMenuScreenOpen(kCursorMenuName)) {
        g_cursorMenuFlag = 0;
        return false;
    }
    g_cursorMenuFlag = IsMenuScreenOpen(kEndWindowMenuName) ? 1 : flag;
    return true;
}

uint8_t GetCursorMenuFlag() {
    using namespace cursor_menu_detail;
    return IsMenuScreenOpen(kCursorMenuName) ? g_cursorMenuFlag : 0;
}

}  // namespace vesk
