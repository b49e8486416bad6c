// The program's command effect records lent to a program-level test: its own records stand in
// for what the data loaded until the end of the scope, which puts those back, loaded state and
// all.
#pragma once

#include <cstdint>

#include "game/data/battle_config.h"
#include "game/data/cmd_eff_config.h"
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

}  // namespace varo::test
