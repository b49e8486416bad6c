// The panels that describe a member's dodiv on the main menu's member pages: the description
// panel "member_dodiv_skill_info" for one of the member's dodiv slots, and the four overview rows
// "member_dodiv_list_param" for the member's style. Icons come from the skill texture pack; the
// titles from the screen's own texts (empty when the screen lacks them). A missing panel layer
// or part is skipped. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
class CMenuLayerObject;
class CMenuObject;
}  // namespace varo

namespace vesk {

// What a panel shows of one technique.
struct SkillInfoEntry {
    const varo::NounInfoRecord* name = nullptr;  // its BattleSkillText word, null when absent
    const char* description = nullptr;  // its BattleSkillText text, null when absent
    int32_t level = 0;
    uint32_t iconId = 0;  // its texture in the skill texture pack
    uint32_t techniqueId = 0;
};

// False, the entry as it was, for id 0 or an id without a BattleTechnic record.
bool FillSkillInfoEntry(SkillInfoEntry& entry, uint32_t techniqueId, int32_t level);
// 1 plus the level step of each charge entry ("bld_011" .. "bld_033") the character has learned
// in its own style whose first technique is `techniqueId`.
int32_t GetDodivLevel(uint32_t charaHandle, uint32_t techniqueId);

// A dodiv list item and the description panel for the item's entry: `FillDodivSkillPanel` over
// the member's dodiv list (with levels), `FillDodivStylePanel` over the opened styles. Names come
// from the naming table of the item layer's first copy. False, nothing changed, without the game
// data, that copy's live model and naming table, the item's icon component or the skill texts.
bool FillDodivSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t entryIndex,
                         uint32_t charaHandle);
bool FillDodivStylePanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t entryIndex);

// The description panel for the member's dodiv slot `slot`: with the style list focused the
// member's style itself; for the maid style its two fixed techniques ("dodiv01_010" for slot 0
// and for any slot past 1, "dodiv01_020" for slot 1); otherwise the technique equipped in the
// slot. False, nothing changed, without the game data, the panel layer or the skill texts.
bool FillDodivInfoData(varo::CMenuObject& screen, uint32_t slot, uint32_t charaHandle);
// The four overview rows for a style: mode 0 (classic) empties them, mode 1 (maid) names its two
// fixed techniques in rows 0 and 1 and hides rows 2 and 3, mode 2 (pedigree) shows the four
// equipped techniques with their levels; any other mode changes nothing. `iconLayer` (may be
// null) gets the style's picture. Nothing without the game data or the skill texts.
void FillDodivNameRows(varo::CMenuObject& screen, varo::CMenuLayerObject* iconLayer, uint32_t mode, uint32_t charaHandle);

}  // namespace vesk
