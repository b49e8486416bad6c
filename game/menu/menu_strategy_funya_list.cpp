#include "game/menu/menu_strategy_funya_list.h"

#include "game/data/chara_tables.h"
#include "game/save/access/chara_status_queries.h"

namespace vesk {

bool CMenuStrategyFunyaList::AddEntry(uint32_t funyaHandle) {
    if (m_entryCount >= kEntryCapacity) return false;
    m_entries[m_entryCount++] = funyaHandle;
    return true;
}

uint32_t CMenuStrategyFunyaList::GetSelectFunyaParamId() const {
    const int32_t index = GetCursorIndex();
    if (m_entryCount == 0 || index < 0 || static_cast<uint32_t>(index) >= m_entryCount) return 0;
    const CHARA_PARAM_INFO* param = m_entries[index] != 0 ? GetCharaStatusParam(CharaHandle{m_entries[index]}) : nullptr;
    return param != nullptr ? param->paramId : 0;
}

}  // namespace vesk
