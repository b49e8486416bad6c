// The main menu's dodiv pages: a character's fighting styles (dodiv) and what goes with them. The
// dodiv list view keeps one dodiv id per list position; the focus moves between the member's
// dodiv list and the style list, and the learned count depends on which has it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/object/property/property.h"

namespace vesk {

class CMenuDodivView : public varo::TAddPropertyCreator<CMenuDodivView, varo::CMenuListView> {
public:
    static constexpr uint32_t kDodivCapacity = 6;

    // Menu data may set "m_skillViewType"; the view does not read it.
    VARO_PROPERTY_TABLE_DECLARE();

    int32_t GetItemCount() override { return static_cast<int32_t>(m_dodivCount); }
    // The data set-up: false (tried again) while the view has no character; else the list
    // rebuilt and reset.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // A refresh that only moved the focus fills the newly focused item alone; the item gets the
    // member's dodiv panel and its battle shortcut (member list) or the style's panel (style list).
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The character set, the list rebuilt and reset.
    void SetChara(uint32_t charaHandle);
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
    int32_t m_lastIndex = -1;
    uint8_t m_skillViewType = 0;
};

// The dodiv techniques a character has learned in its own style: a fixed number of the style's
// learn records is scanned (5, 12 and 17 for the three styles), and the list keeps the record
// positions of the learned ones.
class CMenuDodivSkillView : public varo::TAddPropertyCreator<CMenuDodivSkillView, varo::CMenuListView> {
public:
    static constexpr uint32_t kSkillCapacity = 17;
    static constexpr uint32_t kItemCopies = 17;

    CMenuDodivSkillView();
    // Menu data may set "m_skillEffectViewType"; the view does not read it.
    VARO_PROPERTY_TABLE_DECLARE();

    int32_t GetItemCount() override { return static_cast<int32_t>(m_visibleCount); }
    // The data set-up: false (tried again) while the view has no character; else the list
    // rebuilt and reset.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The focused item gets its technique's icon and description (FillDodivSkillItem); a refresh
    // that only moved the focus skips the item handled last.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // "scroll_y" (by the right stick), "scroll_y_up" and "scroll_y_down" move the cursor a row.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // The character set, the list rebuilt and reset.
    void SetChara(uint32_t charaHandle);
    // The scan of the character's style (a style outside the style table scans the first one):
    // the learned records' positions, then the item copies emptied. Nothing changes without the
    // character, its records or the skill texts, or when the scan runs past the table.
    void BuildSkillList();
    // The technique id of visible entry `index`; 0 past the list or the table.
    uint32_t GetTechniqueId(uint32_t index) const;

    uint16_t m_scanCounts[3] = {};
    uint32_t m_recordIndexes[kSkillCapacity] = {};
    uint32_t m_visibleCount = 0;
    uint32_t m_charaHandle = 0;
    int32_t m_lastIndex = -1;
    uint8_t m_skillEffectViewType = 0;
};

// A dodiv skill list item for one technique: its icon (the skill texture pack, material
// "mem_dic_s01") and its description, with the item's frame shown.
void FillDodivSkillItem(varo::CMenuLayerObject& item, uint32_t techniqueId);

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
