// Character table queries: the path builders, the model alias step, the part parameter runs
// and the mastery index.
#include "game/data/chara_config.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Paths --------------------------------------------------------------------------------------

bool GDSCharaAction::BuildActionPath(char* out, uint32_t capacity, uint8_t id) const {
    // The loaded test is made here because FindByByteKey is given only the list.
    if (!IsLoaded()) return false;
    // The false lets id 0 be looked up like any other; FindEqualizer passes true to refuse it.
    const CharaActionRecord* record = FindByByteKey(m_actions, id, false);
    return record != nullptr && BuildTablePath(out, capacity, m_pBasePath, record->fileName);
}

bool GDSCharaAction::BuildSecondActionPath(char* out, uint32_t capacity, uint8_t id) const {
    if (!IsLoaded()) return false;
    const CharaActionRecord* record = FindByByteKey(m_actions, id, false);
    // The second prefix and the second name may each be null. Neither is tested here;
    // BuildTablePath's result decides.
    return record != nullptr && BuildTablePath(out, capacity, m_pSecondBasePath, record->secondFileName);
}

const CharaModelRecord* GDSCharaModel::FindModel(const uint32_t& id) const {
    // Id 0 is refused before either list is searched, so neither a model nor an alias keyed 0 is
    // reachable.
    if (!IsLoaded() || id == 0) return nullptr;
    const CharaModelRecord* model = FindRecordById(m_models, id);
    if (model != nullptr) return model;
    // Reached only when no model has the id, so a model wins over an alias of the same id. With
    // aliases 7 to 3 and 3 to 9, id 7 gives model 3 or null; it does not go on to 9, so aliases
    // that point at each other cannot loop.
    const CharaModelAlias* alias = FindRecordById(m_aliases, id);
    return alias != nullptr ? FindRecordById(m_models, alias->modelId) : nullptr;
}

bool GDSCharaModel::BuildModelPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaModelRecord* model = FindModel(id);
    return model != nullptr && BuildTablePath(out, capacity, m_pBasePath, model->fileName);
}

bool GDSCharaModel::BuildModelPathAt(char* out, uint32_t capacity, uint16_t position) const {
    // A position names a model directly, so there is no alias step, and the loaded test that
    // FindModel would make is done here.
    const CharaModelRecord* model = IsLoaded() ? m_models.At16(position) : nullptr;
    return model != nullptr && BuildTablePath(out, capacity, m_pBasePath, model->fileName);
}

bool GDSCharaMotion::BuildMotionPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CharaMotionRecord* motion = FindMotion(id);
    // Index 2 is the third file name; BuildSetPath covers 0 and 1.
    return motion != nullptr && BuildTablePath(out, capacity, m_pBasePath, motion->fileNames[2]);
}

bool GDSCharaMotion::BuildSetPath(char* out, uint32_t capacity, const CharaMotionRecord* record, bool second) const {
    // Accepts a null record, so both callers can pass their lookup's result straight in.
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

const EqualizerByteRecord* GDSCharaEqualizer::FindEqualizer(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_infos, key, true) : nullptr;
}

const EqualizerByteRecord* GDSCharaEqualizer::FindEqualizerGroup(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_groups, key, false) : nullptr;
}

// ---- Skills and masteries -----------------------------------------------------------------------

uint32_t GetMasteryStyleHash(uint32_t styleIndex) {
    // The array order is the style index, and the hashes become the low half of the group keys in
    // FindMasteryGroup; reordering the names or changing one changes which group is found.
    static constexpr uint32_t kHashes[kMasteryStyleCount] = {
        varo::ConstCrc32("dodiv_00_classic"), varo::ConstCrc32("dodiv_01_maid"),
        varo::ConstCrc32("dodiv_02_pedigree")};
    return styleIndex < kMasteryStyleCount ? kHashes[styleIndex] : 0;
}

void GDSCharaSkillLearn::ClearLists() {
    // The block is freed only when the index has data and its area id is nonzero and not marked as
    // not owned. This must come before the Clear and the reset below, which drop the pointer and
    // the area needed to free it.
    if (m_masteryIndex.Data() != nullptr && (m_indexAreaId & varo::kAreaNotOwned) == 0 &&
        (m_indexAreaId & varo::kAreaIdMask) != 0) {
        varo::FreeToAllocator(m_masteryIndex.Data(), m_indexAreaId);
    }
    m_masteryIndex.Clear();
    m_indexAreaId = 0;
    m_skills.Clear();
    m_fieldMagic.Clear();
    m_groups.Clear();
    m_pStringTable = nullptr;
}

bool GDSCharaSkillLearn::AdoptLoadedLists(SkillLearnLists& lists, const char* strings) {
    MoveRecordList(m_skills, lists.skills);
    MoveRecordList(m_skillCfgs, lists.skillCfgs);
    MoveRecordList(m_fieldMagic, lists.fieldMagic);
    MoveRecordList(m_groups, lists.groups);
    MoveRecordList(m_cfgs, lists.cfgs);
    m_pStringTable = strings;
    // Runs last because it reads m_groups and m_cfgs, which the moves above fill. When it fails,
    // the moved lists stay in the table.
    return BuildMasteryIndex();
}

bool GDSCharaSkillLearn::BuildMasteryIndex() {
    const uint32_t count = m_cfgs.GetCount();
    // No configurations is a success without an allocation.
    if (count == 0) return true;
    const uint8_t areaId = GetAllocatorId();
    auto* entries = static_cast<MasteryIndexEntry*>(
        varo::AllocateZeroedFromAllocator(uint64_t{count} * sizeof(MasteryIndexEntry), areaId));
    if (entries == nullptr) return false;
    // Remembered together with the block, because ClearLists needs the same area to give it back.
    m_indexAreaId = areaId;
    m_masteryIndex.Init(entries, count);
    uint32_t filled = 0;
    // The block has one entry per configuration, and both loops stop when it is full. With 3
    // configurations and groups covering 0-1 and 1-2, the entries are 0, 1 and 1, and nothing is
    // written past the end.
    for (uint32_t g = 0; g < m_groups.GetCount() && filled < count; ++g) {
        const MasteryGroupRecord& group = m_groups.Data()[g];
        for (uint32_t i = 0; i < group.count && filled < count; ++i) {
            const MasteryCfgRecord* cfg = m_cfgs.At(static_cast<int32_t>(group.first + i));
            // A range position outside the list is skipped without using an entry, so unfilled
            // entries stay zero at the end of the block.
            if (cfg == nullptr) continue;
            // Group 2 with configuration 5 gives key 0x0000000200000005. The group id is widened
            // before the shift, as shifting a 32-bit value by 32 is undefined.
            entries[filled++] = {(uint64_t{group.groupId} << 32) | cfg->cfgId, cfg->position};
        }
    }
    // Sorted only after filling, since entries arrive in group order, not key order.
    m_masteryIndex.SortOnce();
    return true;
}

const MasteryGroupRecord* GDSCharaSkillLearn::FindMasteryGroup(const uint32_t& charaId, uint32_t styleIndex) const {
    // An index past the styles must stop here: GetMasteryStyleHash would return 0 for it and still
    // form a key.
    if (!IsLoaded() || charaId == 0 || styleIndex >= kMasteryStyleCount) return nullptr;
    return FindRecordById(m_groups, (uint64_t{charaId} << 32) | GetMasteryStyleHash(styleIndex));
}

const MasteryCfgRecord* GDSCharaSkillLearn::FindMasteryCfg(const uint32_t& groupId, const uint32_t& cfgId) const {
    // Both ids 0 would form key 0, which is also the key of unfilled index entries; a match there
    // would wrongly lead to position 0.
    if (!IsLoaded() || (groupId == 0 && cfgId == 0)) return nullptr;
    const MasteryIndexEntry* entry = FindRecordById(m_masteryIndex, (uint64_t{groupId} << 32) | cfgId);
    return entry != nullptr ? m_cfgs.At(entry->position) : nullptr;
}

const MasteryGroupRecord* GDSCharaSkillLearn::FindMasteryGroupOf(const MasteryCfgRecord* cfg) const {
    if (cfg == nullptr) return nullptr;
    const uint32_t count = m_groups.GetCount() & 0xFFFF;
    for (uint32_t g = 0; g < count; ++g) {
        const MasteryGroupRecord& group = m_groups.Data()[g];
        // The end is exclusive: first 10 with count 3 covers 10 to 12, and a count of 0 covers
        // nothing. The sum is 32 bits wide, so 65530 + 10 does not wrap. If ranges overlap, the
        // earliest group in the list is returned.
        if (group.first <= cfg->position && cfg->position < uint32_t{group.first} + group.count) return &group;
    }
    return nullptr;
}

}  // namespace vesk
