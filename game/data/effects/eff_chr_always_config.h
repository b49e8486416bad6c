// GDSEffChrAlways (root slot "EffChrAlways", staged): named definitions of the effects a character
// always carries. Each definition lists its entries (an effect slot, the effect, a position and a
// scale kind of the command effect table, effect names hashed three ways, four parameters) and a
// 128-bit mask of the slots its entries use. The definitions keep file order behind an index
// block; the "Default" definition is kept aside and its entries marked when the table is
// installed. Kind links are resolved while reading when the command effect table is loaded, and
// later from the ids otherwise.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/object/property/param_value.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/config_table.h"
#include "game/data/nested_record_list.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

class GDSCmdEffConfig;

// "EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO"; the comment gives each field's value number and default.
struct EffChrAlwaysEntry {
    const CmdEffPosKindDef* posKind;  // null: not resolved (yet)
    const CmdEffSclKindDef* sclKind;
    int32_t posKindId;  // value 7 (0)
    int32_t sclKindId;  // value 8 (0)
    int32_t slot;  // value 1 (-1); its low 7 bits pick the slot mask bit
    int32_t value10;  // (-1)
    int32_t effectId;  // value 2 (0): the effect resource the entry plays
    int32_t values4to6[3];
    int32_t value11;
    uint8_t mode;  // value 9: 0, 16 or 2 (2)
    int32_t value3;  // (0); the "Default" definition's entries get 128 added at install
    float value17;  // (-1.0)
    uint8_t flag18;
    uint32_t enterHash;  // value 12: hashes of "<name>_Enter", "<name>_Exit" and the name
    uint32_t exitHash;
    uint32_t nameHash;
    varo::ParamValue params[4];  // values 13 to 16, floats
};

// "EFFECT_CHR_ALWAYS_DEFINE_DEF".
struct EffChrAlwaysDefine {
    uint32_t nameHash;
    uint64_t slotMask[2];  // bits 0-63 in the first word, 64-127 in the second
    TNestedRecordList<EffChrAlwaysEntry> entries;
    static uint64_t GetKey(const EffChrAlwaysDefine& r) { return r.nameHash; }
};

class GDSEffChrAlways final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffChrAlways";
    static constexpr int32_t kDefaultMark = 128;

    ~GDSEffChrAlways() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_defines.Clear();
        m_pDefault = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_defines);
    }
    // Each definition's entry block.
    void FreeNestedBlocks(uint8_t areaId);
    // Install, then the "Default" definition is kept and its entries marked.
    void AdoptLoadedLists(TRecordList<EffChrAlwaysDefine>& defines);
    const EffChrAlwaysDefine* FindEffChrAlwaysRecord(uint32_t nameHash) const;
    // Take or drop one reference of every entry's effect resource (the count as 16 bits).
    static void RequestDefineEffects(const EffChrAlwaysDefine* define);
    static void ReleaseDefineEffects(const EffChrAlwaysDefine* define);
    // The entry's kind, looked up in the command effect table when not cached yet.
    static const CmdEffPosKindDef* GetPosKindDef(EffChrAlwaysEntry* entry, const GDSCmdEffConfig* effects);
    static const CmdEffSclKindDef* GetSclKindDef(EffChrAlwaysEntry* entry, const GDSCmdEffConfig* effects);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EffChrAlwaysDefine> m_defines;  // "EFFECT_CHR_ALWAYS_DEFINE_DEF", file order
    const EffChrAlwaysDefine* m_pDefault = nullptr;
    friend struct GDSEffChrAlwaysPeek;  // read accessors only tests use
};

bool LoadEffChrAlways(GDSEffChrAlways* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF(varo::CParamCursor& cursor);
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
