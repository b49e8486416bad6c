// The field's answer to the map's gimmicks when their countdown leaves the info window
// (IGimmickInfoWindowLink, game/map/gimmicks/map_gimmick_manager.h): the heads-up display and the window's
// quest captions are rebuilt, which puts the window's own text back in place of the countdown.
#include "game/field/hud/field_hud.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk {
namespace gimmick_info_window_link_detail {

class CGimmickInfoWindowLink final : public IGimmickInfoWindowLink {
public:
    void RefreshFieldInfoWindow() const override {
        if (CScnGameWorld* world = GetScnGameWorld()) UpdateFieldHud(*world, 0, false);
        ShowRpgInfoWindow();
    }
};

const CGimmickInfoWindowLink g_gimmickInfoWindowLink;
const SeamLink<IGimmickInfoWindowLink> g_gimmickInfoWindowLinkSeam(g_gimmickInfoWindowLink);

}  // namespace gimmick_info_window_link_detail
}  // namespace vesk
