// The hit application: what one executed hit does to its target once its damage is known, run
// by the battle manager's hit list for every hit executed in a frame, in record order. It takes
// HP and MP with the floors and the rules that keep a character alive, marks deaths, fills and
// breaks the break gauge, plays the hit effects and the attacker's hit stop, queues the target's
// reaction and shows the popup. A missing work, object or table ends only the step needing it.
#pragma once

#include <cstdint>

#include "game/battle/hits/btl_hit_info.h"

namespace vesk {

class CBattleManager;
class CDropItemManager;
struct BTL_DAMAGE_RESULT;
struct BTL_REACTION_REQUEST;
struct HITABLE_BREAK;
struct BtlCharaWork;

// The hit list's on-hit callback (the manager is its user data); nothing without a manager.
void ApplyBtlHitEvent(BTL_HIT_INFO_EXE hit, CBattleManager* manager);
// A broken prop's loot thrown where it stood, named by the whole prop: its money (raised
// by the researched money technologies) or its item; on a dungeon floor, with a chance of 10% plus
// the researched floor technologies (channel 10), also the floor restorative "btl0009".
void DropHitableLoot(CDropItemManager& drops, const HITABLE_BREAK& loot);

// The party has an active member and every active member's battle data shows 0 HP.
bool IsPartyWipedOut(const CBattleManager& manager);

// What the hit application adds to a built reaction request (btl_reaction.h) before queueing
// it: the direction (the damage floor's throw for a target facing it in action state 3, the blast
// pressure's push along the attacker's facing, the turn of a guard toward the blow while the guard
// rotation is on and of any blow of attack kind 23), none for a target broken three times unless
// its action keeps it, and the death knock-up of a lethal blow of second kind 2 on an enemy.
void CompleteBtlReactionRequest(BTL_REACTION_REQUEST& request, const BTL_DAMAGE_RESULT& result,
                                const BTL_HIT_INFO_EXE& hit, const BtlCharaWork* attacker, const BtlCharaWork& target);

// The status visual a hit flashes on its target's model: "default_hit_effect" on an enemy,
// "default_hit_effect_party02" on "para_cp00020", "default_hit_effect_party01" on anyone else;
// 0 (none) unless a damage handler ran, and never with a forced hit effect.
uint32_t GetBtlHitFlashName(const BTL_DAMAGE_RESULT& result, const BtlCharaWork& target);

// Popup flag word of a hit's result.
enum BtlHitPopupFlag : uint32_t {
    kHitPopupPlayerSide = 0x1,
    kHitPopupEnemy = 0x2,
    kHitPopupPoison = 0x8,
    kHitPopupHeal = 0x10,
    kHitPopupFlag40 = 0x40,
    kHitPopupFlag80 = 0x80,
    kHitPopupCritical = 0x100,
    kHitPopupGuarded = 0x200,
    kHitPopupFlag400 = 0x400,
    kHitPopupSpecial = 0x800,
    kHitPopupElementWeak = 0x1000,
    kHitPopupNoChange = 0x2000,
};
// The word for a result on a target of these side flags with the HP change shown (0 when the
// hit shows no popup: self-destruct, erase or a forced hit effect).
uint32_t GetBtlHitPopupFlags(const BTL_DAMAGE_RESULT& result, uint32_t targetSide, int32_t shownHp);

// The HP a hit leaves a target with before the keep-alive rules: current HP - damage, raised to
// the floor of `floorPercent` (above -1: 0 means 1 HP, else max HP x percent / 100, truncated).
// `floored` tells whether the floor held.
int64_t ApplyBtlHpFloor(int64_t newHp, uint32_t maxHp, float floorPercent, bool* floored);

// Debug switch (off by default): while set, a hit no longer records its attacker as the target's
// last attacker; everything else of the hit goes on as ever.
bool& BtlDebugNoLastAttacker();

}  // namespace vesk
