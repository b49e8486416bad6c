// The field's menu keys as menu-scene requests. Each builder looks at this frame's input and,
// when its key is on and its conditions hold, fills `out` and answers true; the caller posts the
// request (free movement and airship flight call them in their own order). With keyboard and
// mouse the request names the command that opened it (word 3), with a pad it carries 0.
#pragma once

#include <cstdint>

#include "game/world/scene_state_trg.h"

namespace varo {
class CInputCtrl;
}

namespace vesk {

class CScnGameWorld;

// The main menu at the page of the first of its commands that is on ("CMD_MENU" .. "CMD_MENU_
// QUORVEL", then the teleport map and the map key held or released); "CMD_MENU_OPTION" stops the
// search without a request. The map key opens once it has been held past the main menu's
// threshold, or on a release after a shorter press. A page the common limit table restricts does
// not open. The field info window hears of the menu keys on every call.
bool RequestMainMenuFromField(const varo::CInputCtrl* control, const CScnGameWorld& world, float dt,
                              MENU_SCENE_REQUEST& out);
// Inside a battle area: "CMD_MENU" or "CMD_MENU_INVENTORY" open the main menu's battle item
// page (the menu arms its battle selection itself at that page).
bool RequestBattleInventory(const varo::CInputCtrl* control, MENU_SCENE_REQUEST& out);
// "CMD_MENU_OPTION": the system menu.
bool RequestSystemMenu(const varo::CInputCtrl* control, MENU_SCENE_REQUEST& out);
// "CMD_KINGDOM_MODE" on a kingdom map (kind 7): the kingdom screen {"kingdom_menu", no start
// page, "kingdom_menu_text", 0, 0, kind 2, 0}, with the sound "sy0001". Free movement takes it as
// its kingdom command: the kingdom state it then enters opens that screen and waits for that
// layer (the kingdom scene), so the request is not posted as a menu scene.
bool RequestKingdomMenu(const varo::CInputCtrl* control, const CScnGameWorld& world, MENU_SCENE_REQUEST& out);
// "CMD_TUTORIAL" while the world's tutorial queue has a notice: the leaf book for its notice,
// any other notice through the tutorial window (selected in the tutorial list first).

}  // namespace vesk
