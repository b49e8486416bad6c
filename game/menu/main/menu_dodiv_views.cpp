/*
 * Keeps the two dodiv lists of the main menu and the rules for what counts as open or learned.
 * Both views work alike: SetChara or OnSetupEnd builds a list of ids or record positions for the
 * stored character, resets the list, and SetupItem later fills items from it. The main menu's
 * `m_dodiv02List` flag, written by SetDodivListFocus, switches CMenuDodivView, its item panels and
 * CountDodivLearned between the member's techniques and the opened styles. A list built under one
 * setting of the flag must therefore be rebuilt after it changes.
 */
#include "game/menu/main/menu_dodiv_views.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/loaded_table.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/menu_dodiv_panels.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/menu/main/skill_info_panel.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {

using varo::operator""_h;

// The sign is tested before the cast, since a negative cursor would turn into a huge unsigned
// index. Zero therefore means "nothing selected" to callers.
uint32_t CMenuDodivView::GetCurrentDodivId() const {
    if (m_dodivCount == 0) return 0;
    const int32_t position = GetCursorIndex();
    return position >= 0 && static_cast<uint32_t>(position) < m_dodivCount ? m_dodivIds[position] : 0;
}

// BuildDodivList can ignore the result: it adds at most three styles or six techniques, and there
// is room for six.
bool CMenuDodivView::AddDodivId(uint32_t id) {
    if (m_dodivCount >= kDodivCapacity) return false;
    m_dodivIds[m_dodivCount++] = id;
    return true;
}

// The character is checked before anything is cleared, which is what keeps the old list intact on
// failure.
bool CMenuDodivView::BuildDodivList() {
    const CharaHandle chara{m_charaHandle};
    if (m_charaHandle == 0 || GetCharaStatus(chara) == nullptr) return false;
    m_dodivCount = 0;
    // Clears the whole array, so positions past the new count read 0, not an id of the previous
    // character.
    for (uint32_t& id : m_dodivIds) id = 0;
    const CMainMenu* menu = FindMainMenu();
    if (menu != nullptr && menu->m_dodiv02List != 0) {
        for (uint32_t i = 0; i < kMasteryStyleCount; ++i) {
            if (IsDodivStyleOpen(i)) AddDodivId(GetMasteryStyleHash(i));
        }
        return true;
    }
    uint32_t ids[kMemberDodivCapacity];
    const uint32_t count = ListMemberDodiv(m_charaHandle, ids);
    for (uint32_t i = 0; i < count; ++i) AddDodivId(ids[i]);
    return true;
}

// The range test short-circuits, so the flag array is not read for an index past the styles.
bool IsDodivStyleOpen(uint32_t styleIndex) {
    static constexpr uint32_t kStyleOpenFlags[] = {"flg_dodiv_00_open"_h, "flg_dodiv_01_open"_h, "flg_dodiv_02_open"_h};
    return styleIndex < kMasteryStyleCount && GetGlobalBitFlag(&kStyleOpenFlags[styleIndex]);
}

// Each learned entry adds a pair, so three entries fill the capacity of six exactly; a fourth base
// entry would need a larger array. Entries not learned leave no gap: with "bld_010" and "bld_030"
// the ids sit at 0 to 3. Elements past the returned count are not written.
uint32_t ListMemberDodiv(uint32_t charaHandle, uint32_t (&ids)[kMemberDodivCapacity]) {
    static constexpr uint32_t kBaseDodivEntries[] = {"bld_010"_h, "bld_020"_h, "bld_030"_h};
    uint32_t count = 0;
    for (const uint32_t& entry : kBaseDodivEntries) {
        const DodivLearnCfgRecord* cfg = GetContentSkillOfChara(CharaHandle{charaHandle}, entry, true);
        if (cfg == nullptr) continue;
        ids[count++] = static_cast<uint32_t>(cfg->values4[0]);
        ids[count++] = static_cast<uint32_t>(cfg->values4[1]);
    }
    return count;
}

// Id 0 is refused explicitly, so a character without a style cannot match a table entry whose hash
// is 0.
int32_t FindDodivStyleIndex(uint32_t styleId) {
    for (uint32_t i = 0; i < kMasteryStyleCount; ++i) {
        if (styleId != 0 && GetMasteryStyleHash(i) == styleId) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Dodiv list ---------------------------------------------------------------------------------

// clang-format off
VARO_PROPERTY_TABLE(CMenuDodivView, varo::CMenuListView::PropertyTable()){
    VARO_PROP(m_skillViewType),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CMenuDodivView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    if (m_charaHandle == 0) return false;
    BuildDodivList();
    ResetList();
    return true;
}

void CMenuDodivView::SetChara(uint32_t charaHandle) {
    // Stored first because BuildDodivList reads the handle from the view.
    m_charaHandle = charaHandle;
    BuildDodivList();
    ResetList();
}

// With `changed` set, each item is filled. Otherwise just the item under the cursor is, and not
// again if it was handled last: when the cursor goes from 1 to 2, the call for item 2 does the
// work and the others return at once.
bool CMenuDodivView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    if (!changed && (index == m_lastIndex || index != GetCursorIndex())) return true;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || index < 0) return true;
    const CMainMenu* menu = FindMainMenu();
    if (menu != nullptr && menu->m_dodiv02List != 0) {
        FillDodivStylePanel(*screen, item, static_cast<uint32_t>(index));
        SetupSkillButtonHint(*screen, item, 0, CharaHandle{});  // no shortcut: the hint hidden
    } else {
        FillDodivSkillPanel(*screen, item, static_cast<uint32_t>(index), m_charaHandle);
        // A dodiv on one of the member's battle shortcuts shows which; an empty slot leaves the
        // item's hint as it was.
        const uint32_t id = static_cast<uint32_t>(index) < m_dodivCount ? m_dodivIds[index] : 0u;
        if (id != 0) SetupSkillButtonHint(*screen, item, id, CharaHandle{m_charaHandle});
    }
    m_lastIndex = index;
    return true;
}

// ---- Dodiv skill list ---------------------------------------------------------------------------

namespace dodiv_skill_view_detail {

constexpr uint32_t kItemLayer = "dodiv_skill_list_item"_h;
constexpr uint32_t kIconNode = "_210_skill_ic01"_h;
constexpr uint32_t kDescriptionText = "_skill_text01"_h;
constexpr uint32_t kFrameNode = "_200_win_info_list01"_h;
constexpr uint32_t kIconPack = "ic_skill_ex00.q7tx"_h;
constexpr uint32_t kIconMaterial = "mem_dic_s01"_h;

// Learned state is packed as 32 bits per integer flag. `flagId` selects the flag and `value3` the
// bit, taken modulo 32 so the shift stays in range: a value of 37 tests bit 5.
bool IsRecordLearnt(const DodivLearnCfgRecord& cfg) {
    const uint32_t flag = static_cast<uint32_t>(cfg.flagId);
    const uint32_t bits = static_cast<uint32_t>(GetGlobalIntFlag(&flag));
    return (bits >> (cfg.value3 % 32u) & 1u) != 0;
}

const GDSCharaSkillLearn* SkillLearnTable() {
    return LoadedGameTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
}

bool SkillTextsLoaded() {
    return LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText) != nullptr;
}


}  // namespace dodiv_skill_view_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuDodivSkillView, varo::CMenuListView::PropertyTable()){
    VARO_PROP(m_skillEffectViewType),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CMenuDodivSkillView::CMenuDodivSkillView() : m_scanCounts{5, 12, 17} {}

// Scans into a local array first and takes the result over only when the whole scan has succeeded,
// so each early return leaves the list and the items as they were.
void CMenuDodivSkillView::BuildSkillList() {
    using namespace dodiv_skill_view_detail;
    const CharaListEntry* slot = m_charaHandle != 0 ? GetCharaStatus(CharaHandle{m_charaHandle}) : nullptr;
    const GDSCharaSkillLearn* table = SkillLearnTable();
    if (slot == nullptr || table == nullptr) return;
    const int32_t found = FindDodivStyleIndex(slot->status->dodiv_id.value);
    // Falls back to style 0, which also keeps the index into `m_scanCounts` valid.
    const uint32_t style = found >= 0 ? static_cast<uint32_t>(found) : 0u;
    const DodivLearnInfoRecord* info = table->FindDodivLearnInfo(slot->status->param_id_crc.value, style);
    if (info == nullptr || !SkillTextsLoaded()) return;
    uint32_t learnt[kSkillCapacity];
    uint32_t count = 0;
    // The style's records lie in one run from `info->first`: style 1 reads 12 positions, `first`
    // to `first + 11`. The second bound protects `learnt`, should a scan count ever exceed its 17
    // places.
    for (uint32_t j = 0; j < m_scanCounts[style] && j < kSkillCapacity; ++j) {
        const uint32_t position = uint32_t{info->first} + j;
        const DodivLearnCfgRecord* cfg = table->m_lists.dodivCfgs.At(position);
        if (cfg == nullptr) return;  // the scan ran past the table: the list stays as it was
        // The position in the table is kept, not the technique id; GetTechniqueId turns it into an
        // id later.
        if (IsRecordLearnt(*cfg)) learnt[count++] = position;
    }
    for (uint32_t i = 0; i < count; ++i) m_recordIndexes[i] = learnt[i];
    m_visibleCount = count;
    varo::CMenuObject* screen = GetOwnerScreen();
    // Without a screen the list is still valid and just the clearing is skipped. Copies past the
    // new list would otherwise go on showing an old technique, since SetupItem does not touch
    // them.
    for (uint32_t copy = 0; screen != nullptr && copy < kItemCopies; ++copy) {
        varo::CMenuLayerObject* item = screen->FindLayerObject(kItemLayer, copy);
        if (item == nullptr) continue;
        item->SetNodeVisible(kIconNode, false);
        varo::SetMenuLayerTextVisible(*item, kDescriptionText, false);
        varo::SetMenuLayerText(*item, kDescriptionText, "");
        item->SetNodeVisible(kFrameNode, false);
    }
}

// `index` is a place in the visible list, not a table position. It is compared with the count
// first, because the positions behind the count are left over from earlier scans.
uint32_t CMenuDodivSkillView::GetTechniqueId(uint32_t index) const {
    const GDSCharaSkillLearn* table = dodiv_skill_view_detail::SkillLearnTable();
    const DodivLearnCfgRecord* cfg =
        table != nullptr && index < m_visibleCount ? table->m_lists.dodivCfgs.At(m_recordIndexes[index]) : nullptr;
    return cfg != nullptr ? static_cast<uint32_t>(cfg->id) : 0u;
}

bool CMenuDodivSkillView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    if (m_charaHandle == 0) return false;
    BuildSkillList();
    ResetList();
    return true;
}

void CMenuDodivSkillView::SetChara(uint32_t charaHandle) {
    m_charaHandle = charaHandle;
    BuildSkillList();
    ResetList();
}

// A focus move fills just the item under the cursor, and nothing if that item was the last one
// handled. An index outside the list returns true without writing, which leaves the item as
// BuildSkillList cleared it.
bool CMenuDodivSkillView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    const int32_t cursor = GetCursorIndex();
    if (!changed && (cursor == m_lastIndex || index != cursor)) return true;
    if (index < 0 || static_cast<uint32_t>(index) >= m_visibleCount) return true;
    if (GetCharaStatus(CharaHandle{m_charaHandle}) != nullptr && dodiv_skill_view_detail::SkillTextsLoaded()) {
        const uint32_t id = GetTechniqueId(static_cast<uint32_t>(index));
        if (id != 0) FillDodivSkillItem(item, id);
    }
    // Just the cursor's item is remembered; noting each item of a full refresh would make the next
    // focus move compare against the wrong one.
    if (index == cursor) m_lastIndex = index;
    return true;
}

bool CMenuDodivSkillView::OnListEvent(uint32_t eventHash, int32_t value) {
    (void)value;
    StepListByScrollEvent(*this, eventHash);
    return true;
}

// Shows the nodes that BuildSkillList hides. An id without a record still gets the icon node and
// the frame, with an empty description and texture 0, so an earlier technique's content does not
// remain.
void FillDodivSkillItem(varo::CMenuLayerObject& item, uint32_t techniqueId) {
    using namespace dodiv_skill_view_detail;
    SkillInfoEntry entry;
    const bool known = FillSkillInfoEntry(entry, techniqueId, 0);
    item.SetNodeVisible(kIconNode, true);
    varo::SetMenuLayerTextVisible(item, kDescriptionText, true);
    varo::SetMenuLayerText(item, kDescriptionText, known && entry.description != nullptr ? entry.description : "");
    item.SetNodeVisible(kFrameNode, true);
    item.SetTexture(kIconPack, known ? entry.iconId : 0u, kIconMaterial, 0, false);
}

// Counts directly from flags and learned entries, so it works without a view and does not depend
// on when a list was last built.
uint32_t CountDodivLearned(uint32_t charaHandle) {
    if (GetCharaStatus(CharaHandle{charaHandle}) == nullptr) return 0;
    const CMainMenu* menu = FindMainMenu();
    uint32_t count = 0;
    if (menu != nullptr && menu->m_dodiv02List != 0) {
        for (uint32_t i = 0; i < kMasteryStyleCount; ++i) count += IsDodivStyleOpen(i) ? 1u : 0u;
        return count;
    }
    // The count of the list the member page shows: learned in the member's own style.
    uint32_t ids[kMemberDodivCapacity];
    return ListMemberDodiv(charaHandle, ids);
}

void SetDodivListFocus(uint32_t menuId, uint32_t listLayer, bool enable, uint8_t focusCount, bool dodiv02) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(listLayer, 0) : nullptr;
    // The cursor control sits on the layer's model, so a null here covers a missing screen, layer
    // or control in one test.
    auto* cursor = layer != nullptr ? varo::FindComponent<varo::CMenuCursorCtrl>(layer->GetModelObject()) : nullptr;
    if (cursor != nullptr) {
        screen->SetCtrlLayerEnable(listLayer, enable);
        cursor->m_isDrawEnable = enable;
        // The focus range is touched just on enabling; a list that loses focus keeps its last
        // range.
        if (enable) layer->SetFocusRange(layer->m_focusGroup, focusCount);
    }
    // The flag follows every call, so turning a list's focus off always hands it back to the
    // member's list.
    if (CMainMenu* menu = FindMainMenu()) menu->m_dodiv02List = dodiv02 ? 1 : 0;
}

}  // namespace vesk
