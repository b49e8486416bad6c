// What the player control's two files share: the battle control's result codes and the lookups
// of the controlled member's battle character and control action. Private to game/chara.
#pragma once

#include <cstdint>

namespace vesk {

struct BtlCharaWork;
struct MapObject;
struct PlayerInputState;
class CCharaCtrlAction;
class CScnGameWorld;

namespace player_control_detail {

// Battle control results.
inline constexpr uint32_t kBattleResultNone = 0;
inline constexpr uint32_t kBattleResultCommand = 1;
inline constexpr uint32_t kBattleResultGuardPressed = 2;
inline constexpr uint32_t kBattleResultGuardHeld = 3;
inline constexpr uint32_t kBattleResultAvoid = 4;
inline constexpr uint32_t kBattleResultCharaChanged = 5;

// The controlled member's battle character in the running battle manager, or null.
BtlCharaWork* FindPlayerBattleChara(CScnGameWorld& world);
CCharaCtrlAction* FindPlayerCtrlAction(const MapObject& member);
bool IsPlayerMapKind248(uint8_t kind);
// The frame's asks of the two battle palettes, afresh: the shown page's palette expands unless
// input is held back (page 0 the skills, page 1 the second style), the other rests; the charge
// and decided slots are forgotten.
void RefreshBattlePallets(PlayerInputState& input);

}  // namespace player_control_detail
}  // namespace vesk
