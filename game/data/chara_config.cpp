// Character table queries: the part parameter runs.
#include "game/data/chara_config.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Part parameters and the equalizer ----------------------------------------------------------

void GDSCharaPartsParam::ClearLists() {
    m_infos.Clear();
    m_data.Clear();
    for (TRecordList<PendingRecord>& list : m_funcLists) list.Clear();
    m_miasmaPhaseInfos.Clear();
    for (TRecordList<PendingRecord>& list : m_miasmaLists) list.Clear();
    m_pStringTable = nullptr;
}

const PartsParamData* GDSCharaPartsParam::FindPartsParamData(const PartsParamInfo* parent, const uint32_t& key) const {
    if (parent == nullptr || parent->count == 0) return nullptr;
    for (uint32_t i = 0; i < parent->count; ++i) {
        const uint16_t position = static_cast<uint16_t>(parent->first + i);
        const PartsParamData* data = m_data.At(position);
        if (data != nullptr && data->partId == key) return data;
    }
    return nullptr;
}

}  // namespace vesk
