// Character table queries: the path builders, the model alias step, the part parameter runs
// and the mastery index.
#include "game/data/chara_config.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Paths --------------------------------------------------------------------------------------

bool GDSCharaAction::BuildActionPath(char* out, uint32_t capacity, uint8_t id) const {
    if (!IsLoaded()) return false;
    const CharaActionRecord* record = FindByByteKey(m_actions, id, false);
    return record != nullptr && BuildTablePath(out, capacity, m_pBasePath, record->fileName);
}

bool GDSCharaAction::BuildSecondActionPath(char* out, uint32_t capacity, uint8_t id) const {
    if (!IsLoaded()) return false;
    const CharaActionRecord* record = FindByByteKey(m_actions, id, false);
    return record != nullptr && BuildTablePath(out, capacity, m_pSecondBasePath, record->secondFileName);
}

const CharaModelRecord* GDSCharaModel::FindModel(const uint32_t& id) const {
    if (!IsLoaded() || id == 0) return nullptr;
    const CharaModelRecord* model = FindRecordById(m_models, id);
    if (model != nullptr) return model;
    const CharaModelAlias* alias = FindRecordById(m_aliases, id);
    return alias != nullptr ? FindRecordById(m_models, alias->modelId) : nullptr;
}

bool GDSCharaModel::BuildModelPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaModelRecord* model = FindModel(id);
    return model != nullptr && BuildTablePath(out, capacity, m_pBasePath, model->fileName);
}

bool GDSCharaModel::BuildModelPathAt(char* out, uint32_t capacity, uint16_t position) const {
    const CharaModelRecord* model = IsLoaded() ? m_models.At16(position) : nullptr;
    return model != nullptr && BuildTablePath(out, capacity, m_pBasePath, model->fileName);
}

bool GDSCharaMotion::BuildMotionPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaMotionRecord* motion = FindMotion(id);
    return motion != nullptr && BuildTablePath(out, capacity, m_pBasePath, motion->fileNames[2]);
}

bool GDSCharaMotion::BuildSetPath(char* out, uint32_t capacity, const CharaMotionRecord* record, bool second) const {
    return record != nullptr && BuildTablePath(out, capacity, m_pBasePath, record->fileNames[second ? 1 : 0]);
}

bool GDSCharaMotion::BuildMotionSetPath(char* out, uint32_t capacity, const uint32_t& id, bool second) const {
    return BuildSetPath(out, capacity, FindMotion(id), second);
}

bool GDSCharaMotion::BuildMotionSetPathAt(char* out, uint32_t capacity, uint16_t position, bool second) const {
    return BuildSetPath(out, capacity, IsLoaded() ? m_motions.At16(position) : nullptr, second);
}

bool GDSCharaParts::BuildPartsPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaPartsRecord* parts = FindParts(id);
    return parts != nullptr && BuildTablePath(out, capacity, m_pBasePath, parts->fileName);
}

bool GDSCharaParts::BuildPartsPathAt(char* out, uint32_t capacity, uint16_t position) const {
    const CharaPartsRecord* parts = IsLoaded() ? m_parts.At16(position) : nullptr;
    return parts != nullptr && BuildTablePath(out, capacity, m_pBasePath, parts->fileName);
}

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

const EqualizerByteRecord* GDSCharaEqualizer::FindEqualizer(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_infos, key, true) : nullptr;
}

const EqualizerByteRecord* GDSCharaEqualizer::FindEqualizerGroup(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_groups, key, false) : nullptr;
}

}  // namespace vesk
