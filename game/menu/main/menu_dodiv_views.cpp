#include "game/menu/main/menu_dodiv_views.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/data/chara_skill_learn.h"
#include "game/data/loaded_table.h"
#include "game/menu/main/main_menu.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flag_queries.h"

namespace vesk {

using varo::operator""_h;

uint32_t CMenuDodivView::GetCurrentDodivId() const {
    if (m_dodivCount == 0) return 0;
    const int32_t position = GetCursorIndex();
    return position >= 0 && static_cast<uint32_t>(position) < m_dodivCount ? m_dodivIds[position] : 0;
}

bool CMenuDodivView::AddDodivId(uint32_t id) {
    if (m_dodivCount >= kDodivCapacity) return false;
    m_dodivIds[m_dodivCount++] = id;
    return true;
}

bool CMenuDodivView::BuildDodivList() {
    const CharaHandle chara{m_charaHandle};
    if (m_charaHandle == 0 || GetCharaStatus(chara) == nullptr) return false;
    m_dodivCount = 0;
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

bool IsDodivStyleOpen(uint32_t styleIndex) {
    static constexpr uint32_t kStyleOpenFlags[] = {"flg_dodiv_00_open"_h, "flg_dodiv_01_open"_h, "flg_dodiv_02_open"_h};
    return styleIndex < kMasteryStyleCount && GetGlobalBitFlag(&kStyleOpenFlags[styleIndex]);
}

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

int32_t FindDodivStyleIndex(uint32_t styleId) {
    for (uint32_t i = 0; i < kMasteryStyleCount; ++i) {
        if (styleId != 0 && GetMasteryStyleHash(i) == styleId) return static_cast<int32_t>(i);
    }
    return -1;
}

void CMenuDodivSkillView::BuildSkillList() {
    m_skillCount = 0;
    const CharaHandle chara{m_charaHandle};
    const CharaListEntry* slot = m_charaHandle != 0 ? GetCharaStatus(chara) : nullptr;
    const GDSCharaSkillLearn* table = LoadedGameTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    const int32_t style = slot != nullptr ? FindDodivStyleIndex(slot->status->dodiv_id.value) : -1;
    if (table == nullptr || style < 0) return;
    const uint32_t paramId = slot->status->param_id_crc.value;
    const DodivLearnInfoRecord* info = table->FindDodivLearnInfo(paramId, static_cast<uint32_t>(style));
    for (uint32_t i = 0; info != nullptr && i < info->count && m_skillCount < kSkillCapacity; ++i) {
        const DodivLearnCfgRecord* cfg = table->m_lists.dodivCfgs.At(info->first + i);
        if (cfg == nullptr) break;
        const uint32_t id = static_cast<uint32_t>(cfg->id);
        if (GetContentSkillOfChara(chara, id, false) != nullptr) m_skillIds[m_skillCount++] = id;
    }
}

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
    auto* cursor = layer != nullptr ? varo::FindComponent<varo::CMenuCursorCtrl>(layer->GetModelObject()) : nullptr;
    if (cursor != nullptr) {
        screen->SetCtrlLayerEnable(listLayer, enable);
        cursor->m_isDrawEnable = enable;
        if (enable) layer->SetFocusRange(layer->m_focusGroup, focusCount);
    }
    // The flag follows every call, so turning a list's focus off always hands it back to the
    // member's list.
    if (CMainMenu* menu = FindMainMenu()) menu->m_dodiv02List = dodiv02 ? 1 : 0;
}

}  // namespace vesk
