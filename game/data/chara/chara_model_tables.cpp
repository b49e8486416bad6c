// Queries of the character resource tables: paths from folders and file names, the creature
// model step, attachments, the applicable model change, scales and sound trigger runs.
#include "game/data/chara/chara_model_tables.h"

#include <cstdint>

#include "game/data/table_query.h"

namespace vesk {

// ---- Paths --------------------------------------------------------------------------------------

bool GDSCharaAction::BuildActionPath(char* out, uint32_t capacity, uint8_t id) const {
    if (!IsLoaded()) return false;
    // The list is searched by the id byte and keeps file order.
    const CharaActionRecord* record = FindByByteKey(m_actions, id, false);
    return record != nullptr && BuildTablePath(out, capacity, m_pBasePath, record->fileName);
}

// Uses the same record as BuildActionPath but the other folder and name. The second folder is
// optional in the file, so it is tested before a path is built.
bool GDSCharaAction::BuildSecondActionPath(char* out, uint32_t capacity, uint8_t id) const {
    if (!IsLoaded()) return false;
    const CharaActionRecord* record = FindByByteKey(m_actions, id, false);
    return record != nullptr && m_pSecondBasePath != nullptr &&
           BuildTablePath(out, capacity, m_pSecondBasePath, record->secondFileName);
}

// A model with the id itself wins over a creature with that id. If creature 900 names model 12 and
// no model 900 exists, 900 gives model 12. The second search covers the models only, so a creature
// that names another creature gives null.
const CharaModelRecord* GDSCharaModel::FindModel(const uint32_t& id) const {
    if (!IsLoaded() || id == 0) return nullptr;
    const CharaModelRecord* model = FindRecordById(m_models, id);
    if (model != nullptr) return model;
    const CharaModelAlias* alias = FindRecordById(m_aliases, id);
    return alias != nullptr ? FindRecordById(m_models, static_cast<uint32_t>(alias->modelId)) : nullptr;
}

bool GDSCharaModel::BuildModelPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaModelRecord* model = FindModel(id);
    return model != nullptr && BuildTablePath(out, capacity, m_pBasePath, model->fileName);
}

// The position counts in the sorted model list, not in file order, and the creature step of
// FindModel plays no part.
bool GDSCharaModel::BuildModelPathAt(char* out, uint32_t capacity, uint16_t position) const {
    const CharaModelRecord* model = IsLoaded() ? m_models.At16(position) : nullptr;
    return model != nullptr && BuildTablePath(out, capacity, m_pBasePath, model->fileName);
}

bool GDSCharaMotion::BuildMotionPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaMotionRecord* motion = FindMotion(id);
    return motion != nullptr && BuildTablePath(out, capacity, m_pBasePath, motion->fileNames[2]);
}

// Shared by the two set paths. A null record gives false, so callers can pass a failed search
// straight on.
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

// Positions follow the list as sorted by parts id.
bool GDSCharaParts::BuildPartsPathAt(char* out, uint32_t capacity, uint16_t position) const {
    const CharaPartsRecord* parts = IsLoaded() ? m_parts.At16(position) : nullptr;
    return parts != nullptr && BuildTablePath(out, capacity, m_pBasePath, parts->fileName);
}

// 0 can also be a stored alternative, so a caller cannot tell it from a missing attachment.
int32_t GDSCharaModel::GetModelAttach(const uint32_t& id, bool first) const {
    const CharaModelAttachRecord* attach = FindModelAttach(id);
    return attach != nullptr ? attach->alternatives[first ? 0 : 1] : 0;
}

const CharaModelChangeData* GDSCharaModelChange::FindApplicableChange(const uint32_t& charaBaseId) const {
    const CharaModelChangeInfo* info = FindModelChange(charaBaseId);
    if (info == nullptr) return nullptr;
    // With first 3 and count 2 this tries positions 3 and 4. The first change that holds ends the
    // search, so an unconditional change hides those after it in the run. Positions outside the
    // data list are skipped.
    for (uint32_t i = 0; i < info->count; ++i) {
        const CharaModelChangeData* data = m_data.At(static_cast<int32_t>(info->first + i));
        if (data != nullptr && EvaluateCondition(data->condition)) return data;
    }
    return nullptr;
}

float GDSCharaScale::GetScale(uint32_t nameHash, uint32_t sizeClass) const {
    const CharaScaleRecord* scale = FindScale(nameHash);
    if (scale == nullptr || sizeClass < 10 || sizeClass > 90 || sizeClass % 10 != 0) return 1.0f;
    // The test above leaves 10, 20 up to 90, which map to indices 0 to 8: 30 gives 30 / 10 - 1 =
    // 2. A size such as 35 has already returned 1.0.
    return scale->factors[sizeClass / 10 - 1];
}

const CharaSeTriggerInfo* GDSCharaSeTrigger::GetTriggerInfo(const CharaSeTriggerData& data, int32_t i) const {
    if (!IsLoaded() || i < 0 || i >= data.infoCount) return nullptr;
    // The sum is made in 64 bits because firstInfo comes from the file and may be near the 32-bit
    // limit: 2147483647 + 1 would overflow an int32_t. The range test then rejects it, as it does
    // a negative position.
    const int64_t position = int64_t{data.firstInfo} + i;
    return position >= 0 && position <= INT32_MAX ? m_infos.At(static_cast<int32_t>(position)) : nullptr;
}

}  // namespace vesk
