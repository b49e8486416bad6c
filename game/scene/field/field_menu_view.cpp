// The field's side of the menu 3D view that a menu's 3D character asks for: entering it hides the
// field's heads-up menus (the info window among them), holds the field's updates when they run
// and raises the pipeline's menu-view flag; leaving it gives back what entering took. While the
// view shows, the menus' entry of the view-mode table is on with no bits, which the character
// rules read as every character-state action locked. Main thread only.
#include "engine/pipeline/render_pipeline.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/scene/field/field_menu_mode.h"
#include "game/scene/view_mode_table.h"
#include "game/system/seam.h"

namespace vesk {
namespace field_menu_view_detail {

// Whether the view held the field's updates (a field already held by a menu scene is left to it).
bool g_heldField = false;

class CFieldMenuView final : public IFieldMenuView {
public:
    void EnterMenu3DView() const override {
        SuspendFieldMenus(true);
        if (GetFieldMenuModeState().fieldRunning != 0) {
            PauseFieldForMenu(1);
            g_heldField = true;
        }
        varo::GetRenderPipeline().m_menuView = 1;
    }
    void LeaveMenu3DView(bool restore) const override {
        varo::GetRenderPipeline().m_menuView = 0;
        if (!restore) return;
        if (g_heldField) ResumeFieldAfterMenu();
        g_heldField = false;
        ResumeFieldMenuCategory(false);
    }
    void SetCharaActionLock(bool on) const override {
        SetViewMode(kViewModeMenu, on, 0);
    }
};

const CFieldMenuView g_fieldMenuView;
const SeamLink<IFieldMenuView> g_fieldMenuViewLink(g_fieldMenuView);

}  // namespace field_menu_view_detail
}  // namespace vesk
