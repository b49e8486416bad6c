// The program's command effect records lent to a program-level test: its own records stand in
// for what the data loaded until the end of the scope, which puts those back, loaded state and
// all. And a record whose one phase plays an effect on its owner's object.
#pragma once

#include <cstdint>

#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"

namespace varo::test {

class CmdEffectDefineLoan {
public:
    CmdEffectDefineLoan(vesk::CmdEffDefineInfo* records, uint32_t count)
        : m_table(vesk::GetGameDataRoot() != nullptr
                      ? vesk::GetGameDataRoot()->GetTable<vesk::GDSCmdEffConfig>(vesk::GameDataSlot::CmdEffConfig)
                      : nullptr) {
        if (m_table == nullptr) return;
        m_wasLoaded = m_table->IsLoaded();
        MoveRecordList(m_kept, m_table->m_effectDefines);
        TRecordList<vesk::CmdEffDefineInfo> mine;
        mine.Init(records, count);
        MoveRecordList(m_table->m_effectDefines, mine);
        if (!m_wasLoaded) m_table->MarkLoaded(nullptr, 0);
    }
    ~CmdEffectDefineLoan() {
        if (m_table == nullptr) return;
        MoveRecordList(m_table->m_effectDefines, m_kept);
        if (!m_wasLoaded) m_table->ClearLoaded();
    }
    CmdEffectDefineLoan(const CmdEffectDefineLoan&) = delete;
    CmdEffectDefineLoan& operator=(const CmdEffectDefineLoan&) = delete;
    bool IsLent() const { return m_table != nullptr; }

private:
    vesk::GDSCmdEffConfig* m_table;
    bool m_wasLoaded = false;
    TRecordList<vesk::CmdEffDefineInfo> m_kept;
};

// Phase `phase` of record `id` plays `effectId` on the owner's object, `rise` above it.
struct OwnerCmdEffectRecord {
    OwnerCmdEffectRecord(uint32_t id, uint8_t phase, uint32_t effectId, float rise = 0.0f) {
        item.anchorKind = vesk::kCmdEffPosObject;
        item.offset[1] = rise;
        kind.items.Init(&item, 1);
        place.posKind = &kind;
        place.values5to8[0] = 1;  // on the owner
        define.id = id;
        define.phases[phase].pos = &place;
        define.phases[phase].value2 = static_cast<int32_t>(effectId);
    }
    OwnerCmdEffectRecord(const OwnerCmdEffectRecord&) = delete;
    OwnerCmdEffectRecord& operator=(const OwnerCmdEffectRecord&) = delete;
    vesk::CmdEffPosKindItem item{};
    vesk::CmdEffPosKindDef kind{};
    vesk::CmdEffPosDef place{};
    vesk::CmdEffDefineInfo define{};
};

// Phase `phase` of record `id` plays `effectId` at the point its caller gives.
struct GivenPointCmdEffectRecord {
    GivenPointCmdEffectRecord(uint32_t id, uint8_t phase, uint32_t effectId) {
        place.values5to8[0] = 3;  // at the given point
        define.id = id;
        define.phases[phase].pos = &place;
        define.phases[phase].value2 = static_cast<int32_t>(effectId);
    }
    GivenPointCmdEffectRecord(const GivenPointCmdEffectRecord&) = delete;
    GivenPointCmdEffectRecord& operator=(const GivenPointCmdEffectRecord&) = delete;
    vesk::CmdEffPosDef place{};
    vesk::CmdEffDefineInfo define{};
};

}  // namespace varo::test
