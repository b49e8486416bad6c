// GDSFunyaConfig (root slot "FunyaConfig"): the creatures' trait ids and the passive skills that
// traits give. Loaded in place; each list is sorted by its id at its "_LIST_END", so a list whose
// file has no closing entry stays in file order and is scanned.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "FUNYA_TRAIT_CONFIG_INFO".
struct FunyaTraitRecord {
    uint32_t trait;
    static uint64_t GetKey(const FunyaTraitRecord& r) { return r.trait; }
};

// "FUNYA_PASSIVE_SKILL_CONFIG_INFO".
struct FunyaPassiveSkillRecord {
    uint32_t id;
    uint32_t id2;
    uint8_t small1;
    uint8_t small2;
    uint32_t hashes[4];
    static uint64_t GetKey(const FunyaPassiveSkillRecord& r) { return r.id; }
};
static_assert(sizeof(FunyaPassiveSkillRecord) == 28);

class GDSFunyaConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSFunyaConfig";
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

    ~GDSFunyaConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_traits.Clear();
        m_passiveSkills.Clear();
    }
    const FunyaTraitRecord* FindTrait(const uint32_t& id) const {
        return FindTableRecord(*this, m_traits, id);
    }
    const FunyaPassiveSkillRecord* FindPassiveSkill(const uint32_t& id) const {
        return FindTableRecord(*this, m_passiveSkills, id);
    }
    // The position of the id in the list (0 traits, 1 passive skills) as 16 bits, found by a scan
    // from the first record; kAbsent when it is not there.
    uint32_t GetPosition(uint32_t list, uint32_t id) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FunyaTraitRecord> m_traits;
    TRecordList<FunyaPassiveSkillRecord> m_passiveSkills;
};

bool LoadFunyaConfig(GDSFunyaConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
