// The main menu's equipment comparison: a party member's five attack and defence values as its
// battle data gives them, and the change a candidate item would make in one equipment slot. The
// candidate is tried on (taken from whoever wears it, worn in the slot) and everything is put
// back before the call returns: the party's equipment, the items' records and the member's battle
// data end as they were. The panel filler writes the values, their differences in parentheses,
// the up/down font styles and the three-track gauges. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace varo {
class CMenuLayerObject;
class CMenuNamingSetting;
class CMenuObject;
}

namespace vesk {

struct PartyBattleValues;

// Weapon near, weapon far, weapon magic, armour, armour magic.
inline constexpr uint32_t kEquipCompareValueCount = 5;

struct EQUIP_COMPARE_VALUES {
    int32_t value[kEquipCompareValueCount] = {};  // with the current equipment
    int32_t diff[kEquipCompareValueCount] = {};  // with the candidate, less the current (0 without one)
};

// Value i of the battle values: (base + bonus) x rate x status rate in 64 bits, then as a float
// scaled by 0.0001 and truncated (the base as its 16-bit field).
int32_t CalcEquipCompareValue(const PartyBattleValues& values, uint32_t i);

// The member's values now and with `candidate` worn in `slot` (0-5) at the slot's weapon set in
// use. False without the member's battle data; no candidate, the current item, a slot outside 0-5
// or a candidate that cannot be worn there gives differences of 0.
bool CompareMemberEquip(CharaHandle chara, ItemHandle current, ItemHandle candidate, int32_t slot,
                        EQUIP_COMPARE_VALUES& out);

// The three gauge rates of a value W with difference d: Y = min(W / 999, 1) (0 for W 0); track 0
// Y plus a rise, track 1 Y, track 2 Y plus a fall.
void CalcEquipCompareGaugeRates(int32_t value, int32_t diff, float (&rates)[3]);

// The comparison panel: "text_weapon_near" ... with "_diff" nodes, "fontstyle_up"/"_down"/"_def"
// by the sign of the difference, and the gauges "weapon_near" ... (track 0 the raised share, 1
// the current, 2 the lowered) unless the layer is still being set up.
void FillEquipCompareLayer(varo::CMenuLayerObject& layer, const EQUIP_COMPARE_VALUES& values);

// The funya squad panels of the screen's layer for the party's squad slot `index` (0-4; all five
// for a negative index): the part named "text_name" gets the squad's name, "text_unit" its
// personnel "%02d/%02d" of its maximum and "text_lv" its level, the names from the naming table
// of the layer's first copy. A slot's panel is the copy of its number, or the first copy for
// every slot with `singleLayer`. An empty slot, or one without status entry, parameter or base
// record, is skipped; so is a name the naming table lacks.
void FillFunyaStatusPanels(varo::CMenuObject& screen, uint32_t layerHash, int32_t index, bool singleLayer);

// MP as unison points of `perPoint` MP each: the six "bar_mp" rates (1 for each whole point, the
// fraction for the next bar, 0 after), the whole points and the points maximum MP holds. A
// divisor of 0 gives no points at all.
struct UNISON_BARS {
    float rates[6] = {};
    uint32_t full = 0;
    uint32_t owned = 0;
};
UNISON_BARS CalcUnisonBars(float mp, uint32_t maxMp, uint32_t perPoint);

// The party members' status panels on the screen's layer: order position `member` (all seven for
// a negative one), each shown member on the next copy of the layer (or all on the first copy with
// `singleLayer`), names taken from the naming table of the first copy. A position that is empty,
// a guest, or without base record, party record or battle data is skipped and takes no copy.
// HP, MP, experience, level, maximum HP, the name, the gauges "hp", "exp" and "bar_mp" (MP in
// unison points, "unisonGuagePerPoint" MP each; a divisor of 0 gives no points), the unison
// marks, the meal texts and the face icon of `iconKind`.
void FillCharaStatusPanel(varo::CMenuObject& screen, uint32_t layerHash, int32_t member, uint32_t iconKind,
                          bool singleLayer);

// The costume the main menu's selected member wears, whichever member the panel shows: its name on
// "text_costume" and its icon on "mesh_costume" / "tex_costume"; nothing on a panel without
// either, when the screen is not the main menu or when the member wears none.
void FillWornCostume(varo::CMenuObject& screen, varo::CMenuLayerObject& panel, const varo::CMenuNamingSetting& naming);

// The active passive skills of the party member `chara`, their names on the layer's "text_skill"
// nodes in naming order; nothing without the member's battle data or the skill text table.
void FillMemberPassiveList(varo::CMenuLayerObject& layer, CharaHandle chara);

// One passive skill: "text_skill" its name, "text_skill_info" its description (both empty for id
// 0 or a skill the table lacks), "text_mp_title" and "text_mp" emptied and "mesh_icon" hidden.
void FillPassiveSkillPanel(varo::CMenuLayerObject& layer, uint32_t skillId);

}  // namespace vesk
