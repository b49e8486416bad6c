/*
 * Lists the formation's soldiers in formation order and puts the list cursor on the soldier of an
 * asked slot. BuildList keeps the entry numbers that pass IsListedSoldier in m_soldierEntries, and
 * FindIndexOfSlot searches them. A slot asked for early waits in m_requestedSlot until OnSetupEnd
 * applies it.
 */
#include "game/menu/army_soldier_view.h"

#include <cstring>

#include "engine/menu/menu_list_scroll.h"
#include "game/data/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/save/game_data_container.h"
#include "game/save/party_status.h"

namespace vesk {
namespace {

constexpr uint32_t kArmySoldierViewFormationSize = 31;

// A formation entry is listed when its character is a live status entry (its handle's kind and
// index name it and the entry repeats the handle) with stats and parameter army data.
bool IsListedSoldier(const GameDataTableSet& data, const PARTY_ARMY_INFO_P& soldier) {
    // An entry without a character handle is an empty place in the formation and is skipped before
    // any lookup.
    if (!soldier.charaHdl) return false;
    const CharaListEntry* entry = data.charaStatus.GetCharaStatusEntry(soldier.charaHdl);
    if (entry == nullptr || entry->status == nullptr || entry->work == nullptr) return false;
    const CHARA_PARAM_INFO* param = GetCharaParam(entry->status->param_id_crc);
    return param != nullptr && param->armyBattleParams != nullptr;
}

}  // namespace

CMenuArmySoldierView::CMenuArmySoldierView() {
    std::memset(m_soldierEntries, kNoEntry, sizeof m_soldierEntries);
}

void CMenuArmySoldierView::BuildList() {
    std::memset(m_soldierEntries, kNoEntry, sizeof m_soldierEntries);
    m_count = 0;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data != nullptr) {
        const auto& formation = data->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
        for (uint32_t i = 0; i < kArmySoldierViewFormationSize; ++i) {
            // The kept numbers close up: if only entries 0, 2 and 5 are listed, positions 0-2 hold
            // 0, 2, 5, m_count is 3 and the rest stays kNoEntry.
            if (IsListedSoldier(*data, formation[i])) m_soldierEntries[m_count++] = static_cast<uint8_t>(i);
        }
    }
    varo::ListRefresh(Scroll(), static_cast<int32_t>(m_count));
}

int32_t CMenuArmySoldierView::FindIndexOfSlot(uint8_t slot) const {
    const GameDataTableSet* data = GetGameDataContainer();
    // Returning 0 also covers a slot that is not found, so the cursor then rests on the first
    // soldier.
    if (data == nullptr || slot > 3) return 0;
    const auto& formation = data->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (formation[m_soldierEntries[i]].mainNo == slot) return static_cast<int32_t>(i);
    }
    return 0;
}

void CMenuArmySoldierView::ApplyRequestedSlot() {
    // Rebuilt before the search, because the position found is only valid for the current list.
    BuildList();
    SetSelectIndex(FindIndexOfSlot(m_requestedSlot));
    m_selectPending = 0;
}

void CMenuArmySoldierView::SetDefaultMainSlot(uint8_t slot) {
    m_requestedSlot = slot;
    m_selectPending = 1;
    // Before set-up ends the request only waits; a later call overwrites it.
    if (IsSetUp()) ApplyRequestedSlot();
}

bool CMenuArmySoldierView::OnSetupEnd(varo::CMenuLayerObject&) {
    // A placement is made even when nobody asked for a slot; m_requestedSlot then decides alone.
    m_selectPending = 1;
    ApplyRequestedSlot();
    return true;
}

}  // namespace vesk
