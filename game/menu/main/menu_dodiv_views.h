// The main menu's dodiv pages: a character's fighting styles (dodiv) and what goes with them. The
// dodiv list view keeps one dodiv id per list position; the focus moves between the member's
// dodiv list and the style list, and the learned count depends on which has it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace vesk {

class CMenuDodivView : public varo::TAddPropertyCreator<CMenuDodivView, varo::CMenuListView> {
public:
    static constexpr uint32_t kDodivCapacity = 16;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_dodivCount); }
    // The id at the cursor's position (row x columns + column); 0 for an empty list or a
    // position outside the ids.
    uint32_t GetCurrentDodivId() const;
    // Appends an id (false when full).
    bool AddDodivId(uint32_t id);
    // The list rebuilt for the view's character. With the main menu's style list focused: the
    // styles whose open flag is set, in style order; otherwise, for each of "bld_010", "bld_020"
    // and "bld_030" the character has learned in its own style, that entry's first and second
    // technique ids. False, with the list as it was, for a handle that names no character.
    bool BuildDodivList();

    uint32_t m_charaHandle = 0;
    uint32_t m_dodivIds[kDodivCapacity] = {};
    uint32_t m_dodivCount = 0;
};

// The dodiv techniques a character has learned in its own style, one per list position.
class CMenuDodivSkillView : public varo::TAddPropertyCreator<CMenuDodivSkillView, varo::CMenuListView> {
public:
    static constexpr uint32_t kSkillCapacity = 64;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_skillCount); }
    // The list emptied, then filled with the ids of the learn records of the character's style
    // whose learned bit is set. Empty for character 0, a style outside the style table or a
    // character without records.
    void BuildSkillList();

    uint32_t m_charaHandle = 0;
    uint32_t m_skillIds[kSkillCapacity] = {};
    uint32_t m_skillCount = 0;
};

inline constexpr uint32_t kMemberDodivCapacity = 6;
// Whether style 0-2 is open to every member (its "flg_dodiv_0N_open" flag); false past the three.
bool IsDodivStyleOpen(uint32_t styleIndex);
// The member's dodiv techniques in list order: the two technique ids of each of "bld_010",
// "bld_020" and "bld_030" it has learned in its own style. Answers how many were written.
uint32_t ListMemberDodiv(uint32_t charaHandle, uint32_t (&ids)[kMemberDodivCapacity]);

// The index 0-2 of a fighting style in the style table ("dodiv_00_classic", "dodiv_01_maid",
// "dodiv_02_pedigree"), -1 for any other id.
int32_t FindDodivStyleIndex(uint32_t styleId);
// How many dodiv the character has learned: with the style list focused, the styles opened
// ("flg_dodiv_00_open" .. "flg_dodiv_02_open"); otherwise two for each of "bld_010", "bld_020" and
// "bld_030" it has learned in its own style (the member list's length). 0 for a handle that
// names no character.
uint32_t CountDodivLearned(uint32_t charaHandle);
// On the screen's list layer (offset 0) with a cursor control: the layer made a control layer or
// not, the cursor drawn or not, and on enabling its focus range set to `focusCount` in its own
// focus group (nothing of this without the screen, the layer or the cursor control); then the
// main menu's style-list flag = `dodiv02`.
void SetDodivListFocus(uint32_t menuId, uint32_t listLayer, bool enable, uint8_t focusCount, bool dodiv02);

}  // namespace vesk
