// The battle's bridge to its heads-up screens: battle code holds no menu pointers; every operation
// finds its screen by menu id, does nothing while that screen is not open, and hands on one call
// or value. Character operations pick the screen by the character's side (standard enemies the
// enemy panels, bosses and mid-rank enemies the boss panel, the party but the controlled one the
// party panels) and ignore stale handles. The bridge state opens and closes the battle heads-up
// together with the battle: 1 closed, 2 screens opening, 3 layers opening, 4 shown, 5 closing.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}  // namespace varo

namespace vesk {

class CBattleManager;
class CScnGameWorld;
struct MapObject;

struct BTL_HUD_BRIDGE {
    static constexpr uint8_t kClosed = 1;
    static constexpr uint8_t kMenusOpening = 2;
    static constexpr uint8_t kLayersOpening = 3;
    static constexpr uint8_t kShown = 4;
    static constexpr uint8_t kClosing = 5;
    uint8_t state = kClosed;
    uint8_t closeRequest = 0;
    uint8_t openRequest = 0;
    uint8_t closeOption = 0;  // handed to the battle screen's close, then cleared
    // The party panels' hold byte: while set the panels stay as they stand. The player's battle
    // control clears it every frame it runs.
    uint8_t playerStatusHold = 0;
};

// Writes the request pair (close, open): (1, 0) asks to close, (0, 1) to open.
void RequestBattleHud(BTL_HUD_BRIDGE& bridge, uint8_t close, uint8_t open);
// The requests (an open first, then a close, so a close in the same frame wins), then the state
// steps: 2 -> 3 once the screens have loaded, 3 -> 4 once their layers have opened, 5 -> 1 once
// the party panels have closed.
void UpdateBattleHudBridge(BTL_HUD_BRIDGE& bridge);

// The party panels' layout mode (1 assigns the party to the panels); the result goes into the
// layout byte of both command palettes. False without the screen or while it is first opening.
bool SetPlayerStatusMode(uint8_t mode);
// An enemy's level: its enemy panel takes the value and redraws; a boss panel showing it redraws
// its level text.
void RefreshCharaLevel(uint32_t value, uint32_t chara);
// A character's HP gauge from one rate to another on the panel its side shows it on.
void UpdateHpGauge(float before, float after, uint32_t chara);
// An HP change told as (lost, current, maximum): the loss is bounded by what there was (a heal by
// the room to the maximum), a living character's gauge shows at least "hpBarViewMinRate", and
// a maximum of 0 shows an empty gauge.
void NotifyHpGaugeChange(int32_t lost, uint32_t current, uint32_t maximum, uint32_t chara);
// The first party panel showing the character is marked changed.
void MarkPartyPanelChanged(uint32_t chara);
// The party panels' request flag.
void RequestPlayerStatusRefresh();
// Slots 0-3 of both command palettes cleared, their click animations restarted.
void ResetBattleCmdPallets();
// A command of the controlled character ended: both palettes' slots let go of their click
// (decided cleared, the click animations stopped). The palettes back to rest when another member
// takes control.
void StopBattleCmdPalletClicks();
void ResetBattleCmdPalletFocus();
// Off the battle maps no palette stays expanded: one that is (with its guide) closes at once,
// unless the battle heads-up is up (it rests its palettes itself).
void CloseExpandedBattleCmdPallets();
// The command the palette of a page (0 the skills, 1 the second fighting style) shows in a slot:
// what a press of that slot asks for (0 without the screen, the palette or a command there).
uint32_t GetBattleCmdPalletCommand(uint32_t page, uint32_t slot);
// The enemy panels' init value.
void SetCharaStatusInitValue(uint32_t value);
// A boss or mid-rank enemy's panel: refresh requested; with its part data stored.
void RequestBossPanelRefresh(uint32_t chara);
void SetBossPanelPart(uint32_t chara, const void* part);
// The party leader's panel value (column, A, B); columns with bit 0x80 are ignored.
void ShowPartyPanelValue(uint8_t column, uint32_t a, uint32_t b);
// The surfing support byte of the party panels.
void SetPlayerStatusSurfSupport(uint8_t value);
// The party panels' "battle_status" layers taken down (at once when `instant`), or the screen
// opened with them brought up (true when it is open afterwards).
void HidePlayerStatusLayers(bool instant);
bool OpenPlayerStatusMenu();
// The party panels are up: their layers have opened, not all of them have closed, the screen's
// closed byte is clear and every panel layer in use has its close request (the screen's own
// test of the field's town display).
bool IsPlayerStatusShown();
// The weapon slot (0-2) the player's weapon switch last chose for the controlled member, 0xFF
// none. The switch writes it; the party panels' weapon slots focus it when they are set up.
uint8_t GetSelectedWeaponSlot();
void SetSelectedWeaponSlot(uint8_t slot);
// A boss or mid-rank enemy's trance: the boss panel shows it afresh (no part data).
void ShowBossTrance(uint32_t chara);
// A hitable object's target cursor this frame at the position (kind 1 the current target, 2 a
// secondary one), for the object while its node (its model object) is there; its marker slot + 1,
// 0 without the node, when no slot is free or the screen is not open.
uint32_t SetHitableObjMarker(const varo::CObject* node, const varo::TVector3& position, float size, uint8_t kind,
                             uint32_t objectHandle);
// A battle character's (or its part's) target cursor this frame, the same way.
uint32_t ShowBtlTargetCursor(const varo::TVector3& position, float size, uint32_t partId, uint8_t kind,
                             uint32_t objectHandle);

// Pass 15 of the battle frame: the bridge's update.
void UpdateBtlHudPass(CBattleManager& manager);
// The zozoz power gauge's flag and power on the battle manager, from the heads-up state, the field
// party and the trance charge (run by the heads-up pass each battle frame).
void UpdateZozozGauge(CBattleManager& manager);
// The field object of the zozoz among the field party's four slots, null when none stands there.
const MapObject* FindFieldPartyZozoz(CScnGameWorld& world);

}  // namespace vesk
